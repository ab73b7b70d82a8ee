#pragma once

// The microphone position pad: a handle that travels inside a pad area, x across
// (axis) and y down (distance), each a value in 0..1 rounded up to steps of 0.00001.
// Either axis may be mirrored (value = 1 - screen position). The handle's picture
// moves only sideways; its frame shows the depth (y). The picture hangs to the left
// of the handle (right edges aligned) when the anchor flag equals xUnmirrored, else
// to the right (left edges aligned).
//
// The handle is dragged from where it was grabbed; a double click on it returns it to
// its default position (x 0.5, y 0 in value space). Changes are announced through
// onPositionChange, delivered through the component's asynchronous updater (at once
// for drags, double clicks and synchronous requests). A drag (and a double-click
// reset) is framed by onGestureStart / onGestureEnd, so an owner can wrap the two
// parameters it sets in one gesture.
//
// getX / getY return the pad's values (they hide Component::getX / getY; use
// getBounds() for the component's own position).

#include "editor/controls/ImageStrip.h"

namespace lurio
{

class BrevinMicSliderJ5 : public juce::Component, private juce::AsyncUpdater
{
public:
    explicit BrevinMicSliderJ5 (const juce::String& name);
    ~BrevinMicSliderJ5() override;

    std::function<void()> onPositionChange;
    std::function<void()> onGestureStart;
    std::function<void()> onGestureEnd;

    void setImage (const juce::Image& strip, int numFrames);
    void setHandleSize (int width, int height);
    // Width or height of 0 or less: the handle cannot be dragged along that axis.
    void setPadArea (int x, int y, int width, int height);
    void setOrientation (bool xUnmirrored, bool yUnmirrored, bool anchorFlag);

    // Values outside 0..1 are limited to it (NaN counts as 0).
    void setX (float x, juce::NotificationType);
    void setY (float y, juce::NotificationType);
    float getX() const noexcept;
    float getY() const noexcept;

    // Screen positions of the handle in the pad area (0 = left / top).
    float getPositionX() const noexcept { return positionX; }
    float getPositionY() const noexcept { return positionY; }

    // The handle's hit area for the current position; the left and top edges are inside.
    juce::Rectangle<int> getHandleBounds() const noexcept;
    // Left edge of the picture for the current position.
    int pictureX() const noexcept;
    int currentFrame() const noexcept { return strip.frameFor ((double) positionY); }
    bool isDragging() const noexcept { return dragging; }

    // Rounds up to the next step of 0.00001, in single precision.
    static float roundUpToStep (float v) noexcept;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

private:
    void handleAsyncUpdate() override;
    void announceNow();
    bool setAxis (float value, bool unmirrored, float& position, float& last, juce::NotificationType);
    bool hitsHandle (const juce::MouseEvent&) const noexcept;

    ImageStrip strip;
    bool xUnmirrored = true, yUnmirrored = true, anchorFlag = false;
    float defaultX = 0.5f, defaultY = 0.0f;
    float positionX = 0.0f, positionY = 0.0f;
    float lastX = 0.0f, lastY = 0.0f;
    int grabX = 0, grabY = 0;
    int handleWidth = 0, handleHeight = 0;
    juce::Rectangle<int> padArea;
    bool dragging = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrevinMicSliderJ5)
};

} // namespace lurio
