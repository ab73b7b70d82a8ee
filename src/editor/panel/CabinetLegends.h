#pragma once

// What is printed on the cabinet panel (its captions, the stereo switch's legend and
// the divider): a picture over the panel and the caption band above it, which the
// panel's own bounds do not reach. It lies just behind the cabinet panel, takes no
// mouse click, and shows exactly while the cabinet panel shows, whoever shows or
// hides it.

#include <juce_gui_basics/juce_gui_basics.h>

namespace lurio
{

class CabinetLegends : public juce::ImageComponent,
                       private juce::ComponentListener
{
public:
    // cabinetPanel: the cabinet container, already a child of the editor; the legends
    // go into the same parent, behind it. The panel must outlive them.
    explicit CabinetLegends (juce::Component& cabinetPanel);
    ~CabinetLegends() override;

    // Bounds from the layout table (Surface::cabinetPanel).
    void layOut();

private:
    void componentVisibilityChanged (juce::Component&) override;

    juce::Component& panel;

    JUCE_DECLARE_NON_COPYABLE (CabinetLegends)
};

} // namespace lurio
