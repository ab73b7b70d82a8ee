#pragma once

// The panel's child components, built by walking the layout table: one factory per
// control kind gives each row its class, name, picture and fixed settings; each row
// that names a host parameter is bound to it (editor/binding/). The children are
// owned here, reached by row number (see PanelRows.h).

#include <array>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/binding/ControlBindings.h"
#include "editor/layout/PanelLayout.h"
#include "editor/panel/CabinetLegends.h"

namespace lurio
{

class TornavelLurioAudioProcessor;

class PanelComponents
{
public:
    PanelComponents() = default;
    ~PanelComponents();

    // Creates the children of rows first to last in table order, adds each to its
    // parent (the editor for the panel's own rows), visible unless the table says
    // hidden, and binds those that name a parameter. Their bounds come from layOut.
    void createRows (juce::Component& editor, TornavelLurioAudioProcessor&, int first, int last);

    // Every child's bounds from the table (the microphone pads excepted) and the
    // vertical switches' track lengths.
    void layOut();

    // Every bound control shows its parameter again, without notification.
    void refreshBindings() { bindings.refreshAll(); }

    juce::Component* find (int row) const noexcept;
    juce::Component& component (int row) const;

    template <typename ComponentType>
    ComponentType& get (int row) const
    {
        auto& c = component (row);
        jassert (dynamic_cast<ComponentType*> (&c) != nullptr);
        return static_cast<ComponentType&> (c);
    }

    // The cabinet panel's printing, made with the cabinet panel (see CabinetLegends).
    CabinetLegends* getCabinetLegends() const noexcept { return cabinetLegends.get(); }

    // The binding of a two-state button row, or nullptr.
    ButtonBinding* buttonBinding (int row) const noexcept;
    size_t numBindings() const noexcept { return bindings.size(); }

    // The host parameter a row's binding names (the pads: the x axis; y: the y axis),
    // or nullptr when the row names none.
    static juce::RangedAudioParameter* parameterOf (TornavelLurioAudioProcessor&, const char* name);

    // Deletes every child, the bindings first.
    void clear();

private:
    void bind (const layout::ChildRow&, juce::Component&, TornavelLurioAudioProcessor&);

    std::array<std::unique_ptr<juce::Component>, layout::numPanelChildren> children;
    std::array<ButtonBinding*, layout::numPanelChildren> buttonBindings {};
    std::unique_ptr<CabinetLegends> cabinetLegends; // after the children: goes before them
    ControlBindings bindings;                       // after the children: goes first

    JUCE_DECLARE_NON_COPYABLE (PanelComponents)
};

} // namespace lurio
