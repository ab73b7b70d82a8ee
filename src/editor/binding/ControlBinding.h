#pragma once

// How a panel control and its host parameter stay in step. Every binding keeps a
// juce::ParameterAttachment, so that:
// - the control shows the parameter's value from the start, set without notification;
// - later parameter changes (host automation, presets) reach the control on the
//   message thread, again without notification, and are never written back;
// - the user's changes reach the parameter inside begin/end change gestures, and
//   only when the value really changes.
// A binding must go before its parameter; it should go before its control too (a
// binding that outlives its control does nothing more).

#include <juce_audio_processors/juce_audio_processors.h>

namespace lurio
{

class ControlBinding
{
public:
    virtual ~ControlBinding() = default;

    // Shows the parameter's current value again, without notification.
    virtual void refresh() = 0;
};

} // namespace lurio
