#pragma once

// The file browsers' filter: file and folder name patterns ("*.wav", "*.blp;*.xml")
// matched ignoring case, so Room.WAV is offered beside room.wav.

#include <juce_gui_basics/juce_gui_basics.h>

namespace lurio
{

class NoCaseWildcardFilter : public juce::FileFilter
{
public:
    // Patterns separated by ";" or ","; an empty text matches nothing.
    NoCaseWildcardFilter (const juce::String& filePatterns, const juce::String& folderPatterns,
                          const juce::String& description);

    bool isFileSuitable (const juce::File&) const override;
    bool isDirectorySuitable (const juce::File&) const override;

private:
    juce::String filePatterns, folderPatterns;
};

} // namespace lurio
