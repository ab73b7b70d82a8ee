#pragma once

// Helpers for rendering controls headless and driving them with synthetic mouse
// events. Test strips are colour coded: frame k is filled with (red k, green 255 - k,
// blue 77), so one pixel tells which frame was drawn.

#include <juce_gui_basics/juce_gui_basics.h>

namespace lurio::testing
{

inline juce::Colour frameColour (int k)
{
    return juce::Colour ((juce::uint8) k, (juce::uint8) (255 - k), (juce::uint8) 77);
}

inline juce::Image makeStrip (int numFrames, int frameWidth, int frameHeight)
{
    juce::Image strip (juce::Image::ARGB, frameWidth, frameHeight * numFrames, true);
    juce::Graphics g (strip);
    for (int k = 0; k < numFrames; ++k)
    {
        g.setColour (frameColour (k));
        g.fillRect (0, k * frameHeight, frameWidth, frameHeight);
    }
    return strip;
}

inline juce::Image solidPicture (int w, int h, juce::Colour c)
{
    juce::Image picture (juce::Image::ARGB, w, h, true);
    picture.clear (picture.getBounds(), c);
    return picture;
}

constexpr int noFrame = -1;   // transparent: nothing drawn there
constexpr int notAFrame = -2; // something drawn, but no frame colour

inline int frameAt (const juce::Image& image, int x, int y)
{
    const auto px = image.getPixelAt (x, y);
    if (px.getAlpha() == 0)
        return noFrame;
    if (px.getAlpha() == 255 && px.getGreen() == 255 - px.getRed() && px.getBlue() == 77)
        return px.getRed();
    return notAFrame;
}

inline juce::Image render (juce::Component& c)
{
    return c.createComponentSnapshot (c.getLocalBounds(), false);
}

// The frame drawn in the middle of a component.
inline int frameShown (juce::Component& c)
{
    return frameAt (render (c), c.getWidth() / 2, c.getHeight() / 2);
}

// Synthetic mouse events from the main mouse source, positions in the component.
struct Mouse
{
    explicit Mouse (juce::Component& target) : component (target) {}

    juce::MouseEvent event (juce::Point<float> at, int clicks = 1,
                            juce::ModifierKeys mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                            bool dragged = false) const
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods,
                                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &component, &component, now, downAt, now, clicks, dragged);
    }

    void down (float x, float y, juce::ModifierKeys mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier))
    {
        downAt = { x, y };
        component.mouseDown (event (downAt, 1, mods));
    }
    void drag (float x, float y) { component.mouseDrag (event ({ x, y }, 1, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), true)); }
    void up (float x, float y) { component.mouseUp (event ({ x, y }, 1, juce::ModifierKeys(), true)); }
    void doubleClick (float x, float y)
    {
        downAt = { x, y };
        component.mouseDoubleClick (event (downAt, 2, juce::ModifierKeys()));
    }

    juce::Component& component;
    juce::Point<float> downAt;
};

} // namespace lurio::testing
