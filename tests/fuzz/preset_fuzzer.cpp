// Fuzzes preset loading and the comparison with a preset file: the input is
// the whole file.

#include <cstdint>

#include "FuzzSupport.h"

namespace
{
// Two files in the temporary folder for the whole run, removed at exit.
struct PresetFiles
{
    ~PresetFiles()
    {
        input.deleteFile();
        saved.deleteFile();
    }

    static PresetFiles& files()
    {
        static PresetFiles f;
        return f;
    }

    juce::File input = juce::File::createTempFile (".blp");
    juce::File saved = juce::File::createTempFile (".blp");
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& env = lurio::fuzz::environment();
    auto& p = env.processor;
    auto& files = PresetFiles::files();

    if (! files.input.replaceWithData (data, size))
        lurio::fuzz::fail ("cannot write the preset file");

    const int result = p.loadPresetFile (files.input.getFullPathName());
    if (result != 0 && result != 1 && result != 2 && result != 4)
        lurio::fuzz::fail ("unknown result code", result);
    p.differsFromPresetFile (files.input.getFullPathName());
    lurio::fuzz::checkInvariants (env);

    // The current channel saved as a preset loads again, and then matches the file.
    if (! p.createPatchXml (true)->writeTo (files.saved))
        lurio::fuzz::fail ("cannot write the saved preset");
    if (p.loadPresetFile (files.saved.getFullPathName()) != 1)
        lurio::fuzz::fail ("a saved preset does not load");
    if (p.differsFromPresetFile (files.saved.getFullPathName()))
        lurio::fuzz::fail ("a freshly loaded preset differs from its file");
    lurio::fuzz::checkInvariants (env);
    return 0;
}
