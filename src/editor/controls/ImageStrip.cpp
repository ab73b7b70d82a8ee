/*
 * Holds a stacked picture with its frame count and cuts out frame k as the band starting at k *
 * frameHeight; set works out the frame size once, so drawing only multiplies.
 */
#include "editor/controls/ImageStrip.h"

namespace lurio
{

void ImageStrip::set (const juce::Image& picture, int frames)
{
    if (! picture.isValid() || frames < 1)
    {
        clear();
        return;
    }
    image = picture;
    numFrames = frames;
    frameWidth = picture.getWidth();
    // Integer division drops leftover rows: a 300-pixel picture with 7 frames gives frames of 42
    // pixels, and the last 6 rows are never drawn.
    frameHeight = picture.getHeight() / frames;
}

void ImageStrip::clear()
{
    image = {};
    numFrames = 0;
    frameWidth = 0;
    frameHeight = 0;
}

int ImageStrip::frameFor (int frames, double proportion) noexcept
{
    if (frames <= 1 || ! (proportion > 0.0)) // also NaN
        return 0;
    if (proportion >= 1.0)
        return frames - 1;
    return juce::jlimit (0, frames - 1, juce::roundToInt ((double) (frames - 1) * proportion));
}

void ImageStrip::drawFrame (juce::Graphics& g, int frame, juce::Rectangle<int> destination) const
{
    if (isEmpty() || frameHeight <= 0 || ! juce::isPositiveAndBelow (frame, numFrames))
        return;
    g.drawImage (image, destination.getX(), destination.getY(), destination.getWidth(), destination.getHeight(),
                 0, frame * frameHeight, frameWidth, frameHeight);
}

void ImageStrip::drawFrameAt (juce::Graphics& g, int frame, int x, int y) const
{
    drawFrame (g, frame, { x, y, frameWidth, frameHeight });
}

} // namespace lurio
