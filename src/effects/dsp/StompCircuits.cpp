/*
 * Turns a sample rate into frame counts for the stomp circuits' fades and pre-roll, each truncated
 * and held within a fixed range. It also holds the three circuit instantiations that the header's
 * extern declarations refer to.
 */
#include "effects/dsp/StompCircuits.h"

namespace lurio
{

namespace
{
// trunc(product), kept within [minimum, maxStompLength]; NaN gives the minimum.
int truncatedLength (double product, int minimum) noexcept
{
    // This is written as a negated >= so that NaN also falls to the minimum.
    if (! (product >= (double) minimum))
        return minimum;
    if (product >= (double) maxStompLength)
        return maxStompLength;
    return (int) product;
}
} // namespace

int stompSwitchFadeLength (float sampleRate) noexcept
{
    return truncatedLength ((double) (sampleRate * 0.0045f), 1);
}

int stompSilenceFadeLength (float sampleRate) noexcept
{
    // At 44100 Hz this gives 11025 frames.
    return truncatedLength ((double) sampleRate * 0.25, 1);
}

int stompPreRollLength (float sampleRate) noexcept
{
    return truncatedLength ((double) (sampleRate * 0.35f), 0);
}

template class StompCircuit<TSChain>;
template class StompCircuit<OCChain>;
template class StompCircuit<CBChain>;

} // namespace lurio
