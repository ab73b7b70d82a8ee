// Which control does what beyond setting its parameter.

#include "editor/TornavelLurioAudioProcessorEditor.h"

#include "editor/controls/BrevinMicSliderJ5.h"
#include "editor/menus/BrevinIrMenu.h"
#include "editor/menus/BrevinPresetMenu.h"
#include "editor/panel/PanelRows.h"
#include "processor/PluginProcessor.h"

namespace lurio
{

// Wires every action that goes beyond setting a parameter; call it once, since each assignment
// below replaces what the control had before.
void TornavelLurioAudioProcessorEditor::wireActions()
{
    namespace row = panel::row;
    // Assigning onClick replaces the button's previous handler, so a row wired here keeps only
    // this action.
    auto onClick = [this] (int r, std::function<void()> action) { panel.get<juce::Button> (r).onClick = std::move (action); };

    onClick (row::fileButton, [this] { showFileMenu(); });

    // The preset box loads the file it now shows whenever its text changes; stepPreset selects a
    // file and then calls loadChosenPreset itself.
    getPresetMenu().onTextChange = [this] { loadChosenPreset(); };
    onClick (row::presetDecButton, [this] { stepPreset (-1); });
    onClick (row::presetIncButton, [this] { stepPreset (+1); });
    onClick (row::presetABButton, [this] { switchChannel(); });
    onClick (row::presetCopyButton, [this] { copyActiveChannel(); });
    onClick (row::cabsetButton, [this] { showCabinetPanel (panel.get<juce::Button> (row::cabsetButton).getToggleState()); });

    // buttonBinding gives null for a row without a binding, and then the switch gets no extra
    // action; afterChange runs once the parameter already has the switch's new state.
    if (auto* b = panel.buttonBinding (row::stereoCabIrOnSwitch))
        b->afterChange = [this] { GuiFlags::raise (audioProcessor.guiFlags().stereoCabIrChanged); };
    for (const bool sideA : { true, false })
        if (auto* b = panel.buttonBinding (sideA ? row::micAngledOnButtonA : row::micAngledOnButtonB))
            b->afterChange = [this, sideA] {
                // The mic type ID and the angle state are read from the controls when the click
                // happens, not captured, so the pad always matches what the panel shows.
                const auto& menu = panel.get<juce::ComboBox> (sideA ? row::micTypeMenuA : row::micTypeMenuB);
                const auto& angled = panel.get<juce::Button> (sideA ? row::micAngledOnButtonA : row::micAngledOnButtonB);
                updateMicPad (menu.getSelectedId(), angled.getToggleState(), sideA);
            };

    // The dec, inc and selector rows of one cabinet or mic menu; side B's cabinet selector is
    // cabMenuB, not a cabTypeMenuB.
    struct SelectorButtons
    {
        int dec, inc, selector;
    };
    for (const auto& s : { SelectorButtons { row::cabMenuDecA, row::cabMenuIncA, row::cabTypeMenuA },
                           SelectorButtons { row::micMenuDecA, row::micMenuIncA, row::micTypeMenuA },
                           SelectorButtons { row::cabMenuDecB, row::cabMenuIncB, row::cabMenuB },
                           SelectorButtons { row::micMenuDecB, row::micMenuIncB, row::micTypeMenuB } })
    {
        // s is captured by value, so each lambda keeps its own three row numbers after the loop
        // ends.
        onClick (s.dec, [this, s] { stepSelector (s.selector, -1); });
        onClick (s.inc, [this, s] { stepSelector (s.selector, +1); });
    }

    for (const bool sideA : { true, false })
    {
        auto& pad = panel.get<BrevinMicSliderJ5> (sideA ? row::micPadA : row::micPadB);
        // Side A drives the micAxis1 and micDistance1 pair, side B the micAxis2 and micDistance2
        // pair.
        const int axis = sideA ? param::micAxis1 : param::micAxis2;
        const int distance = sideA ? param::micDistance1 : param::micDistance2;
        // A double click arrives inside the press that started a drag: the host sees
        // one gesture for both.
        pad.onGestureStart = [this, sideA, axis, distance] {
            // padGestures counts open pad gestures per side, index 0 for A, and only the first
            // start opens host gestures: press starts (0 to 1, begin), a double click inside it (1
            // to 2, nothing), its end (2 to 1, nothing), the release (1 to 0, end).
            if (padGestures[sideA ? 0 : 1]++ > 0)
                return;
            audioProcessor.parameter (axis).beginChangeGesture();
            audioProcessor.parameter (distance).beginChangeGesture();
        };
        pad.onGestureEnd = [this, sideA, axis, distance] {
            auto& open = padGestures[sideA ? 0 : 1];
            // An end with no open gesture is ignored, so the count never goes below zero and the
            // host never gets an unmatched end.
            if (open == 0 || --open > 0)
                return;
            audioProcessor.parameter (axis).endChangeGesture();
            audioProcessor.parameter (distance).endChangeGesture();
        };
        // Position changes bypass the counting; whether they fall inside a gesture depends only on
        // when the pad sends its start and end.
        pad.onPositionChange = [this, sideA] { micPadMoved (sideA); };
    }

    getIrMenu().onTextChange = [this] { loadIrFromMenu(); };
    onClick (row::irDecButton, [this] { stepIr (-1); });
    onClick (row::irIncButton, [this] { stepIr (+1); });
    onClick (row::irUnloadButton, [this] { unloadIr(); });
    onClick (row::irLoadButton, [this] { openIrBrowser(); });
    onClick (row::aboutShowButton, [this] { showAbout(); });
}

void TornavelLurioAudioProcessorEditor::assignAsGesture (int parameterIndex, float normalisedValue)
{
    // Wraps one assignment in its own begin and end, so the host records it as one complete
    // gesture; switchChannel calls it for each non-static parameter, with a normalised value as
    // setValueNotifyingHost expects.
    auto& p = audioProcessor.parameter (parameterIndex);
    p.beginChangeGesture();
    p.setValueNotifyingHost (normalisedValue);
    p.endChangeGesture();
}

} // namespace lurio
