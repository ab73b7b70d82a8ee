#pragma once

// Shared pieces of the dialog tests: a stand-in for the panel the dialogs live in,
// WAV files for the impulse-response chooser, paths of an exact length, picture
// comparison, and delivery of the framework's pending messages (simulated clicks).

#include <gtest/gtest.h>
#include "JuceGtest.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/files/TemporaryFolder.h"
#include "editor/lookandfeel/LookAndFeel_BrevinJ5.h"
#include "MessageLoop.h"

namespace lurio::test
{

// The editor's place in the tests: a plain 650 x 650 component with the panel's
// look-and-feel and one control of its own. Dialogs are placed in it as hidden
// children; declare them after the panel, so that they go first.
class PanelStandIn : public juce::Component
{
public:
    PanelStandIn()
    {
        setLookAndFeel (&lookAndFeel);
        setSize (650, 650);
        addAndMakeVisible (panelButton);
        panelButton.setBounds (5, 5, 40, 20);
    }

    ~PanelStandIn() override { setLookAndFeel (nullptr); }

    // Adds a dialog hidden at the given bounds, as the editor does.
    void place (juce::Component& dialog, juce::Rectangle<int> bounds)
    {
        addChildComponent (dialog);
        dialog.setBounds (bounds);
    }

    // A control of the panel itself (a knob, say): blocked while a dialog is modal.
    juce::TextButton& getPanelButton() { return panelButton; }

private:
    LookAndFeel_BrevinJ5 lookAndFeel;
    juce::TextButton panelButton { "panelButton" };
};

// Delivers the messages waiting on the message thread (simulated clicks arrive so).
inline void deliverMessages()
{
    lurio::testing::runMessageLoopFor (20);
}

inline bool isModal (const juce::Component& c)
{
    return c.isCurrentlyModal (false);
}

inline int numModal()
{
    return juce::Component::getNumCurrentlyModalComponents();
}

inline const juce::Component* topModal()
{
    return juce::Component::getCurrentlyModalComponent (0);
}

// A RIFF/WAVE file of 16-bit mono samples at 44.1 kHz, or of 8-bit samples (which the
// reader refuses) when bits is 8.
inline bool writeWav (const juce::File& file, int bits = 16, int frames = 64)
{
    const int bytesPerSample = bits / 8;
    const int dataSize = frames * bytesPerSample;
    juce::MemoryOutputStream out;
    out.write ("RIFF", 4);
    out.writeInt (36 + dataSize);
    out.write ("WAVE", 4);
    out.write ("fmt ", 4);
    out.writeInt (16);
    out.writeShort (1); // PCM
    out.writeShort (1); // mono
    out.writeInt (44100);
    out.writeInt (44100 * bytesPerSample);
    out.writeShort ((short) bytesPerSample);
    out.writeShort ((short) bits);
    out.write ("data", 4);
    out.writeInt (dataSize);
    for (int i = 0; i < dataSize; ++i)
        out.writeByte ((char) (i == 0 ? 64 : 0));
    file.getParentDirectory().createDirectory();
    return file.replaceWithData (out.getData(), out.getDataSize());
}

// A file below `base` whose full path has exactly `length` characters, ending in
// `tail` ("/x.wav", say). `filler` is repeated to pad folder names (a character of
// several UTF-8 bytes makes a path longer in bytes than in characters); folder names
// are kept short enough for the file system.
inline juce::File fileWithPathLength (const juce::File& base, int length, const juce::String& tail,
                                      juce::juce_wchar filler = 'p')
{
    auto path = base.getFullPathName();
    int missing = length - path.length() - tail.length();
    while (missing > 0)
    {
        // "/" and at most 60 filler characters per folder.
        const int chunk = juce::jmin (60, missing - 1);
        if (chunk <= 0)
        {
            path += "q"; // one character left: lengthen the last folder name
            missing -= 1;
            continue;
        }
        path += "/" + juce::String::repeatedString (juce::String::charToString (filler), chunk);
        missing -= chunk + 1;
    }
    return juce::File (path + tail);
}

// Frame `frame` of a two-frame button strip, as drawn at its own size.
inline juce::Image stripFrame (const juce::Image& strip, int frame = 0)
{
    const int h = strip.getHeight() / 2;
    return strip.getClippedImage ({ 0, frame * h, strip.getWidth(), h }).createCopy();
}

// Number of pixels that differ by more than `tolerance` in any channel (all of them
// when the sizes differ).
inline int differingPixels (const juce::Image& a, const juce::Image& b, int tolerance = 1)
{
    if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight())
        return juce::jmax (1, a.getWidth() * a.getHeight());

    int count = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            if (std::abs (p.getRed() - q.getRed()) > tolerance || std::abs (p.getGreen() - q.getGreen()) > tolerance
                || std::abs (p.getBlue() - q.getBlue()) > tolerance || std::abs (p.getAlpha() - q.getAlpha()) > tolerance)
                ++count;
        }
    return count;
}

// What a component (with its children) draws at its own size.
inline juce::Image render (juce::Component& c)
{
    return c.createComponentSnapshot (c.getLocalBounds(), false);
}

// What a component's own paint draws, without its children.
inline juce::Image paintOnly (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g (image);
    c.paint (g);
    return image;
}

} // namespace lurio::test
