#pragma once

// A momentary picture button: shows its "pressed" picture only while held down.
// Either one two-frame strip (frame 1 pressed) or two separate pictures.

#include "editor/controls/ImageStrip.h"

namespace lurio
{

class Brevin2StateKickButton : public juce::Button
{
public:
    explicit Brevin2StateKickButton (const juce::String& name);

    // A strip of two frames; replaces any pair of pictures.
    void setImage (const juce::Image& strip);
    // Two whole pictures; the frame size is the normal picture's size. Nothing is
    // drawn unless both are valid.
    void setImages (const juce::Image& normal, const juce::Image& pressed);

protected:
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    ImageStrip strip;
    juce::Image normalPicture, pressedPicture;
    bool twoPictures = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Brevin2StateKickButton)
};

} // namespace lurio
