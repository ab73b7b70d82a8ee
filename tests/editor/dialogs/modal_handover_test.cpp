#include "editor/dialogs/DialogTestSupport.h"

#include "editor/dialogs/BrevinFileBrowser.h"
#include "editor/dialogs/DialogMessages.h"
#include "editor/files/EditorFolders.h"

using namespace lurio;
using namespace lurio::test;

// Only the topmost dialog is modal: a browser, the new-folder prompt over it and the
// message box over the prompt hand the modal state up when shown and back when hidden.
namespace
{
class ModalHandOverTest : public ::testing::Test
{
protected:
    ModalHandOverTest()
    {
        folders.temp.folder ("Documents/Brevin/Presets/TornavelLurio/Live");
        panel.place (browser, { 20, 80, 610, 480 });
        browser.setParentIsModal (false);
    }

    // Which of the four holds the modal state, and whether anything else does.
    void expectModal (const juce::Component* expected)
    {
        const juce::Component* all[] = { &browser, prompt(), &prompt()->getMessageBox(), &panel };
        for (auto* c : all)
            EXPECT_EQ (c == expected, isModal (*c)) << c->getName();
        EXPECT_EQ (expected != nullptr ? 1 : 0, numModal());
        EXPECT_EQ (expected != nullptr, panel.getPanelButton().isCurrentlyBlockedByAnotherModalComponent());
    }

    BrevinNewFolderComponent* prompt() { return browser.getNewFolderComponent(); }

    TemporaryEditorFolders folders;
    PanelStandIn panel;
    BrevinFileBrowser browser { "savePresetBrowser_", "Save", EditorFolders::userPresetFolder().getFullPathName(),
                                "*.blp", 5, 1, 5, 3, 8 };
};
} // namespace

TEST_F (ModalHandOverTest, OnlyTheTopmostDialogIsModalAndHidingGivesItBack)
{
    ASSERT_NE (nullptr, prompt());
    expectModal (nullptr);

    browser.show();
    expectModal (&browser);

    browser.newFolderClicked();
    expectModal (prompt());
    EXPECT_TRUE (browser.getOkButton().isCurrentlyBlockedByAnotherModalComponent());
    EXPECT_FALSE (prompt()->getOkButton().isCurrentlyBlockedByAnotherModalComponent());

    // An existing name: the message box goes over the prompt.
    prompt()->getTextEditor().setText ("Live");
    prompt()->createFolderFromPrompt();
    expectModal (&prompt()->getMessageBox());
    EXPECT_TRUE (prompt()->getTextEditor().isCurrentlyBlockedByAnotherModalComponent());

    prompt()->getMessageBox().okClicked();
    expectModal (prompt());
    EXPECT_TRUE (prompt()->isVisible());

    prompt()->getCancelButton().triggerClick();
    deliverMessages();
    expectModal (&browser);
    EXPECT_FALSE (prompt()->isVisible());

    browser.cancelClicked();
    expectModal (nullptr);
    EXPECT_FALSE (browser.isVisible());
}

TEST_F (ModalHandOverTest, ThePromptClosesThroughHideSoItsTimerStops)
{
    browser.show();

    // By CANCEL, by Escape, and by OK after the folder was made.
    for (int way = 0; way < 3; ++way)
    {
        SCOPED_TRACE (way);
        browser.newFolderClicked();
        ASSERT_TRUE (prompt()->isTimerRunning());

        if (way == 0)
            prompt()->getCancelButton().triggerClick();
        else if (way == 1)
            prompt()->getTextEditor().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        else
        {
            prompt()->getTextEditor().setText ("Made " + juce::String (way));
            prompt()->timerCallback();
            prompt()->getTextEditor().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        }
        deliverMessages();

        EXPECT_FALSE (prompt()->isVisible());
        EXPECT_FALSE (prompt()->isTimerRunning());
        expectModal (&browser);
    }
    EXPECT_TRUE (EditorFolders::userPresetFolder().getChildFile ("Made 2").isDirectory());
}

TEST_F (ModalHandOverTest, AStrayHideNeverRevivesAHiddenParent)
{
    // Nothing shown: hiding the prompt and its message box leaves everything hidden.
    prompt()->getMessageBox().hide();
    prompt()->hide();
    EXPECT_FALSE (browser.isVisible());
    expectModal (nullptr);

    // The browser shown, the prompt never shown: hiding it changes nothing.
    browser.show();
    prompt()->hide();
    expectModal (&browser);
    EXPECT_TRUE (browser.isVisible());

    // A click that arrives after its dialog was hidden does nothing.
    browser.newFolderClicked();
    prompt()->getTextEditor().setText ("Late");
    prompt()->timerCallback();
    prompt()->getOkButton().triggerClick();
    prompt()->hide();
    deliverMessages();
    EXPECT_FALSE (EditorFolders::userPresetFolder().getChildFile ("Late").exists());
    expectModal (&browser);
}

TEST_F (ModalHandOverTest, ADialogOverAPanelThatIsNotModalTakesNothingFromIt)
{
    BrevinAlertComponent alert ("alert_", 1, 1, 3);
    panel.place (alert, { 82, 225, 486, 200 });
    alert.setParentIsModal (false);

    alert.show (1, 1);
    EXPECT_TRUE (isModal (alert));
    EXPECT_TRUE (panel.getPanelButton().isCurrentlyBlockedByAnotherModalComponent());
    alert.hide();
    EXPECT_FALSE (isModal (panel));
    EXPECT_EQ (0, numModal());
}

TEST_F (ModalHandOverTest, AnotherInstancesPanelStaysUsable)
{
    // A second editor (another instance of the plug-in in the same host process).
    PanelStandIn otherPanel;
    BrevinAlertComponent otherAlert ("alert_", 1, 1, 3);
    otherPanel.place (otherAlert, { 82, 225, 486, 200 });

    const auto expectOnlyThisPanelBlocked = [&] {
        EXPECT_TRUE (panel.getPanelButton().isCurrentlyBlockedByAnotherModalComponent());
        EXPECT_FALSE (otherPanel.getPanelButton().isCurrentlyBlockedByAnotherModalComponent());
        EXPECT_FALSE (otherAlert.getOkButton().isCurrentlyBlockedByAnotherModalComponent());
    };

    browser.show();
    expectOnlyThisPanelBlocked();

    browser.newFolderClicked();
    expectOnlyThisPanelBlocked();

    prompt()->getTextEditor().setText ("Live");
    prompt()->createFolderFromPrompt(); // the message box over the prompt
    ASSERT_TRUE (isModal (prompt()->getMessageBox()));
    expectOnlyThisPanelBlocked();

    prompt()->getMessageBox().hide();
    prompt()->hide();

    // The other editor's own dialog blocks only its own panel.
    browser.hide();
    otherAlert.show (1, 1);
    EXPECT_TRUE (otherPanel.getPanelButton().isCurrentlyBlockedByAnotherModalComponent());
    EXPECT_FALSE (panel.getPanelButton().isCurrentlyBlockedByAnotherModalComponent());
    otherAlert.hide();
}
