#pragma once

// The processor's editor: one fixed panel of 650 x 650 pixels, the same in the
// standalone program and the plug-in. Its 81 children are built from the layout
// table (panel/PanelComponents); it keeps them in step with the processor by polling
// the processor's plain flags every 50 ms (panel/PanelRefresh.cpp); what its buttons,
// menus and pads do beyond setting their parameter is in actions/; the settings file
// and the one-time factory-preset copy in settings/.
//
// The panel's look-and-feel is set on the editor itself (its children, popups and
// overlays take it from there), never as the process-wide default, so two plug-in
// instances never take each other's look away.

#include <array>
#include <functional>

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/actions/ExternalOpener.h"
#include "editor/input/HostKeyboardFocus.h"
#include "editor/lookandfeel/LookAndFeel_BrevinJ5.h"
#include "editor/menus/BrevinOptionMenuTree.h"
#include "editor/panel/PanelComponents.h"

namespace lurio
{

class TornavelLurioAudioProcessor;
class BrevinPresetMenu;
class BrevinIrMenu;

class TornavelLurioAudioProcessorEditor : public juce::AudioProcessorEditor,
                                          public juce::Timer
{
public:
    explicit TornavelLurioAudioProcessorEditor (TornavelLurioAudioProcessor&);
    ~TornavelLurioAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    // The 50 ms refresh.
    void timerCallback() override;

    static constexpr int refreshIntervalMs = 50;

    //==========================================================================
    // Panel helpers
    // Pad A visible while cabOn1 is on, pad B while cabOn2 is on; the stereo or the
    // mono microphone panels after cabIrType.
    void updatePanelsFromParameters();
    // Stereo: the two volume and pan panels; otherwise the mono mix panel.
    void showStereoMicPanels (bool stereo);
    // Places a pad, its picture and its travel area for a microphone (item 1..4, the
    // selector's item ID) and angle. Any other item leaves the pad as it is.
    void updateMicPad (int micItem, bool angled, bool sideA);

    //==========================================================================
    // Actions (the controls' click and change callbacks call these)
    void loadChosenPreset();
    void stepPreset (int delta); // -1 previous, +1 next, wrapping
    void switchChannel();        // to the channel presetABButton_ shows
    void copyActiveChannel();    // into the other channel
    void showCabinetPanel (bool shouldShow);
    void stepSelector (int selectorRow, int delta); // a cabinet or microphone selector, wrapping
    void micPadMoved (bool sideA);
    void loadIrFromMenu();
    void stepIr (int delta);
    void unloadIr();
    // The impulse-response box in grey while the stage cannot use its file (every tick).
    void showIrLoadState();
    // A file the stage refused when something other than the panel named it (a state,
    // a preset, a program change, the host): the message, once no other overlay of the
    // panel is up (every tick).
    void showIrRefusal();
    void openIrBrowser();
    void showAbout();

    //==========================================================================
    // File menu
    enum FileMenuItem
    {
        savePresetItem = 1,
        savePresetAsItem,
        goToPresetFolderItem,
        lockInputChannelItem,
        userManualItem,
        websiteItem
    };

    juce::PopupMenu createFileMenu() const;
    // Shows the file menu at the file button without blocking; the choice arrives in
    // handleFileMenuResult, unless the editor has gone meanwhile.
    void showFileMenu();
    // Performs a file-menu item; any other ID (0: dismissed) does nothing.
    void handleFileMenuResult (int itemId);
    void createPresetFolder();

    //==========================================================================
    // Factory presets and settings
    void copyDefaultPresetsOnce (bool force);
    bool areFactoryPresetsCopied() const noexcept { return factoryPresetsCopied; }

    //==========================================================================
    // For the standalone host and tests
    PanelComponents& getPanel() noexcept { return panel; }
    LookAndFeel_BrevinJ5& getPanelLookAndFeel() noexcept { return lookAndFeel; }
    BrevinPresetMenu& getPresetMenu() const;
    BrevinIrMenu& getIrMenu() const;

    // How the folder, the manual and the website are opened (default: the desktop's
    // opener).
    void setExternalOpener (ExternalOpener opener) { externalOpener = std::move (opener); }
    // How the file menu is put on screen (default: PopupMenu::showMenuAsync).
    void setMenuPresenter (BrevinOptionMenuTree::MenuPresenter presenter) { menuPresenter = std::move (presenter); }

    bool isPresetReselectPending() const noexcept { return presetReselectPending; }
    const HostKeyboardFocus& getHostKeyboardFocus() const noexcept { return hostKeyboard; }

private:
    void placeMicPad (int micItem, bool angled, bool sideA, bool withPicture);
    void wireActions();
    void showUnboundState();
    void raiseConstructionFlags();
    void refreshPanel();
    void reselectPresetName();
    void showChannelOnButtons (bool channelB);
    void raisePresetChangeFlags();
    void assignAsGesture (int parameterIndex, float normalisedValue);
    void openExternally (const juce::String& target);

    // The overlays (alert, overwrite question, browsers, about box).
    void showAlert (const juce::String& message, int buttons, int style);
    void askToOverwritePreset (const juce::File& preset);
    void showSavePresetBrowser();
    bool isSupportedWavFile (const juce::String& path);

    LookAndFeel_BrevinJ5 lookAndFeel; // first: goes last
    TornavelLurioAudioProcessor& audioProcessor;
    bool factoryPresetsCopied = false;
    juce::Image backgroundImage;
    bool presetReselectPending = false;
    int presetReselectCount = 0;
    bool suppressIrRefresh = false;
    std::array<int, 2> padGestures {}; // open gestures of pads A and B
    bool fileMenuShowing = false;

    // The preset file last refused, and the name the box showed instead: the arrows
    // step on from the refused file while the box still shows that name.
    struct RefusedPreset
    {
        juce::String file, shownInstead;
    };
    RefusedPreset refusedPreset;

    ExternalOpener externalOpener;
    BrevinOptionMenuTree::MenuPresenter menuPresenter;

    PanelComponents panel;
    juce::TooltipWindow tooltipWindow { this, 700 }; // a child: it takes the panel's look
    HostKeyboardFocus hostKeyboard { *this };        // in a host's window the keys stay the host's

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TornavelLurioAudioProcessorEditor)
};

} // namespace lurio
