#pragma once

// The words for an impulse-response file that is not loaded: the unrecognised-format
// sentence (DialogMessages.h), naming what was wrong with the file where that is
// known, or the too-long sentence of the place that shows it.

#include <juce_core/juce_core.h>

#include "dsp/WavFileReader.h"

namespace lurio
{
struct IrRefusal;
}

namespace lurio::dialogmessages
{

// For a file the reader refused: naming, in the reader's words, what it did not
// understand of the extensible format; otherwise the plain sentence.
juce::String irUnrecognisedFor (WavResult readResult, const juce::String& readExplanation);

// For a file the impulse-response stage refused when it loaded it (NewAmpIRLoader):
// `tooLong` for a path too long for it; the unrecognised-format sentence naming what
// the samples or the rate hold that cannot be used; else as irUnrecognisedFor.
juce::String irRefused (const IrRefusal& refusal, const juce::String& tooLong);

} // namespace lurio::dialogmessages
