/*
 * Chooses the sentence for a refused impulse-response file. irRefused sorts the load result and
 * passes reader failures on to irUnrecognisedFor, which names the reader's explanation only for
 * extensible-format problems.
 */
#include "editor/dialogs/IrRefusalMessages.h"

#include "editor/dialogs/DialogMessages.h"
#include "effects/NewAmpIRLoader.h"

namespace lurio::dialogmessages
{

juce::String irUnrecognisedFor (WavResult readResult, const juce::String& readExplanation)
{
    switch (readResult)
    {
        // What the reader did not understand of the extensible format, in its words.
        case WavResult::badExtensibleFormat:
        case WavResult::unsupportedSubFormat:
        case WavResult::badValidBits:
            return irUnrecognisedBecause (readExplanation);
        default:
            return irUnrecognised;
    }
}

juce::String irRefused (const IrRefusal& refusal, const juce::String& tooLong)
{
    switch (refusal.result)
    {
        case IrLoadResult::pathTooLong: return tooLong;
        case IrLoadResult::badSampleRate:
        case IrLoadResult::samplesOutOfRange:
        // For these three, the named part is describeIrLoadResult's text for the result, not the
        // reader's explanation.
        case IrLoadResult::samplesNotFinite: return irUnrecognisedBecause (describeIrLoadResult (refusal.result));
        default: return irUnrecognisedFor (refusal.readResult, refusal.readExplanation);
    }
}

} // namespace lurio::dialogmessages
