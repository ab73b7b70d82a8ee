/*
 * Draws the cabinet panel's legend picture as a sibling just behind the panel. It registers as a
 * ComponentListener on the panel so that its own visibility follows the panel's, and takes its
 * bounds from the layout table.
 */
#include "editor/panel/CabinetLegends.h"

#include "editor/layout/PanelLegends.h"
#include "resources/PanelPictureStore.h"

namespace lurio
{

CabinetLegends::CabinetLegends (juce::Component& cabinetPanel)
    : juce::ImageComponent ("cabinetLegends"),
      panel (cabinetPanel)
{
    setImage (pictures::get (layout::PictureId::cabinetLegends), juce::RectanglePlacement::doNotResize);
    setInterceptsMouseClicks (false, false);

    if (auto* parent = panel.getParentComponent())
    {
        // It can only be put behind the panel when both share a parent, so an unparented panel
        // leaves the legends outside any parent.
        parent->addChildComponent (this);
        toBehind (&panel);
    }
    panel.addComponentListener (this);
    // This sets the starting visibility, since the listener only reports later changes.
    setVisible (panel.isVisible());
    layOut();
}

CabinetLegends::~CabinetLegends()
{
    // The panel must still exist here, because the listener is removed through it.
    panel.removeComponentListener (this);
}

void CabinetLegends::layOut()
{
    const auto b = layout::surfaceBounds (layout::Surface::cabinetPanel);
    setBounds (b.x, b.y, b.width, b.height);
}

void CabinetLegends::componentVisibilityChanged (juce::Component&)
{
    setVisible (panel.isVisible());
}

} // namespace lurio
