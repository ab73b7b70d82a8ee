#pragma once

// What DeviceRecovery tells the user (that there is no sound, or a note about the
// device setup), as a line of dark text on amber: in the main window's menu bar and at
// the top of Audio Settings. Hidden while there is nothing to say; it never takes a
// click (the menu bar under it keeps them).

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "standalone/DeviceRecovery.h"

namespace lurio
{

class DeviceStatusBadge : public juce::Component, private juce::ChangeListener
{
public:
    static constexpr juce::uint32 backgroundColour = 0xFFFFB000;
    static constexpr juce::uint32 textColour = 0xFF000000;
    static constexpr float fontHeight = 13.0f;

    // `recovery` must outlive the badge.
    explicit DeviceStatusBadge (DeviceRecovery& recovery);
    ~DeviceStatusBadge() override;

    const juce::String& getText() const noexcept { return text; }

    // The width the whole text takes, with its margins.
    int getIdealWidth() const;

    // Called after the text changed (the badge is shown or hidden already), so that
    // the owner can place it again.
    std::function<void()> onChange;

    void paint (juce::Graphics& g) override;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void update();

    DeviceRecovery& recovery;
    juce::String text;

    JUCE_DECLARE_NON_COPYABLE (DeviceStatusBadge)
};

} // namespace lurio
