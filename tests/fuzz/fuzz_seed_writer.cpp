// Writes the seed corpora of the fuzz targets: documents this system writes
// (both state forms, preset files, the older "4.0" variant) and a few partial
// ones. Each run starts the corpora afresh.
//
//   fuzz_seed_writer <state corpus folder> <preset corpus folder>

#include <cstdio>
#include <utility>

#include <juce_gui_basics/juce_gui_basics.h>

#include "processor/DistinctProgramTable.h"
#include "processor/PluginProcessor.h"

using namespace lurio;

namespace
{
juce::String singleLine (const juce::XmlElement& xml)
{
    return xml.toString (juce::XmlElement::TextFormat().singleLine());
}

// The oldest version: oversampling as an on/off switch.
void makeVersion4 (juce::XmlElement& root)
{
    if (auto* properties = root.getChildByName ("Properties"))
        properties->setAttribute ("presetVersion", "4.0");
    for (auto* e = root.getFirstChildElement(); e != nullptr; e = e->getNextElement())
        makeVersion4 (*e);
    if (root.getStringAttribute ("property") == "hiq")
    {
        root.setAttribute ("type", "boolean");
        root.deleteAllTextElements();
        root.addTextElement ("true");
    }
}

// Damage of the kinds the readers must refuse or bound: numbers that are not
// finite, finite numbers out of range, active channels other than A or B.
void damage (juce::XmlElement& e)
{
    static const std::pair<const char*, const char*> texts[] = {
        { "ampGain", "nan" },
        { "micPan1", "inf" },
        { "cabType1", "-1e300" },
        { "ampLow", "7.5" },
        { "hiq", "-3" },
        { "gateOn", " True " },
        { "outputVol", "1e39" },
        { "irPath", " \r\n" },
    };
    for (const auto& [property, text] : texts)
    {
        if (e.getStringAttribute ("property") == property)
        {
            e.deleteAllTextElements();
            e.addTextElement (text);
        }
    }
    if (e.hasAttribute ("activeChannel"))
        e.setAttribute ("activeChannel", "2");
    for (auto* child = e.getFirstChildElement(); child != nullptr; child = child->getNextElement())
        damage (*child);
}

class Corpus
{
public:
    explicit Corpus (const juce::File& dir) : folder (dir)
    {
        folder.deleteRecursively();
        folder.createDirectory();
    }

    void add (const void* data, size_t size)
    {
        folder.getChildFile ("seed-" + juce::String (count++)).replaceWithData (data, size);
    }

    // State inputs: a mode byte (bit 0 current program, bit 1 wrapped by the
    // fuzzer, bit 2 round-trip check, bit 4 scanner counts), then the bytes.
    // Each seed goes in without a check and with each check that applies.
    void addState (int mode, const juce::MemoryBlock& bytes)
    {
        for (int check : { 0, 4, 16 })
        {
            if (check == 16 && (mode & 2) == 0)
                continue; // the counts are checked on texts the fuzzer wraps
            juce::MemoryBlock input (1, false);
            input[0] = (char) (mode | check);
            input.append (bytes.getData(), bytes.getSize());
            add (input.getData(), input.getSize());
        }
    }

    void addStateText (int mode, const juce::String& text)
    {
        addState (mode, juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()));
    }

    void addText (const juce::String& text) { add (text.toRawUTF8(), text.getNumBytesAsUTF8()); }

private:
    juce::File folder;
    int count = 0;
};
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf (stderr, "usage: %s <state corpus folder> <preset corpus folder>\n", argv[0]);
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juceSupport;
    TornavelLurioAudioProcessor processor;
    test::fillDistinctTable (processor);
    processor.setCurrentProgram (1);
    processor.setParameterStatic ("inChannel", false);

    Corpus state (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));

    // A bank cut down to two programs keeps the inputs small; the reader takes
    // programs by position and leaves the others as they are.
    auto bank = processor.createPatchXml (false);
    auto* properties = bank->getChildByName ("Properties");
    while (properties->getNumChildElements() > 2)
        properties->removeChildElement (properties->getChildElement (2), true);
    properties->setAttribute ("activePreset", 1);
    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (*bank, chunk);
    state.addState (0, chunk);
    state.addStateText (2, singleLine (*bank));

    processor.getCurrentProgramStateInformation (chunk);
    state.addState (1, chunk);
    auto program = processor.createProgramXml();
    state.addStateText (3, singleLine (*program));

    damage (*bank);
    state.addStateText (2, singleLine (*bank));
    damage (*program);
    state.addStateText (3, singleLine (*program));

    makeVersion4 (*bank);
    state.addStateText (2, singleLine (*bank));
    makeVersion4 (*program);
    state.addStateText (3, singleLine (*program));

    state.addStateText (2, "<brevinPatch><StaticParameterProperties><Value property=\"inChannel\" type=\"boolean\">false</Value>"
                           "</StaticParameterProperties></brevinPatch>");

    // Older binary records (mode bit 3; the fuzzer sets size, magic and version):
    // a version byte, then plausible values (normalised floats), a name and a path.
    for (int version = 0; version < 3; ++version)
        for (int kind : { 8, 9 })
        {
            juce::MemoryBlock record;
            const char versionByte = (char) version;
            record.append (&versionByte, 1);
            const char header[8] = "header"; // replaced by the magic and version
            record.append (header, 8);
            const char name[24] = "Old Crunch";
            record.append (name, 24);
            for (int i = 0; i < 43; ++i)
            {
                const float v = (float) (i % 5) * 0.25f;
                record.append (&v, sizeof (v));
            }
            const char padding[2] = {};
            record.append (padding, 2);
            const char path[] = "/irs/old room.wav";
            record.append (path, sizeof (path));
            state.addState (kind, record);
        }

    Corpus presets (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));
    auto preset = processor.createPatchXml (true);
    presets.addText (preset->toString());
    auto damaged = processor.createPatchXml (true);
    damage (*damaged);
    presets.addText (damaged->toString());
    makeVersion4 (*preset);
    presets.addText (preset->toString());
    preset->getChildByName ("Properties")->setAttribute ("presetVersion", "6.0");
    presets.addText (preset->toString());
    preset->getChildByName ("Properties")->setAttribute ("deviceProductID", "com.example.other");
    presets.addText (preset->toString());
    return 0;
}
