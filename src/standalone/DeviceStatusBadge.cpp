/*
 * Shows DeviceRecovery's status as a badge. The constructor subscribes and takes the current text;
 * each change copies the text again, shows the badge only while that text is non-empty, repaints
 * it, then calls onChange so the owner can place it anew.
 */
#include "standalone/DeviceStatusBadge.h"

namespace lurio
{

namespace
{
constexpr int margin = 8;

juce::Font badgeFont()
{
    return juce::Font (DeviceStatusBadge::fontHeight, juce::Font::bold);
}
} // namespace

DeviceStatusBadge::DeviceStatusBadge (DeviceRecovery& r) : recovery (r)
{
    setInterceptsMouseClicks (false, false);
    recovery.addChangeListener (this);
    update();
}

DeviceStatusBadge::~DeviceStatusBadge()
{
    // Unsubscribes so that later broadcasts never reach a destroyed badge.
    recovery.removeChangeListener (this);
}

int DeviceStatusBadge::getIdealWidth() const
{
    // Rounds the text width up and adds the margin on both sides.
    return juce::roundToInt (std::ceil (badgeFont().getStringWidthFloat (text))) + 2 * margin;
}

void DeviceStatusBadge::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));
    g.setColour (juce::Colour (textColour));
    g.setFont (badgeFont());
    // One line only, squeezed horizontally down to 70% before it is cut short.
    g.drawFittedText (text, getLocalBounds().reduced (margin, 0), juce::Justification::centred, 1, 0.7f);
}

void DeviceStatusBadge::changeListenerCallback (juce::ChangeBroadcaster*)
{
    update();
}

void DeviceStatusBadge::update()
{
    text = recovery.getStatus();
    setVisible (text.isNotEmpty());
    repaint();

    if (onChange != nullptr)
        onChange();
}

} // namespace lurio
