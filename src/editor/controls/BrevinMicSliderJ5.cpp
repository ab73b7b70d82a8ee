/*
 * Keeps the handle as two screen proportions, positionX and positionY, filled from host values by
 * setAxis (mirrored and limited) or from the pointer by mouseDrag. lastX and lastY hold the last
 * assigned or dragged position, so setX and setY act only on a real change. Notices pass through
 * the async updater to onPositionChange. A drag must start with a press on the handle, which
 * records the grab offset and opens the gesture that mouseUp closes.
 */
#include "editor/controls/BrevinMicSliderJ5.h"

#include <cmath>

namespace lurio
{

static float limitToUnit (float v) noexcept
{
    if (! (v > 0.0f)) // also NaN
        return 0.0f;
    return juce::jmin (v, 1.0f);
}

float BrevinMicSliderJ5::roundUpToStep (float v) noexcept
{
    // Example: 0.123451 scales to 12345.1, ceil gives 12346, and scaling back gives about 0.12346.
    return std::ceil (v * 100000.0f) * 0.00001f;
}

BrevinMicSliderJ5::BrevinMicSliderJ5 (const juce::String& name) : juce::Component (name)
{
}

BrevinMicSliderJ5::~BrevinMicSliderJ5()
{
    cancelPendingUpdate();
}

void BrevinMicSliderJ5::setImage (const juce::Image& picture, int numFrames)
{
    strip.set (picture, numFrames);
    repaint();
}

void BrevinMicSliderJ5::setHandleSize (int width, int height)
{
    handleWidth = width;
    handleHeight = height;
}

void BrevinMicSliderJ5::setPadArea (int x, int y, int width, int height)
{
    padArea = { x, y, width, height };
}

void BrevinMicSliderJ5::setOrientation (bool xUnmirroredToUse, bool yUnmirroredToUse, bool anchorFlagToUse)
{
    xUnmirrored = xUnmirroredToUse;
    yUnmirrored = yUnmirroredToUse;
    anchorFlag = anchorFlagToUse;
}

bool BrevinMicSliderJ5::setAxis (float value, bool unmirrored, float& position, float& last,
                                 juce::NotificationType notification)
{
    const auto v = limitToUnit (value);
    // The value is mirrored before rounding and limited again after it, so the stored position
    // stays in 0..1; with x mirrored, a value of 0.25 puts the handle at 0.75.
    position = limitToUnit (roundUpToStep (unmirrored ? v : 1.0f - v));
    // An unchanged position does nothing, so repeated updates with the same value cause no repaint
    // and no callback.
    if (position == last)
        return false;

    repaint();
    // Any notification queues an update; a synchronous request then delivers it at once, while an
    // asynchronous one waits for the message loop.
    if (notification != juce::dontSendNotification)
        triggerAsyncUpdate();
    if (notification == juce::sendNotificationSync)
        handleUpdateNowIfNeeded();
    last = position;
    return true;
}

void BrevinMicSliderJ5::setX (float x, juce::NotificationType notification)
{
    setAxis (x, xUnmirrored, positionX, lastX, notification);
}

void BrevinMicSliderJ5::setY (float y, juce::NotificationType notification)
{
    setAxis (y, yUnmirrored, positionY, lastY, notification);
}

float BrevinMicSliderJ5::getX() const noexcept
{
    return xUnmirrored ? positionX : 1.0f - positionX;
}

float BrevinMicSliderJ5::getY() const noexcept
{
    return yUnmirrored ? positionY : 1.0f - positionY;
}

juce::Rectangle<int> BrevinMicSliderJ5::getHandleBounds() const noexcept
{
    // Example: a pad at x 20 with width 200 and positionX 0.5 puts the handle's left edge at 20 +
    // 100 = 120.
    return { padArea.getX() + juce::roundToInt ((float) padArea.getWidth() * positionX),
             padArea.getY() + juce::roundToInt ((float) padArea.getHeight() * positionY),
             handleWidth, handleHeight };
}

int BrevinMicSliderJ5::pictureX() const noexcept
{
    const auto handleX = getHandleBounds().getX();
    return anchorFlag == xUnmirrored ? handleX + (handleWidth - strip.getFrameWidth()) : handleX;
}

void BrevinMicSliderJ5::paint (juce::Graphics& g)
{
    if (strip.isEmpty())
        return;
    strip.drawFrameAt (g, currentFrame(), pictureX(), padArea.getY());
}

bool BrevinMicSliderJ5::hitsHandle (const juce::MouseEvent& e) const noexcept
{
    // An undrawn handle (no picture) cannot be grabbed.
    return ! strip.isEmpty() && getHandleBounds().contains (e.x, e.y);
}

void BrevinMicSliderJ5::mouseDown (const juce::MouseEvent& e)
{
    if (dragging) // a press without a release: close the open gesture first
        mouseUp (e);

    if (! hitsHandle (e))
        return;

    const auto handle = getHandleBounds();
    dragging = true;
    // Example: pad x 20, handle at 120 and a press at 130 give grabX 30; a drag that stays at 130
    // gives (130 - 30) / 200 = 0.5, so the handle does not jump.
    grabX = padArea.getX() + e.x - handle.getX();
    grabY = padArea.getY() + e.y - handle.getY();
    if (onGestureStart != nullptr)
        onGestureStart();
}

void BrevinMicSliderJ5::mouseDrag (const juce::MouseEvent& e)
{
    if (dragging)
    {
        // An axis with no size is skipped, so the division never runs with 0 or less.
        if (padArea.getWidth() > 0)
            positionX = limitToUnit (roundUpToStep ((float) (e.x - grabX) / (float) padArea.getWidth()));
        if (padArea.getHeight() > 0)
            positionY = limitToUnit (roundUpToStep ((float) (e.y - grabY) / (float) padArea.getHeight()));
        // The dragged position is the one later assignments compare against.
        lastX = positionX;
        lastY = positionY;
        announceNow();
    }
    repaint();
}

void BrevinMicSliderJ5::mouseUp (const juce::MouseEvent&)
{
    // Ends the drag and reports whether one was open, so a release after a press that missed the
    // handle fires no gesture end.
    if (! std::exchange (dragging, false))
        return;
    if (onGestureEnd != nullptr)
        onGestureEnd();
}

void BrevinMicSliderJ5::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (! hitsHandle (e))
        return;

    if (onGestureStart != nullptr)
        onGestureStart();

    // The defaults are values, so they are mirrored like any host value; announceNow then delivers
    // one callback for both axes, even when neither moved.
    setAxis (defaultX, xUnmirrored, positionX, lastX, juce::sendNotificationAsync);
    setAxis (defaultY, yUnmirrored, positionY, lastY, juce::sendNotificationAsync);
    repaint();
    announceNow();

    if (onGestureEnd != nullptr)
        onGestureEnd();
}

void BrevinMicSliderJ5::announceNow()
{
    triggerAsyncUpdate();
    handleUpdateNowIfNeeded();
}

void BrevinMicSliderJ5::handleAsyncUpdate()
{
    if (onPositionChange != nullptr)
        onPositionChange();
}

} // namespace lurio
