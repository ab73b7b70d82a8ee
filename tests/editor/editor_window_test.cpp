// The real panel in a window on a display (scripts/test.sh runs the tests under Xvfb
// and exports DISPLAY; without a display these tests are skipped). The screenshots go
// to $LURIO_ARTEFACTS_DIR (default: build/artefacts) for a person to look at.

#include "editor/EditorTestSupport.h"

#include "MessageLoop.h"
#include "editor/controls/ControlTestSupport.h"
#include "editor/dialogs/BrevinAlertComponent.h"
#include "editor/layout/PanelLegends.h"
#include "resources/PanelPictureStore.h"

#include <dlfcn.h>

namespace lurio::test
{
namespace
{
bool hasDisplay()
{
    return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty();
}

// JUCE sets an X error handler only in applications (a plug-in's host has its own).
// Without one, Xlib's default handler ends the test program on the first harmless
// error, such as a window-manager atom that a bare X server does not define.
void tolerateXErrors()
{
    juce::Desktop::getInstance().getDisplays(); // JUCE opens the display and loads Xlib
    void* xlib = ::dlopen ("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (xlib == nullptr)
        return;
    using Handler = int (*) (void*, void*);
    using SetHandler = Handler (*) (Handler);
    if (auto set = reinterpret_cast<SetHandler> (::dlsym (xlib, "XSetErrorHandler")))
        set ([] (void*, void*) { return 0; });
    ::dlclose (xlib);
}

juce::File artefactsFolder()
{
    auto path = juce::SystemStats::getEnvironmentVariable ("LURIO_ARTEFACTS_DIR", {});
    if (path.isEmpty())
        path = juce::String (LURIO_BUILD_DIR) + "/artefacts";
    juce::File folder (path);
    folder.createDirectory();
    return folder;
}

void savePng (const juce::Image& image, const juce::String& name)
{
    const auto file = artefactsFolder().getChildFile (name);
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk()) << file.getFullPathName();
    juce::PNGImageFormat png;
    ASSERT_TRUE (png.writeImageToStream (image, out));
}

// The share of pixels in area where the screenshot differs from the bare background.
double changedShare (const juce::Image& shot, const juce::Image& background, juce::Rectangle<int> area)
{
    area = area.getIntersection (shot.getBounds());
    if (area.isEmpty())
        return 0.0;
    int changed = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            changed += shot.getPixelAt (x, y) != background.getPixelAt (x, y) ? 1 : 0;
    return (double) changed / (double) (area.getWidth() * area.getHeight());
}

bool isControl (const layout::ChildRow& r)
{
    using K = layout::ControlKind;
    switch (r.kind)
    {
        case K::knob:
        case K::knob10:
        case K::image:
        case K::twoStateButton:
        case K::verticalSwitch:
        case K::horizontalSlider:
        case K::comboBox:
        case K::presetMenu:
        case K::irMenu:
        case K::micSlider:
            return true;
        case K::kickButton:
            return r.hasPicture(); // the about button is an invisible hot spot
        default:
            return false;
    }
}

class EditorWindowTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        if (! hasDisplay())
            GTEST_SKIP() << "no display: scripts/test.sh runs these under Xvfb";
        tolerateXErrors();
    }

    void TearDown() override
    {
        if (editor != nullptr && editor->isOnDesktop())
            editor->removeFromDesktop();
        closeEditor();
        testing::runMessageLoopFor (50);
    }

    void openInWindow()
    {
        openEditor();
        editor->setVisible (true);
        editor->addToDesktop (0);
        testing::runMessageLoopFor (200);
        editor->getPeer()->grabFocus(); // what a window manager would do
        tick (4);
        // The framework's splash shows over the first editor of a process for a few
        // seconds: the screenshots are taken without it.
        testing::runMessageLoopUntil ([this] { return ! hasSplash(); });
        testing::runMessageLoopFor (100);
    }

    // Checks the screenshot: its size, and that every visible control drew itself.
    void checkControlsDrawn (const juce::Image& shot)
    {
        ASSERT_EQ (shot.getWidth(), 650);
        ASSERT_EQ (shot.getHeight(), 650);
        const auto background = pictures::get (layout::PictureId::panelBackground);
        for (const auto& r : layout::panelChildren)
        {
            auto& c = child (r.number);
            if (! isControl (r) || ! c.isShowing())
                continue;
            const auto area = editor->getLocalArea (&c, c.getLocalBounds());
            EXPECT_GT (changedShare (shot, background, area), 0.05) << r.name << " looks blank at " << area.toString();
        }
    }
};

// The share of pixels in area bright enough to be printing (the legends are printed
// light on the dark metal of the cabinet panel).
double printedShare (const juce::Image& shot, juce::Rectangle<int> area)
{
    area = area.getIntersection (shot.getBounds());
    int bright = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            bright += shot.getPixelAt (x, y).getPerceivedBrightness() > 0.6f ? 1 : 0;
    return area.isEmpty() ? 0.0 : (double) bright / (double) (area.getWidth() * area.getHeight());
}

// How much darker a one-pixel column is than the columns two pixels either side of it
// (a printed line shows as a darker column).
float columnDarkening (const juce::Image& shot, int x, int top, int bottom)
{
    float line = 0.0f, beside = 0.0f;
    for (int y = top; y < bottom; ++y)
    {
        line += shot.getPixelAt (x, y).getPerceivedBrightness();
        beside += 0.5f * (shot.getPixelAt (x - 2, y).getPerceivedBrightness() + shot.getPixelAt (x + 2, y).getPerceivedBrightness());
    }
    return (beside - line) / (float) juce::jmax (1, bottom - top);
}

TEST_F (EditorWindowTest, DefaultProgramAndHiddenCabinetPanel)
{
    prepare();
    openInWindow();
    ASSERT_NE (editor->getPeer(), nullptr);
    ASSERT_FALSE (hasSplash());

    const auto shot = editor->createComponentSnapshot (editor->getLocalBounds());
    savePng (shot, "editor_default_program.png");
    checkControlsDrawn (shot);

    // The cabinet panel hidden: its area shows the bare panel, the pads stay.
    testing::Mouse mouse (child<juce::Button> (panel::row::cabsetButton));
    mouse.down (5, 5);
    mouse.up (5, 5);
    testing::runMessageLoopFor (100);
    const auto hidden = editor->createComponentSnapshot (editor->getLocalBounds());
    savePng (hidden, "editor_cabinet_panel_hidden.png");
    checkControlsDrawn (hidden);
    const auto cabinetArea = child (panel::row::cabContainer).getBounds();
    EXPECT_LT (changedShare (hidden, pictures::get (layout::PictureId::panelBackground), cabinetArea.withHeight (40)), 0.01);
    EXPECT_GT (changedShare (shot, pictures::get (layout::PictureId::panelBackground), cabinetArea.withHeight (40)), 0.05);

    // Its printing goes with it: the captions, the stereo switch's name and the
    // divider show with the panel only.
    const auto surface = layout::surfaceBounds (layout::Surface::cabinetPanel);
    for (const auto& l : layout::panelLegends)
    {
        if (l.surface != layout::Surface::cabinetPanel)
            continue;
        SCOPED_TRACE (l.text);
        const auto b = layout::legendBounds (l).translated (surface.x, surface.y);
        const juce::Rectangle<int> box { b.x, b.y, b.width, b.height };
        EXPECT_GT (printedShare (shot, box), 0.03) << "printed while the panel shows";
        EXPECT_LT (printedShare (hidden, box), 0.002) << "gone with the panel";
    }
    const auto caption = child (panel::row::cabContainer).getBounds().getX() + 279 + 14; // the divider's column
    const int lineTop = cabinetArea.getY() + 5 + 35 + 6, lineBottom = cabinetArea.getY() + 78 - 6;
    EXPECT_GT (columnDarkening (shot, caption, lineTop, lineBottom), 0.03f) << "the divider shows with the panel";
    EXPECT_LT (columnDarkening (hidden, caption, lineTop, lineBottom), 0.01f) << "and goes with it";

    // Shown again: the printing is back.
    mouse.down (5, 5);
    mouse.up (5, 5);
    testing::runMessageLoopFor (100);
    const auto shownAgain = editor->createComponentSnapshot (editor->getLocalBounds());
    EXPECT_LT (changedShare (shownAgain, shot, { surface.x, surface.y, surface.width, surface.height }), 0.001);
}

// A preset that cannot be read is reported over the panel, and the box goes on
// naming the preset that plays.
TEST_F (EditorWindowTest, ARefusedPresetsMessage)
{
    prepare();
    const auto good = presetFolder().getChildFile ("Clean.blp");
    good.getParentDirectory().createDirectory();
    good.replaceWithText (processor.createPatchXml (true)->toString());
    presetFolder().getChildFile ("Damaged.blp").replaceWithText ("<brevinPatch><Properties presetVer");
    processor.setCurrentPresetName ("Clean.blp");
    openInWindow();

    testing::Mouse mouse (child<juce::Button> (panel::row::presetIncButton));
    mouse.down (5, 5);
    mouse.up (5, 5);
    testing::runMessageLoopFor (100);
    tick (4);
    testing::runMessageLoopFor (100);

    auto& alert = child<BrevinAlertComponent> (panel::row::alert);
    ASSERT_TRUE (alert.isVisible());
    EXPECT_EQ (alert.getMessage(), "\"Damaged.blp\"\nThe preset couldn't be loaded.");
    EXPECT_EQ (editor->getPresetMenu().getText(), "Clean");
    const auto shot = editor->createComponentSnapshot (editor->getLocalBounds());
    savePng (shot, "editor_preset_refused.png");
    EXPECT_GT (changedShare (shot, pictures::get (layout::PictureId::panelBackground), alert.getBounds()), 0.5);
}

TEST_F (EditorWindowTest, MessageAndAboutBoxOverThePanel)
{
    openInWindow();
    const auto background = pictures::get (layout::PictureId::panelBackground);

    editor->handleFileMenuResult (TornavelLurioAudioProcessorEditor::userManualItem); // no manual here
    testing::runMessageLoopFor (100);
    const auto message = editor->createComponentSnapshot (editor->getLocalBounds());
    savePng (message, "editor_message.png");
    EXPECT_GT (changedShare (message, background, child (panel::row::alert).getBounds()), 0.5);

    child<BrevinAlertComponent> (panel::row::alert).hide();
    editor->showAbout();
    testing::runMessageLoopFor (100);
    const auto about = editor->createComponentSnapshot (editor->getLocalBounds());
    savePng (about, "editor_about_box.png");
    EXPECT_GT (changedShare (about, background, child (panel::row::aboutContainer).getBounds()), 0.5);
}

// The desktop windows that are not the editor's (the popup menu's).
juce::Array<juce::Component*> otherWindows (juce::Component& editor)
{
    juce::Array<juce::Component*> found;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); c != &editor && c->isVisible())
            found.add (c);
    return found;
}

TEST_F (EditorWindowTest, FileMenuTakesThePanelLookAndOutlivesItsEditorHarmlessly)
{
    openInWindow();
    editor->setMenuPresenter (nullptr); // the real popup
    editor->showFileMenu();
    // The menu's window is on the desktop when the call returns. It is looked at at
    // once: the framework closes a menu as soon as its program loses the keyboard
    // focus, and other tests' windows on the same display may take it at any moment.
    const auto windows = otherWindows (*editor);
    ASSERT_EQ (windows.size(), 1) << "the menu is showing, and the call returned";
    auto* menuWindow = windows.getFirst();
    EXPECT_EQ (&menuWindow->getLookAndFeel(), &editor->getPanelLookAndFeel());
    savePng (menuWindow->createComponentSnapshot (menuWindow->getLocalBounds()), "editor_file_menu.png");

    const bool lockedBefore = processor.isParameterStatic ("inChannel");
    editor->removeFromDesktop();
    closeEditor(); // the menu is still open
    testing::runMessageLoopFor (50);
    juce::PopupMenu::dismissAllActiveMenus();
    testing::runMessageLoopFor (200);
    EXPECT_EQ (processor.isParameterStatic ("inChannel"), lockedBefore);
}

} // namespace
} // namespace lurio::test
