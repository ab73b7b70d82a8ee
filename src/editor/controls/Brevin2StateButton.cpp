/*
 * Paints a two-frame strip, choosing the frame from the toggle state while clicks toggle it, and
 * from the pressed state otherwise.
 */
#include "editor/controls/Brevin2StateButton.h"

namespace lurio
{

Brevin2StateButton::Brevin2StateButton (const juce::String& name) : juce::Button (name)
{
    setClickingTogglesState (true);
}

void Brevin2StateButton::setImage (const juce::Image& picture)
{
    strip.set (picture, 2);
    repaint();
}

int Brevin2StateButton::frameToShow (bool isButtonDown) const noexcept
{
    // A toggled-on button shows frame 1 even when not pressed; with toggling off, only a press
    // shows frame 1.
    if (getClickingTogglesState())
        return getToggleState() ? 1 : 0;
    return isButtonDown ? 1 : 0;
}

void Brevin2StateButton::paintButton (juce::Graphics& g, bool, bool shouldDrawButtonAsDown)
{
    strip.drawFrame (g, frameToShow (shouldDrawButtonAsDown), getLocalBounds());
}

} // namespace lurio
