#include "editor/controls/BrevinImage.h"

namespace lurio
{

BrevinImage::BrevinImage (const juce::String& name) : juce::Component (name)
{
}

void BrevinImage::setImage (const juce::Image& picture, int numFrames)
{
    strip.set (picture, numFrames);
    repaint();
}

void BrevinImage::setValue (float v)
{
    const auto newFrame = strip.frameFor ((double) v);
    if (newFrame == frame)
        return;
    frame = newFrame;
    repaint();
}

void BrevinImage::paint (juce::Graphics& g)
{
    // A frame kept from a longer strip shows as this strip's last frame.
    strip.drawFrame (g, juce::jmin (frame, strip.getNumFrames() - 1), getLocalBounds());
}

} // namespace lurio
