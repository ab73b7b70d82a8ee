/*
 * Paints a momentary button either from one two-frame strip or from a pair of pictures. setImage
 * and setImages each switch to their own mode, and twoPictures records which one is in force.
 */
#include "editor/controls/Brevin2StateKickButton.h"

namespace lurio
{

Brevin2StateKickButton::Brevin2StateKickButton (const juce::String& name) : juce::Button (name)
{
    // Clicking never toggles, so the pressed picture shows only while the button is held down.
    setClickingTogglesState (false);
}

void Brevin2StateKickButton::setImage (const juce::Image& picture)
{
    strip.set (picture, 2);
    // The pair is dropped, so strip mode keeps no leftover pictures.
    normalPicture = {};
    pressedPicture = {};
    twoPictures = false;
    repaint();
}

void Brevin2StateKickButton::setImages (const juce::Image& normal, const juce::Image& pressed)
{
    normalPicture = normal;
    pressedPicture = pressed;
    twoPictures = true;
    repaint();
}

void Brevin2StateKickButton::paintButton (juce::Graphics& g, bool, bool shouldDrawButtonAsDown)
{
    if (! twoPictures)
    {
        // Frame 1 while held down, frame 0 otherwise.
        strip.drawFrame (g, shouldDrawButtonAsDown ? 1 : 0, getLocalBounds());
        return;
    }

    // If either picture is invalid, the button paints nothing at all rather than fall back to the
    // strip.
    if (! normalPicture.isValid() || ! pressedPicture.isValid())
        return;

    const auto& picture = shouldDrawButtonAsDown ? pressedPicture : normalPicture;
    // Both pictures are drawn with the normal picture's size as their source area.
    g.drawImage (picture, 0, 0, getWidth(), getHeight(), 0, 0, normalPicture.getWidth(), normalPicture.getHeight());
}

} // namespace lurio
