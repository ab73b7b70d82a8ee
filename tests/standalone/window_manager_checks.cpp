// The main window as a window manager (openbox) sees it: tests/ci/with_window_manager.sh
// runs these with one; elsewhere they are skipped. The window has one size: the window
// manager is told so (smallest and largest size equal), offers no maximise, and a
// maximise or resize asked of it leaves the window as it is. The panel's menus open at
// every real click, whatever came before it.

#include "FakeAudioDevices.h"
#include "StandaloneTestSupport.h"

#include <algorithm>
#include <functional>
#include <iostream>

#include "ci/X11TestDisplay.h"
#include "editor/files/EditorFolders.h"
#include "editor/lookandfeel/LookAndFeel_BrevinJ5.h"
#include "standalone/StandaloneFilterWindow.h"

namespace lurio
{
namespace
{

namespace x11 = test::x11;

// WM_NORMAL_HINTS flags (ICCCM): a smallest and a largest size are given.
constexpr long minSizeGiven = 1L << 4, maxSizeGiven = 1L << 5;

bool contains (const std::vector<juce::String>& names, const char* name)
{
    return std::find (names.begin(), names.end(), juce::String (name)) != names.end();
}

// The main window, built as the application builds it.
struct MainWindow : public ::testing::Test
{
    testing::ScopedConfigHome temp;
    std::unique_ptr<juce::PropertiesFile> settings;
    LookAndFeel_BrevinJ5 look;
    juce::ApplicationCommandManager commands;
    std::unique_ptr<StandaloneFilterWindow> window;

    void makeWindow()
    {
        settings = std::make_unique<juce::PropertiesFile> (settings::fileOptions ("TornavelLurio"));
        window = std::make_unique<StandaloneFilterWindow> ("Tornavel Lurio", juce::Colours::black, 650, 650, settings.get(),
                                                           commands, &look,
                                                           testing::fakeDeviceTypes ({ { "ALSA", { "card" } } }));
    }

    void TearDown() override { window.reset(); }

    x11::WindowId id() const { return x11::windowOf (*window); }

    juce::Rectangle<int> fixedSize() { return { 650, 650 + look.getDefaultMenuBarHeight() }; }

    // The size limits the window manager reads (WM_NORMAL_HINTS), once the framework's
    // requests have reached the server (waited for: a busy machine delays them).
    void expectSizeLimitsOfTheWindow (const char* when)
    {
        SCOPED_TRACE (when);
        x11::waitUntil ([this] {
            const auto h = x11::property (id(), "WM_NORMAL_HINTS");
            return h.size() >= 9u && (h[0] & (minSizeGiven | maxSizeGiven)) == (minSizeGiven | maxSizeGiven)
                   && h[5] == fixedSize().getWidth() && h[6] == fixedSize().getHeight();
        }, testing::eventDeadlineMs);
        const auto hints = x11::property (id(), "WM_NORMAL_HINTS");
        ASSERT_GE (hints.size(), 9u);
        EXPECT_EQ (hints[0] & (minSizeGiven | maxSizeGiven), minSizeGiven | maxSizeGiven);
        EXPECT_EQ (hints[5], fixedSize().getWidth()) << "smallest width";
        EXPECT_EQ (hints[6], fixedSize().getHeight()) << "smallest height";
        EXPECT_EQ (hints[7], fixedSize().getWidth()) << "largest width";
        EXPECT_EQ (hints[8], fixedSize().getHeight()) << "largest height";
    }

    void expectTheFixedSize (const char* after)
    {
        SCOPED_TRACE (after);
        x11::waitUntil ([] { return false; }, 500);
        EXPECT_EQ (window->getWidth(), fixedSize().getWidth());
        EXPECT_EQ (window->getHeight(), fixedSize().getHeight());
        EXPECT_EQ (window->getContentComponent()->getWidth(), 650);
        EXPECT_EQ (x11::sizeOf (id()), fixedSize()) << "the X window itself";
    }
};

// Without a window manager yet: the hints are on the window for one that comes later
// (the framework sets its Motif hints only if the window manager's atom exists when
// the window is made, and its size hints lose their limits at every bounds change).
using ForAWindowManagerToCome = MainWindow;

TEST_F (ForAWindowManagerToCome, TheWindowCarriesItsOneSizeAndNoMaximiseFromTheStart)
{
    if (! x11::available())
        GTEST_SKIP() << "needs a display";
    makeWindow();
    ASSERT_NE (id(), 0u);
    expectSizeLimitsOfTheWindow ("made");

    // Motif hints: flags, functions, decorations; move, minimise and close only.
    const auto motif = x11::property (id(), "_MOTIF_WM_HINTS");
    ASSERT_GE (motif.size(), 3u);
    constexpr long resize = 2, move = 4, minimise = 8, maximise = 16, close = 32;
    EXPECT_EQ (motif[1] & (resize | maximise), 0) << "no resize, no maximise";
    EXPECT_EQ (motif[1] & (move | minimise | close), move | minimise | close);
    constexpr long maximiseButton = 0x40, resizeHandles = 0x4;
    EXPECT_EQ (motif[2] & (maximiseButton | resizeHandles), 0);

    window->setTopLeftPosition (window->getX() + 25, window->getY() + 15);
    x11::waitUntil ([] { return false; }, 100); // the hints written again after the move
    expectSizeLimitsOfTheWindow ("moved by the program");
}

struct UnderWindowManager : public MainWindow
{
    void SetUp() override
    {
        if (! x11::windowManagerStarted())
            GTEST_SKIP() << "needs a window manager: run under tests/ci/with_window_manager.sh";
        ASSERT_TRUE (x11::waitForWindowManager()) << "the window manager takes windows on";
        makeWindow();
        ASSERT_TRUE (x11::waitUntil ([this] { return ! x11::property (id(), "_NET_WM_ALLOWED_ACTIONS").empty(); }, testing::eventDeadlineMs))
            << "the window manager took the window on";
    }
};

TEST_F (UnderWindowManager, TheWindowManagerIsToldTheOneSizeAndOffersNoMaximise)
{
    expectSizeLimitsOfTheWindow ("shown");

    const auto actions = x11::atomNames (x11::property (id(), "_NET_WM_ALLOWED_ACTIONS"));
    EXPECT_FALSE (contains (actions, "_NET_WM_ACTION_MAXIMIZE_HORZ"));
    EXPECT_FALSE (contains (actions, "_NET_WM_ACTION_MAXIMIZE_VERT"));
    EXPECT_FALSE (contains (actions, "_NET_WM_ACTION_RESIZE"));
    EXPECT_TRUE (contains (actions, "_NET_WM_ACTION_MOVE"));
    EXPECT_TRUE (contains (actions, "_NET_WM_ACTION_MINIMIZE"));
    EXPECT_TRUE (contains (actions, "_NET_WM_ACTION_CLOSE"));

    // The window moved by the program: the framework writes the hints again.
    window->setTopLeftPosition (window->getX() + 40, window->getY() + 30);
    x11::waitUntil ([] { return false; }, 300);
    expectSizeLimitsOfTheWindow ("moved");
}

TEST_F (UnderWindowManager, AMaximiseOrResizeAskedOfTheWindowManagerLeavesTheWindowAsItIs)
{
    const long add = 1;
    x11::askWindowManager (id(), "_NET_WM_STATE", { add, x11::atomOf ("_NET_WM_STATE_MAXIMIZED_HORZ"), x11::atomOf ("_NET_WM_STATE_MAXIMIZED_VERT"), 1, 0 });
    expectTheFixedSize ("maximise");

    // A move and resize as a pager asks for it (x, y, width and height given, from a pager).
    const long given = (1L << 8) | (1L << 9) | (1L << 10) | (1L << 11) | (2L << 12);
    x11::askWindowManager (id(), "_NET_MOVERESIZE_WINDOW", { given, 20, 20, 1200, 1000 });
    expectTheFixedSize ("move and resize");

    x11::requestSize (id(), 1100, 900);
    expectTheFixedSize ("configure request");

    x11::askWindowManager (id(), "_NET_WM_STATE", { add, x11::atomOf ("_NET_WM_STATE_FULLSCREEN"), 0, 1, 0 });
    expectTheFixedSize ("full screen");
}

// A stored position off the screen (a screen that has gone, a damaged settings file):
// the window manager shows the window and its frame wholly on the screen, and the
// position stored at the end puts them there again.
TEST_F (UnderWindowManager, AStoredPositionOffTheScreenShowsTheWindowAndItsFrameWhollyOnIt)
{
    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    const auto frameRect = [this] {
        const auto frame = x11::frameOf (id());
        return frame == 0 ? juce::Rectangle<int>() : x11::sizeOf (frame).withPosition (x11::screenPosition (frame));
    };

    for (const char* stored : { "2147483647 2147483647 650 674", "100000 100000 650 674", "-100000 300 650 674",
                                "2147483647 2147483647 650 674 frame 21 1 1 1", "1200 1000 650 674 frame 21 1 1 1" })
    {
        SCOPED_TRACE (stored);
        window.reset();
        settings->setValue (settings::mainWindowPosKey, stored);
        ASSERT_TRUE (settings->saveIfNeeded());
        settings.reset();
        makeWindow();

        ASSERT_TRUE (x11::waitUntil ([this] { return ! x11::property (id(), "_NET_FRAME_EXTENTS").empty() && x11::frameOf (id()) != 0; },
                                     testing::eventDeadlineMs))
            << "the window manager framed the window";
        EXPECT_TRUE (x11::waitUntil ([&] { return screen.contains (frameRect()); }, testing::eventDeadlineMs))
            << "frame " << frameRect().toString() << " on the screen " << screen.toString();
        const auto shown = x11::sizeOf (id()).withPosition (x11::screenPosition (id()));
        EXPECT_TRUE (screen.contains (shown)) << shown.toString();
        EXPECT_EQ (shown.getWidth(), fixedSize().getWidth());
        EXPECT_EQ (shown.getHeight(), fixedSize().getHeight());

        // Stored at the end: the window's position inside its frame, and the frame, as
        // the program knows them once it has seen where the window manager put it.
        EXPECT_TRUE (x11::waitUntil ([this] { return window->getScreenPosition() == x11::screenPosition (id()); },
                                     testing::eventDeadlineMs))
            << "the program saw its window at " << x11::screenPosition (id()).toString() << ", not "
            << window->getScreenPosition().toString();
        window.reset();
        const auto saved = juce::StringArray::fromTokens (settings->getValue (settings::mainWindowPosKey), false);
        ASSERT_GE (saved.size(), 4) << settings->getValue (settings::mainWindowPosKey);
        juce::BorderSize<int> frame;
        if (saved.size() == 9 && saved[4] == "frame")
            frame = { saved[5].getIntValue(), saved[6].getIntValue(), saved[7].getIntValue(), saved[8].getIntValue() };
        const juce::Rectangle<int> savedWindow (saved[0].getIntValue(), saved[1].getIntValue(), fixedSize().getWidth(),
                                                fixedSize().getHeight());
        EXPECT_TRUE (screen.contains (frame.addedTo (savedWindow))) << settings->getValue (settings::mainWindowPosKey);
        makeWindow(); // for the next case and TearDown
    }
}

//==============================================================================
// The panel's menus in the program's window, clicked as a user clicks: the pointer goes
// to the control and rests there while the user reads, then one click.
struct PanelMenus : public UnderWindowManager
{
    std::optional<ScopedEditorFolderRoots> folders;

    void SetUp() override
    {
        // Two presets for the preset box to list (it opens nothing over an empty folder).
        folders.emplace (temp.home().getChildFile ("Documents"), temp.home().getChildFile ("common"));
        for (const char* name : { "A.blp", "B.blp" })
        {
            const auto preset = EditorFolders::userPresetFolder().getChildFile (name);
            ASSERT_TRUE (preset.getParentDirectory().createDirectory());
            ASSERT_TRUE (preset.replaceWithText ("<brevinPatch/>"));
        }
        UnderWindowManager::SetUp();
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        UnderWindowManager::TearDown();
        folders.reset();
    }

    // The centre of one of the panel's controls, on the screen.
    juce::Point<int> onScreen (const char* name)
    {
        auto* control = find (*window, name);
        EXPECT_NE (control, nullptr) << name;
        if (control == nullptr)
            return {};
        return x11::screenPosition (id()) + window->getLocalArea (control, control->getLocalBounds()).getCentre();
    }

    static juce::Component* find (juce::Component& in, const juce::String& name)
    {
        for (auto* child : in.getChildren())
        {
            if (child->getName() == name)
                return child;
            if (auto* found = find (*child, name))
                return found;
        }
        return nullptr;
    }

    // The menus are windows of their own, over the main window.
    bool aMenuIsShowing() const
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* c = desktop.getComponent (i); c != window.get() && c->isShowing())
                if (auto* peer = c->getPeer(); peer != nullptr && (peer->getStyleFlags() & juce::ComponentPeer::windowIsTemporary) != 0)
                    return true;
        return false;
    }

    // The user rests the pointer and reads the panel: no input for 4 s. (Not a wait for
    // anything: the pause itself is the case.)
    static void restWithThePointerStill() { x11::waitUntil ([] { return false; }, 4000); }

    // One click where the pointer rests: does a menu open and stay open? A menu that
    // closed as it opened was up for a few milliseconds only.
    bool theClickOpensAMenu()
    {
        if (! x11::clickWhereThePointerIs())
            return false;
        if (! x11::waitUntil ([this] { return aMenuIsShowing(); }, testing::eventDeadlineMs))
            return false;
        x11::waitUntil ([] { return false; }, 500);
        const bool stayed = aMenuIsShowing();
        juce::PopupMenu::dismissAllActiveMenus();
        EXPECT_TRUE (x11::waitUntil ([this] { return ! aMenuIsShowing(); }, testing::eventDeadlineMs)) << "the menu closed again";
        return stayed;
    }

    // The panel's three menus: the file menu, the input channel and the presets.
    static constexpr const char* menus[] = { "fileButton_", "inputChannelMenu_", "presetMenu_" };

    // Each of the three menus clicked `triesEach` times: what happened first (`before`),
    // then the pointer moved onto the menu, a rest, and one click that must open it.
    void expectEveryClickOpensItsMenu (int triesEach, const char* after, const std::function<void()>& before)
    {
        for (const char* name : menus)
        {
            int opened = 0;
            for (int i = 0; i < triesEach; ++i)
            {
                before();
                if (HasFatalFailure())
                    return;
                ASSERT_TRUE (x11::movePointer (onScreen (name)));
                restWithThePointerStill();
                opened += theClickOpensAMenu() ? 1 : 0;
            }
            std::cout << "[          ] " << name << ": " << opened << " of " << triesEach << " clicks " << after
                      << " opened the menu" << std::endl;
            EXPECT_EQ (opened, triesEach) << name;
        }
    }
};

TEST_F (PanelMenus, EveryClickAfterThePointerRestedOnAMenuOpensIt)
{
    expectEveryClickOpensItsMenu (3, "after a 4 s rest", [] {});
}

// Another program's window that takes no keyboard focus (a clock in a corner of the
// desktop) activated from a task bar: the window manager raises it and leaves the
// keyboard where it was. The user looks at it, then clicks a menu on the panel.
TEST_F (PanelMenus, EveryClickAfterAFocuslessWindowWasActivatedOpensItsMenu)
{
    x11::FocuslessWindow clock ({ 0, 0, 160, 60 });
    ASSERT_TRUE (clock.isManaged()) << "the window manager shows the clock";
    expectEveryClickOpensItsMenu (2, "after the clock was activated",
                                  [&clock] { ASSERT_TRUE (clock.activate()) << "the window manager raises the clock"; });
}

} // namespace
} // namespace lurio
