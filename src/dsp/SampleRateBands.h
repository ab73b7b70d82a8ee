#pragma once

namespace lurio
{

// Length in samples of volume ramps, bypass fades and model crossfades: about
// 30 to 60 ms whatever the sample rate.
int rampLengthForRate (double sampleRate) noexcept;

} // namespace lurio
