// The panel and the keyboard, in real windows on a display with a window manager
// (openbox: tests/ci/with_window_manager.sh; elsewhere these tests are skipped), with
// real clicks and keys (XTEST): the panel's controls take no keyboard focus, and in a
// host's window the keys the panel does not use go on reaching the host.

#include "editor/EditorTestSupport.h"

#include "MessageLoop.h"
#include "ci/X11TestDisplay.h"
#include "editor/dialogs/BrevinAlertComponent.h"
#include "editor/dialogs/BrevinPresetBrowser.h"

#include <iostream>

namespace lurio::test
{
namespace
{
// The visible desktop windows that are not the editor's: the popup menus.
juce::Array<juce::Component*> popupWindows (juce::Component& editor)
{
    juce::Array<juce::Component*> found;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); c != &editor && c->isVisible() && ! editor.isParentOf (c))
            found.add (c);
    return found;
}

class KeyboardTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        if (! x11::windowManagerStarted())
            GTEST_SKIP() << "needs a window manager: run under tests/ci/with_window_manager.sh";
        ASSERT_TRUE (x11::waitForWindowManager()) << "the window manager takes windows on";
    }

    void TearDown() override
    {
        if (editor != nullptr && editor->isOnDesktop())
            editor->removeFromDesktop();
        closeEditor();
        x11::waitUntil ([] { return false; }, 50);
    }

    // The centre of a child of the panel, on the screen.
    juce::Point<int> onScreen (juce::Component& c) const
    {
        return x11::screenPosition (x11::windowOf (*editor)) + editor->getLocalArea (&c, c.getLocalBounds()).getCentre();
    }

    bool clickOn (int row) { return x11::click (onScreen (child (row))); }

    // For the failure message of a click that did nothing: where it was aimed, and where
    // the pointer and the input are.
    juce::String whereTheClickWent (juce::Component& target) const
    {
        return "aimed at " + onScreen (target).toString() + " in window " + juce::String ((juce::int64) x11::windowOf (*editor)) + "; "
               + x11::inputState();
    }

    // Clicks the first item of the popup menu that is open.
    bool chooseFirstItemOfTheMenu()
    {
        if (! x11::waitUntil ([this] { return ! popupWindows (*editor).isEmpty(); }, testing::eventDeadlineMs))
            return false;
        // A menu takes no click in its first quarter second (the press that opened it).
        x11::waitUntil ([] { return false; }, 400);
        const auto menu = popupWindows (*editor).getFirst()->getScreenBounds();
        return x11::click ({ menu.getX() + 20, menu.getY() + 12 });
    }

    void settle()
    {
        x11::waitUntil ([] { return false; }, 300);
    }
};

//==============================================================================
// The editor in a host's window, as a VST3 host gives it one.
class InAHostsWindow : public KeyboardTest
{
protected:
    void SetUp() override
    {
        KeyboardTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        writePreset ("A.blp");
        writePreset ("B.blp");
        host = std::make_unique<x11::HostWindow> (650, 650);
        ASSERT_TRUE (host->isReady()) << "the window manager shows and focuses the host";

        openEditor();
        editor->startTimer (TornavelLurioAudioProcessorEditor::refreshIntervalMs); // the editor as it runs
        editor->setMenuPresenter (nullptr);                                        // the real file menu
        editor->setVisible (true);
        editor->addToDesktop (0, reinterpret_cast<void*> (host->id()));
        ASSERT_TRUE (x11::waitUntil ([this] { return editor->isShowing() && x11::windowOf (*editor) != 0; }, testing::eventDeadlineMs));
        settle();
        ASSERT_TRUE (host->isReady()) << "focused again";
        host->takeKeyPresses();
    }

    void TearDown() override
    {
        KeyboardTest::TearDown();
        host.reset();
    }

    // After whatever was done in the panel: the host has the keyboard, and space
    // reaches it.
    void expectTheHostGetsItsKeys (const char* after)
    {
        SCOPED_TRACE (after);
        settle();
        EXPECT_TRUE (x11::waitUntil ([this] { return host->hasKeyboardFocus(); }, testing::eventDeadlineMs))
            << "the keyboard focus is in window " << x11::focusedWindow() << ", the panel's is " << x11::windowOf (*editor);
        host->takeKeyPresses();
        ASSERT_TRUE (x11::pressKey ("space"));
        EXPECT_TRUE (x11::waitUntil ([this] { return host->takeKeyPresses() == 1; }, testing::eventDeadlineMs)) << "space reached the host";
    }

    std::unique_ptr<x11::HostWindow> host;
};

TEST_F (InAHostsWindow, AClickOnAnyKindOfControlLeavesTheKeysToTheHost)
{
    ASSERT_TRUE (x11::pressKey ("space"));
    ASSERT_TRUE (x11::waitUntil ([this] { return host->takeKeyPresses() == 1; }, testing::eventDeadlineMs)) << "the stand-in host works";

    for (const int row : { panel::row::presetCopyButton, panel::row::presetABButton, panel::row::cabsetButton,
                           panel::row::cabsetButton, panel::rowOf ("gateThrKnob_"), panel::rowOf ("fxTypeSwitch_"),
                           panel::rowOf ("micMixSliderAB_") })
    {
        ASSERT_TRUE (clickOn (row));
        expectTheHostGetsItsKeys (child (row).getName().toRawUTF8());
        EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), nullptr);
    }
    EXPECT_GE (editor->getHostKeyboardFocus().getNumHandBacks(), 1);
}

TEST_F (InAHostsWindow, MenusKeepTheKeysWhileOpenAndLeaveThemToTheHostWhenClosed)
{
    struct Menu
    {
        int row;
        const char* what;
    };
    for (const auto& m : { Menu { panel::row::presetMenu, "preset menu" }, Menu { panel::rowOf ("inputChannelMenu_"), "input channel" },
                           Menu { panel::row::fileButton, "file menu" } })
    {
        // What the panel saw, told when no menu comes up.
        struct Spy : juce::MouseListener
        {
            juce::StringArray events;
            void mouseDown (const juce::MouseEvent& e) override { events.add ("down " + e.eventComponent->getName() + " mods " + juce::String (e.mods.getRawFlags())); }
            void mouseUp (const juce::MouseEvent& e) override { events.add ("up " + e.eventComponent->getName()); }
        } spy;
        juce::Desktop::getInstance().addGlobalMouseListener (&spy);
        ASSERT_TRUE (clickOn (m.row)) << m.what;
        const bool chosen = chooseFirstItemOfTheMenu();
        juce::Desktop::getInstance().removeGlobalMouseListener (&spy);
        auto* combo = dynamic_cast<juce::ComboBox*> (&child (m.row));
        ASSERT_TRUE (chosen) << m.what << ": no menu came up; mouse events " << spy.events.joinIntoString (", ") << " popupActive "
                             << (combo != nullptr && combo->isPopupActive()) << " modal " << juce::ModalComponentManager::getInstance()->getNumModalComponents()
                             << " focus " << x11::focusedWindow() << " ours " << x11::windowOf (*editor);
        EXPECT_TRUE (x11::waitUntil ([this] { return popupWindows (*editor).isEmpty(); }, testing::eventDeadlineMs)) << m.what;
        // The file menu's first item saves over the preset the preset menu loaded:
        // the overwrite question, which uses no keys.
        if (m.row == panel::row::fileButton)
        {
            auto& question = child<BrevinAlertComponent> (panel::row::overwritePresetComponent);
            EXPECT_TRUE (x11::waitUntil ([&question] { return question.isVisible(); }, testing::eventDeadlineMs));
            expectTheHostGetsItsKeys ("with the question open");
            question.hide();
        }
        expectTheHostGetsItsKeys (m.what);
    }
}

// The framework closes its menus as soon as no window of the process has the keyboard.
// A host that answers the window manager's focus request for a click late (in the same
// millisecond as the framework's own focus change for the press) holds the keyboard
// when the menu the click opened comes up: the click seemed to do nothing. Here the
// host holds it from the start and the press reaches the panel without the window
// system's focus change, as in that race.
TEST_F (InAHostsWindow, AMenuThatComesUpWhileTheHostHoldsTheKeyboardStaysOpen)
{
    for (const int row : { panel::row::presetMenu, panel::rowOf ("inputChannelMenu_"), panel::row::fileButton })
    {
        SCOPED_TRACE (child (row).getName().toRawUTF8());
        ASSERT_TRUE (x11::waitUntil ([this] { return host->hasKeyboardFocus(); }, testing::eventDeadlineMs));
        const int restoresBefore = editor->getHostKeyboardFocus().getNumMenuFocusRestores();

        auto* peer = editor->getPeer();
        const auto at = editor->getLocalArea (&child (row), child (row).getLocalBounds()).getCentre().toFloat();
        const auto press = [&] (juce::ModifierKeys buttons) {
            juce::ModifierKeys::currentModifiers = buttons;
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, buttons, juce::MouseInputSource::defaultPressure,
                                    juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
        };
        press (juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
        press (juce::ModifierKeys());

        ASSERT_TRUE (x11::waitUntil ([this] { return ! popupWindows (*editor).isEmpty(); }, testing::eventDeadlineMs));
        EXPECT_TRUE (x11::waitUntil ([&] { return editor->getHostKeyboardFocus().getNumMenuFocusRestores() > restoresBefore; },
                                     testing::eventDeadlineMs));
        x11::waitUntil ([] { return false; }, 300); // the framework's menus look for the keyboard twenty times a second
        EXPECT_FALSE (popupWindows (*editor).isEmpty()) << "the menu is still open";
        EXPECT_TRUE (chooseFirstItemOfTheMenu());
        EXPECT_TRUE (x11::waitUntil ([this] { return popupWindows (*editor).isEmpty(); }, testing::eventDeadlineMs));
        if (row == panel::row::fileButton)
            child<BrevinAlertComponent> (panel::row::overwritePresetComponent).hide();
        expectTheHostGetsItsKeys ("after the menu closed");
    }
}

// While a menu is open in a host's window, the keyboard is watched through the focus
// events of the panel's windows: the X server is asked which window has the keyboard
// when the menu comes up and when one of ours has lost it, not every few milliseconds
// (asked at every tick of a 5 ms watch, that was 300 to 1,200 requests a second, each a
// round trip, for as long as the menu was open). What the framework asks by itself
// stays: its menu looks at the pointer and the focus twenty times a second, 100 to 200
// requests a second depending on which of our windows holds the keyboard.
TEST_F (InAHostsWindow, AnOpenMenuAsksTheXServerLittle)
{
    unsigned long requests = 0;
    double seconds = 0;
    for (const int row : { panel::row::presetMenu, panel::rowOf ("inputChannelMenu_"), panel::row::fileButton })
    {
        SCOPED_TRACE (child (row).getName().toRawUTF8());
        ASSERT_TRUE (clickOn (row));
        ASSERT_TRUE (x11::waitUntil ([this] { return ! popupWindows (*editor).isEmpty(); }, testing::eventDeadlineMs));
        settle(); // what the click itself asks (the keyboard handed back) is done

        const auto requestsBefore = x11::frameworkRequestsSent();
        const auto start = juce::Time::getMillisecondCounterHiRes();
        x11::waitUntil ([] { return false; }, 2000); // the menu open for two seconds
        const auto menuSeconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
        const auto menuRequests = x11::frameworkRequestsSent() - requestsBefore;

        EXPECT_FALSE (popupWindows (*editor).isEmpty()) << "the menu stayed open";
        std::cout << "[          ] " << child (row).getName() << ": " << juce::roundToInt ((double) menuRequests / menuSeconds)
                  << " requests a second to the X server while the menu was open" << std::endl;
        requests += menuRequests;
        seconds += menuSeconds;

        juce::PopupMenu::dismissAllActiveMenus();
        ASSERT_TRUE (x11::waitUntil ([this] { return popupWindows (*editor).isEmpty(); }, testing::eventDeadlineMs));
        expectTheHostGetsItsKeys ("after the menu closed");
    }
    EXPECT_LT ((double) requests / seconds, 250.0) << "requests a second with one of the three menus open";
}

TEST_F (InAHostsWindow, ADialogsTextFieldKeepsItsKeysUntilTheDialogCloses)
{
    auto& saver = child<BrevinPresetBrowser> (panel::row::savePresetBrowser);
    editor->handleFileMenuResult (TornavelLurioAudioProcessorEditor::savePresetAsItem);
    ASSERT_TRUE (saver.isVisible());
    settle();

    for (const char* key : { "r", "o", "c", "k" })
        ASSERT_TRUE (x11::pressKey (key));
    ASSERT_NE (saver.getFileNameBox(), nullptr);
    x11::waitUntil ([&saver] { return saver.getFileNameBox()->getText() == "rock"; }, testing::eventDeadlineMs);
    EXPECT_EQ (saver.getFileNameBox()->getText(), "rock") << "typed into the name field";
    EXPECT_EQ (host->takeKeyPresses(), 0) << "not into the host";

    ASSERT_TRUE (x11::click (x11::screenPosition (x11::windowOf (*editor))
                             + editor->getLocalArea (&saver.getCancelButton(), saver.getCancelButton().getLocalBounds()).getCentre()));
    EXPECT_TRUE (x11::waitUntil ([&saver] { return ! saver.isVisible(); }, testing::eventDeadlineMs));
    expectTheHostGetsItsKeys ("after the saver closed");
}

//==============================================================================
// The editor in a window of its own, as in the standalone program.
class InItsOwnWindow : public KeyboardTest
{
protected:
    void SetUp() override
    {
        KeyboardTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        openEditor();
        editor->setVisible (true);
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar | juce::ComponentPeer::windowAppearsOnTaskbar);
        ASSERT_TRUE (x11::waitUntil ([this] { return editor->getPeer() != nullptr && editor->getPeer()->isFocused(); }, testing::eventDeadlineMs))
            << "the window manager focuses the new window";
        settle();
    }
};

TEST_F (InItsOwnWindow, ReturnAndSpaceNeverFireAClickedButtonAgain)
{
    auto& ab = child<juce::Button> (panel::row::presetABButton);
    const int gateRow = panel::rowOf ("gateOnSwitch_");
    auto& gate = child<juce::Button> (gateRow);
    ASSERT_TRUE (clickOn (panel::row::presetABButton));
    ASSERT_TRUE (x11::waitUntil ([&ab] { return ab.getToggleState(); }, testing::eventDeadlineMs))
        << "the click switched to B; " << whereTheClickWent (ab);
    const bool gateBefore = gate.getToggleState();
    ASSERT_TRUE (clickOn (gateRow));
    ASSERT_TRUE (x11::waitUntil ([&] { return gate.getToggleState() != gateBefore; }, testing::eventDeadlineMs))
        << "the click switched the gate; " << whereTheClickWent (gate);
    settle();
    const bool gateOn = gate.getToggleState();
    const int channel = processor.getCurrentProgramRecord().activeChannel;

    for (const char* key : { "Return", "space", "Tab", "Return", "space" })
        ASSERT_TRUE (x11::pressKey (key));
    settle();

    EXPECT_TRUE (ab.getToggleState());
    EXPECT_EQ (processor.getCurrentProgramRecord().activeChannel, channel);
    EXPECT_EQ (gate.getToggleState(), gateOn);
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    EXPECT_TRUE (focused == nullptr || ! editor->isParentOf (focused)) << focused->getName();
}

// Input the framework reads from the server during a round trip of its own is handled at
// once, not when more input comes. The framework looks for events only when its
// connection's socket has data, and a round trip made elsewhere (its tooltip timer asks
// where the pointer is, eight times a second) reads the input that has arrived into its
// queue. A busy machine keeps the message thread waiting between the two: a click that
// came meanwhile did nothing (on two busy cores 4 of 150 clicks on the A/B button, their
// press and release still in the queue 30 s later). Here the click arrives while the
// message thread waits, and a round trip reads it in before the message loop runs
// again; the panel's refresh timer is not running, so nothing else lets it through.
TEST_F (InItsOwnWindow, AClickReadInByARoundTripIsHandledWithoutFurtherInput)
{
    auto& ab = child<juce::Button> (panel::row::presetABButton);
    // Nothing else comes to the window meanwhile: no splash fading over the panel.
    ASSERT_TRUE (x11::waitUntil ([this] { return ! hasSplash(); }));
    ASSERT_TRUE (x11::movePointer (onScreen (ab)));
    settle();
    ASSERT_TRUE (x11::clickWhileTheMessageThreadWaits());
    x11::frameworkRoundTrip();
    EXPECT_TRUE (x11::waitUntil ([&ab] { return ab.getToggleState(); })) << "the click switched to B; " << whereTheClickWent (ab);
}

// The framework reads input into its queue when it asks the server something from a
// timer (the mouse position, the focus, a repaint's end), and then leaves it there
// until more input comes: a click made with the mouse held still did nothing. Here a
// timer asks every millisecond; each click must still reach the panel at once.
TEST_F (InItsOwnWindow, EveryClickArrivesWhileTheFrameworkAsksTheServerFromTimers)
{
    writePreset ("A.blp");
    editor->startTimer (TornavelLurioAudioProcessorEditor::refreshIntervalMs); // the editor as it runs

    struct RoundTrips : juce::Timer
    {
        void timerCallback() override { x11::frameworkRoundTrip(); }
    } roundTrips;

    struct Presses : juce::MouseListener
    {
        int downs = 0;
        void mouseDown (const juce::MouseEvent&) override { ++downs; }
    } presses;
    auto& label = child (panel::row::presetMenu);
    label.addMouseListener (&presses, false);

    int late = 0;
    for (int i = 0; i < 60; ++i)
    {
        roundTrips.startTimer (1);
        presses.downs = 0;
        ASSERT_TRUE (x11::click (onScreen (label)));
        // Left in the queue, a click waits for the next input, which never comes here; a
        // busy machine only delays it.
        late += x11::waitUntil ([&presses] { return presses.downs > 0; }, testing::eventDeadlineMs) ? 0 : 1;
        if (late > 0)
            break;
        roundTrips.stopTimer();
        // The menu the click opened is closed again.
        x11::waitUntil ([this] { return ! popupWindows (*editor).isEmpty(); }, testing::eventDeadlineMs);
        while (! popupWindows (*editor).isEmpty())
        {
            ASSERT_TRUE (x11::pressKey ("Escape"));
            x11::waitUntil ([this] { return popupWindows (*editor).isEmpty(); }, 500);
        }
    }
    label.removeMouseListener (&presses);
    EXPECT_EQ (late, 0) << "a click that never reached the panel";
}

} // namespace
} // namespace lurio::test
