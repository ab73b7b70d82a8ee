// Renders the whole chain through the processor for a broad, fixed set of cases and
// writes what comes out, so that a change which must not change the sound can be
// checked bit for bit: run it before and after, and compare the two folders.
//
//   chain_dump <output folder> [text a case name must contain]
//
// Each case gives <folder>/<case>.f32 (32-bit floats, the output channels interleaved
// frame by frame) and a line in <folder>/manifest.txt: case, output channels, frames
// and a 64-bit FNV-1a hash of the file. The impulse-response files the cases load are
// written into <folder>/irs/ first.
//
// Everything is deterministic. The input is synthesised; every parameter change,
// program switch, A/B switch and cabinet pad move happens between two blocks at a
// fixed frame; no message loop runs, so the modules' 10 ms timers are ticked by hand
// every 10 ms of audio. Work a host or the editor does on a thread of its own (a
// cabinet rebuild, an impulse-response load) runs on a thread that is joined before
// the next block; the commits of the changes it made, which the processor leaves to
// the message thread's next timer tick, are dispatched before the next block too. In
// the "automation on the audio thread" cases the blocks run on a thread that is not
// the message thread and the changes are made on it inside a process call, as a
// plug-in wrapper delivers the host's automation, so the processor defers them, and the
// deferred changes are dispatched at each tick.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "processor/DistinctProgramTable.h"
#include "processor/PluginProcessor.h"

using namespace lurio;

namespace
{
//==============================================================================
// Impulse-response files.

void writeWav (const std::string& path, int channels, int rate, int bits, bool isFloat, int frames, unsigned seed)
{
    // Samples are a decaying noise burst from a linear congruential generator with a 0.9 click on
    // frame 3 in every channel. Channels after the first are scaled by 0.8, and the envelope falls
    // from 1 to exp(-6) at the last frame. The same seed always gives the same file.
    std::vector<double> samples ((size_t) frames * (size_t) channels);
    uint32_t state = seed;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
        {
            state = state * 1664525u + 1013904223u;
            // The top 24 bits of the state divided by 2^24 give a value in [0, 1), mapped to [-1,
            // 1).
            const double noise = ((double) (state >> 8) / 16777216.0) * 2.0 - 1.0;
            const double decay = std::exp (-6.0 * i / frames);
            samples[(size_t) (i * channels + c)] = i == 3 ? 0.9 : 0.5 * noise * decay * (c == 0 ? 1.0 : 0.8);
        }

    // The header is a 44-byte RIFF/WAVE header: the RIFF size 36 + dataBytes counts "WAVE", the
    // 24-byte fmt chunk and the 8-byte data chunk header. Format tag 3 marks IEEE float and 1
    // marks integer PCM.
    const int bytesPerSample = bits / 8;
    const uint32_t dataBytes = (uint32_t) (frames * channels * bytesPerSample);
    std::ofstream out (path, std::ios::binary);
    auto u32 = [&] (uint32_t v) { out.write (reinterpret_cast<const char*> (&v), 4); };
    auto u16 = [&] (uint16_t v) { out.write (reinterpret_cast<const char*> (&v), 2); };
    out.write ("RIFF", 4);
    u32 (36 + dataBytes);
    out.write ("WAVEfmt ", 8);
    u32 (16);
    u16 (isFloat ? 3 : 1);
    u16 ((uint16_t) channels);
    u32 ((uint32_t) rate);
    u32 ((uint32_t) (rate * channels * bytesPerSample));
    u16 ((uint16_t) (channels * bytesPerSample));
    u16 ((uint16_t) bits);
    out.write ("data", 4);
    u32 (dataBytes);
    for (double s : samples)
    {
        if (isFloat)
        {
            const float f = (float) s;
            out.write (reinterpret_cast<const char*> (&f), 4);
        }
        else
        {
            // Integer samples are scaled to 2^(bits-1) - 1, which is 8388607 for 24 bits. Only the
            // first bytesPerSample bytes of the int32 are written, and these are its low-order
            // bytes on a little-endian host.
            const auto v = (int32_t) std::lround (s * (double) ((1 << (bits - 1)) - 1));
            out.write (reinterpret_cast<const char*> (&v), bytesPerSample); // little-endian
        }
    }
}

// Paths of the four generated impulse responses, which differ in channel count, sample rate, bit
// depth and sample format.
struct IrFiles
{
    std::string monoFloat44k, stereo24bit96k, mono16bit48k, stereoFloat192k;
};

IrFiles writeIrFiles (const std::string& folder)
{
    juce::File (folder).createDirectory();
    IrFiles f;
    f.monoFloat44k = folder + "/mono_f32_44k.wav";
    f.stereo24bit96k = folder + "/stereo_i24_96k.wav";
    f.mono16bit48k = folder + "/mono_i16_48k.wav";
    f.stereoFloat192k = folder + "/stereo_f32_192k.wav";
    // Lengths are 3000 frames at 44.1 kHz (about 68 ms) up to 20000 at 192 kHz (about 104 ms).
    // Each file has its own seed, so no two share their noise.
    writeWav (f.monoFloat44k, 1, 44100, 32, true, 3000, 11u);
    writeWav (f.stereo24bit96k, 2, 96000, 24, false, 9000, 22u);
    writeWav (f.mono16bit48k, 1, 48000, 16, false, 5000, 33u);
    writeWav (f.stereoFloat192k, 2, 192000, 32, true, 20000, 44u);
    return f;
}

//==============================================================================
// The input: plucked chords with a silent gap, different on the right channel.

enum class InputKind
{
    guitar,
    hostile
};

// Each sample is a pure function of kind, channel, frame index and rate, so the input is identical
// whatever block sizes a case uses. The chord restarts every 0.23 s with an envelope of exp(-7 *
// seconds since restart), and the right channel has shifted phases and 0.7 of the level.
float inputSample (InputKind kind, int channel, long long n, double rate)
{
    const double t = (double) n / rate;
    if (t >= 0.41 && t < 0.47)
        return 0.0f; // a gap: the gate closes, the tails ring out
    const double pos = std::fmod (t, 0.23);
    const double env = std::exp (-pos * 7.0);
    const double ph = channel == 0 ? 0.0 : 0.7;
    const double twoPi = 6.283185307179586;
    double x = 0.25 * std::sin (twoPi * 110.0 * t + ph) + 0.15 * std::sin (twoPi * 220.5 * t + 0.3 + ph)
               + 0.08 * std::sin (twoPi * 331.0 * t) + 0.04 * std::sin (twoPi * 1234.0 * t + ph);
    // The noise comes from a hash of the frame index and channel rather than a running generator,
    // so it does not depend on call order. Its low 16 bits map to [-1, 1) and are added at 0.004.
    uint32_t h = (uint32_t) (n * 2654435761u) ^ (uint32_t) (channel * 40503u);
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    const double noise = ((double) (h & 0xffffu) / 65536.0) * 2.0 - 1.0;
    x = env * x * (channel == 0 ? 1.0 : 0.7) + 0.004 * noise;

    // Hostile faults are checked in order, so inside the 0.10 to 0.11 s window every sample is the
    // x1e6 burst, even where the NaN or infinity rules would fire. Between 0.30 and 0.305 s, NaN
    // and infinity still win over 1e30.
    if (kind == InputKind::hostile)
    {
        if (t >= 0.10 && t < 0.11)
            return (float) (x * 1.0e6);
        if (n % 9973 == 17)
            return std::numeric_limits<float>::quiet_NaN();
        if (n % 7919 == 5)
            return std::numeric_limits<float>::infinity();
        if (t >= 0.30 && t < 0.305)
            return 1.0e30f;
    }
    return (float) x;
}

//==============================================================================
// Cases.

struct Context
{
    // What every setup and event action receives: the processor being rendered, the
    // impulse-response paths and the case's rate.
    TornavelLurioAudioProcessor& p;
    const IrFiles& irs;
    double rate;
};

// The time is turned into a frame with llround(seconds * rate), and the action runs before the
// first block that starts at or after that frame.
struct Event
{
    double seconds;
    std::function<void (Context&)> action;
};

// Defaults: 48 kHz, prepared for 256 frames, stereo in and out, 0.6 s of guitar input. Blocks
// repeats as a cycle of sizes until the case length is reached.
struct Case
{
    std::string name;
    double rate = 48000.0;
    int preparedBlock = 256;
    std::vector<int> blocks { 256 };
    int numIn = 2, numOut = 2;
    double seconds = 0.6;
    InputKind input = InputKind::guitar;
    bool automationOnAudioThread = false;
    // Runs on the rendering thread before setPlayConfigDetails and prepareToPlay.
    std::function<void (Context&)> setup; // before prepareToPlay
    std::vector<Event> events;
};

// Index is a host parameter index from param. The values used here are normalised, so a three-way
// choice is written as 0, 0.5 or 1, and a four-way one as multiples of 1/3.
void set (Context& c, int index, float value)
{
    c.p.parameter (index).setValueNotifyingHost (value);
}

// As a host or the editor would from a thread of its own; waits for it.
void onOwnThread (Context& c, std::function<void (Context&)> work)
{
    // Capturing c and work by reference holds because the thread is joined before this function
    // returns.
    std::thread t ([&c, &work] { work (c); });
    t.join();
}

// Commits are switched off before the axis and distance of one microphone are written, and
// updateCabinet is called once after both. Slot 0 uses the first microphone's parameters and any
// other slot the second's.
void padMove (Context& c, int slot, float axis, float distance)
{
    c.p.setParameterCommitsEnabled (false);
    set (c, slot == 0 ? param::micAxis1 : param::micAxis2, axis);
    set (c, slot == 0 ? param::micDistance1 : param::micDistance2, distance);
    c.p.updateCabinet();
}

// The editor's A/B switch.
void switchChannel (Context& c, int channel)
{
    // Order: record the new channel, suspend processing, switch commits off, push the program's
    // values to every non-static host parameter, write each text parameter back with its own
    // value, reapply everything, and resume.
    auto& p = c.p;
    p.getCurrentProgramRecord().activeChannel = channel;
    p.suspendProcessing (true);
    p.setParameterCommitsEnabled (false);
    for (int i = 0; i < numHostParameters; ++i)
        if (! p.isParameterStatic (p.getParameterInfoName (i)))
            p.parameter (i).setValueNotifyingHost (p.getProgramValue (i));
    // Writing each text parameter with its current value makes its setter run again for the newly
    // active channel.
    for (int i = 0; i < p.getNumTextParameters(); ++i)
        p.setTextParameter (i, p.getTextParameter (i));
    p.reapplyAllParameters();
    p.suspendProcessing (false);
}

// The distinct program table, with the impulse-response paths pointing at real files
// and the chain switched on (the table's own bypass values leave it off everywhere),
// except in one channel of program 5.
void fillPrograms (Context& c)
{
    // After the distinct table is filled, every channel's first text, when not empty, is pointed
    // at one of the four files rotated by program + channel. Program 3, channel 1 gets index 0,
    // the 44.1 kHz mono file. Bypass is 1 in every channel except channel 1 of program 5.
    test::fillDistinctTable (c.p);
    const std::string files[] = { c.irs.monoFloat44k, c.irs.stereo24bit96k, c.irs.mono16bit48k, c.irs.stereoFloat192k };
    for (int program = 0; program < numPrograms; ++program)
        for (int ch = 0; ch < 2; ++ch)
        {
            auto& channel = c.p.getProgram (program).channel[(size_t) ch];
            channel.values[param::bypass] = program == 5 && ch == 1 ? 0.0f : 1.0f;
            auto& text = channel.texts[0];
            if (text.isNotEmpty())
                text = files[(program + ch) % 4];
        }
}

std::string rateName (double rate)
{
    // 44100 gives "44k1"; other rates give whole kilohertz, so 96000 gives "96k" and 192000 gives
    // "192k".
    return rate == 44100.0 ? "44k1" : std::to_string ((int) (rate / 1000.0)) + "k";
}

std::vector<Case> makeCases()
{
    std::vector<Case> cases;

    // 1. Every program of the distinct table, a switch to another one half way.
    for (int program = 0; program < numPrograms; ++program)
    {
        // Program number picks the layout: program % 3 of 0 keeps stereo in and out, 1 is mono to
        // stereo, 2 is mono to mono. Block sizes cycle through 256, 100, 256 and 57.
        Case k;
        k.name = "program_" + std::to_string (program);
        k.blocks = { 256, 100, 256, 57 };
        k.seconds = 0.5;
        if (program % 3 == 1)
        {
            k.numIn = 1;
            k.numOut = 2;
        }
        else if (program % 3 == 2)
        {
            k.numIn = 1;
            k.numOut = 1;
        }
        k.setup = [program] (Context& c) {
            fillPrograms (c);
            c.p.setCurrentProgram (program);
        };
        // At 0.25 s the program moves seven places on, wrapping, so program 3 switches to 10.
        k.events.push_back ({ 0.25, [program] (Context& c) { c.p.setCurrentProgram ((program + 7) % numPrograms); } });
        cases.push_back (k);
    }

    // 2. Every amplifier type, channel and oversampling choice, knobs turned mid-stream.
    for (int type = 0; type < 3; ++type)
        for (int channel = 0; channel < 3; ++channel)
            for (int factor = 0; factor < 4; ++factor)
            {
                Case k;
                // Names such as amp_t1_c2_x4 give type, channel and 1 << factor, the oversampling
                // factor 1, 2, 4 or 8. The setup writes these as type / 2 and factor / 3 to spread
                // them over 0 to 1.
                k.name = "amp_t" + std::to_string (type) + "_c" + std::to_string (channel) + "_x" + std::to_string (1 << factor);
                k.numIn = 1;
                k.numOut = 2;
                k.seconds = 0.4;
                k.blocks = { 128 };
                k.setup = [=] (Context& c) {
                    set (c, param::ampType, (float) type / 2.0f);
                    set (c, param::ampChannel, (float) channel / 2.0f);
                    set (c, param::hiq, (float) factor / 3.0f);
                };
                k.events.push_back ({ 0.1, [] (Context& c) { set (c, param::ampGain, 0.95f); } });
                k.events.push_back ({ 0.15, [] (Context& c) {
                                         set (c, param::ampLow, 0.1f);
                                         set (c, param::ampMid, 0.8f);
                                         set (c, param::ampHigh, 0.9f);
                                     } });
                k.events.push_back ({ 0.2, [] (Context& c) { set (c, param::ampMaster, 0.7f); } });
                cases.push_back (k);
            }

    // 3. Every stomp type on, its knobs turned, then switched off and on again.
    for (int type = 0; type < 3; ++type)
        for (int stereo = 0; stereo < 2; ++stereo)
        {
            Case k;
            // Mono stomp cases run one input to one output; stereo ones set inChannel to 1.0 and
            // use two of each.
            k.name = "stomp_t" + std::to_string (type) + (stereo ? "_stereo" : "_mono");
            k.numIn = stereo ? 2 : 1;
            k.numOut = stereo ? 2 : 1;
            k.blocks = { 192, 64 };
            k.setup = [=] (Context& c) {
                set (c, param::fxOn, 1.0f);
                set (c, param::fxType, (float) type / 2.0f);
                if (stereo)
                    set (c, param::inChannel, 1.0f);
            };
            k.events.push_back ({ 0.08, [] (Context& c) { set (c, param::fxDrive, 0.9f); } });
            k.events.push_back ({ 0.12, [] (Context& c) { set (c, param::fxTone, 0.2f); } });
            k.events.push_back ({ 0.16, [] (Context& c) { set (c, param::fxLevel, 0.8f); } });
            // The stomp is switched off at 0.25 s and back on at 0.45 s, so both bypass fades are
            // rendered.
            k.events.push_back ({ 0.25, [] (Context& c) { set (c, param::fxOn, 0.0f); } });
            k.events.push_back ({ 0.45, [] (Context& c) { set (c, param::fxOn, 1.0f); } });
            cases.push_back (k);
        }

    // 4. Layouts and input choices at every rate.
    const double rates[] = { 44100.0, 48000.0, 96000.0, 192000.0 };
    for (double rate : rates)
    {
        struct Layout
        {
            const char* name;
            int in, out, choice;
        };
        // The choice goes to inChannel as choice / 3 (0, 1/3, 2/3 or 1). The cabinet response type
        // is 1 for even choices and 0 for odd ones.
        const Layout layouts[] = { { "mono", 1, 1, 0 }, { "mono_to_stereo", 1, 2, 0 }, { "stereo_inL", 2, 2, 0 }, { "stereo_inR", 2, 2, 1 }, { "stereo_sum", 2, 2, 2 }, { "stereo_stereo", 2, 2, 3 }, { "mono_inR", 1, 2, 1 }, { "mono_stereo_choice", 1, 2, 3 } };
        for (const auto& layout : layouts)
        {
            Case k;
            k.name = "layout_" + std::string (layout.name) + "_" + rateName (rate);
            k.rate = rate;
            k.numIn = layout.in;
            k.numOut = layout.out;
            k.preparedBlock = 512;
            k.blocks = { 512, 300 };
            // 192 kHz cases are shortened to 0.3 s; the others run for 0.5 s.
            k.seconds = rate > 100000.0 ? 0.3 : 0.5;
            const int choice = layout.choice;
            k.setup = [=] (Context& c) {
                set (c, param::inChannel, (float) choice / 3.0f);
                set (c, param::gateOn, 1.0f);
                set (c, param::gateThr, 0.3f);
                set (c, param::gateAtt, 0.2f);
                set (c, param::gateDec, 0.4f);
                set (c, param::fxOn, 1.0f);
                set (c, param::limiterOn, 1.0f);
                set (c, param::cabIrType, (choice % 2) == 0 ? 1.0f : 0.0f);
            };
            cases.push_back (k);
        }
    }

    // 5. Odd block sizes, and blocks longer than the prepared size.
    {
        struct Blocks
        {
            const char* name;
            int prepared;
            std::vector<int> sizes;
        };
        // "longer_than_prepared" and "huge" send blocks larger than the prepared size.
        // "zero_and_one" includes zero-frame blocks, which process nothing and let render move to
        // the next size without advancing the frame.
        const Blocks patterns[] = { { "one", 64, { 1 } },
                                    { "odd", 128, { 7, 13, 127, 1, 64 } },
                                    { "prime", 512, { 333, 509 } },
                                    { "longer_than_prepared", 256, { 1000, 24, 700 } },
                                    { "huge", 128, { 4096 } },
                                    { "zero_and_one", 32, { 0, 1, 31, 0, 32 } } };
        for (const auto& pattern : patterns)
            for (int stereo = 0; stereo < 2; ++stereo)
            {
                Case k;
                k.name = std::string ("blocks_") + pattern.name + (stereo ? "_stereo" : "_mono");
                k.rate = 44100.0;
                k.preparedBlock = pattern.prepared;
                k.blocks = pattern.sizes;
                k.numIn = stereo ? 2 : 1;
                k.numOut = 2;
                k.seconds = 0.35;
                k.setup = [=] (Context& c) {
                    set (c, param::inChannel, stereo ? 1.0f : 0.0f);
                    set (c, param::fxOn, 1.0f);
                    set (c, param::hiq, 1.0f);
                };
                k.events.push_back ({ 0.1, [] (Context& c) { set (c, param::ampType, 1.0f); } });
                k.events.push_back ({ 0.2, [] (Context& c) { set (c, param::fxType, 0.0f); } });
                cases.push_back (k);
            }
    }

    // 6. Bypass fades: the processor's switch and every module's.
    {
        struct Switch
        {
            const char* name;
            int index;
            float on, off;
        };
        // Each switch is written 1 for on and 0 for off; "bypass" is the processor's own switch,
        // the rest are per module.
        const Switch switches[] = { { "bypass", param::bypass, 1.0f, 0.0f }, { "gate", param::gateOn, 1.0f, 0.0f }, { "stomp", param::fxOn, 1.0f, 0.0f }, { "amp", param::ampOn, 1.0f, 0.0f }, { "limiter", param::limiterOn, 1.0f, 0.0f }, { "cab1", param::cabOn1, 1.0f, 0.0f }, { "cab2", param::cabOn2, 1.0f, 0.0f } };
        for (const auto& s : switches)
            for (int stereo = 0; stereo < 2; ++stereo)
            {
                Case k;
                k.name = std::string ("switch_") + s.name + (stereo ? "_stereo" : "_mono");
                k.numIn = stereo ? 2 : 1;
                k.numOut = 2;
                k.blocks = { 128, 77 };
                k.seconds = 0.7;
                const int index = s.index;
                const float on = s.on, off = s.off;
                k.setup = [=] (Context& c) {
                    if (stereo)
                        set (c, param::inChannel, 1.0f);
                    set (c, param::gateOn, 1.0f);
                    set (c, param::gateThr, 0.2f);
                    set (c, param::fxOn, 1.0f);
                    set (c, param::limiterOn, 1.0f);
                    set (c, index, on);
                };
                // At the default 48 kHz with blocks of 128 and 77, the 0.1 s event (frame 4800)
                // fires at the block starting at 4843 and the 0.102 s one (frame 4896) at 4920.
                // The switch-back therefore lands one 77-frame block into the fade.
                k.events.push_back ({ 0.1, [=] (Context& c) { set (c, index, off); } });
                k.events.push_back ({ 0.102, [=] (Context& c) { set (c, index, on); } }); // reversed mid-fade
                k.events.push_back ({ 0.2, [=] (Context& c) { set (c, index, off); } });
                k.events.push_back ({ 0.5, [=] (Context& c) { set (c, index, on); } });
                cases.push_back (k);
            }
    }

    // 7. Model crossfades: stomp and amplifier types, amplifier channels, and a second
    //    change during a running crossfade.
    for (int stereo = 0; stereo < 2; ++stereo)
    {
        Case k;
        k.name = std::string ("crossfades") + (stereo ? "_stereo" : "_mono");
        k.numIn = stereo ? 2 : 1;
        k.numOut = 2;
        k.blocks = { 128, 33 };
        k.seconds = 0.9;
        k.setup = [=] (Context& c) {
            if (stereo)
                set (c, param::inChannel, 1.0f);
            set (c, param::fxOn, 1.0f);
        };
        // The stomp type goes 0 then 1 within 20 ms, starting a second crossfade while the first
        // is running.
        k.events.push_back ({ 0.05, [] (Context& c) { set (c, param::fxType, 0.0f); } });
        k.events.push_back ({ 0.07, [] (Context& c) { set (c, param::fxType, 1.0f); } });
        k.events.push_back ({ 0.15, [] (Context& c) { set (c, param::ampType, 1.0f); } });
        // 2.0f / 2.0f is 1, so this writes the same amplifier type as the 0.15 s event.
        k.events.push_back ({ 0.16, [] (Context& c) { set (c, param::ampType, 2.0f / 2.0f); } });
        k.events.push_back ({ 0.25, [] (Context& c) { set (c, param::ampType, 0.5f); } });
        k.events.push_back ({ 0.3, [] (Context& c) { set (c, param::ampChannel, 0.0f); } });
        k.events.push_back ({ 0.31, [] (Context& c) { set (c, param::ampChannel, 1.0f); } });
        k.events.push_back ({ 0.5, [] (Context& c) { set (c, param::fxType, 0.5f); } });
        k.events.push_back ({ 0.6, [] (Context& c) { set (c, param::ampChannel, 0.5f); } });
        k.events.push_back ({ 0.7, [] (Context& c) { set (c, param::fxType, 2.0f); } });
        cases.push_back (k);
    }

    // 8. Oversampling changes: fade to silence, the timer's redesign, fade back in;
    //    also a change while the amplifier is off and one reversed before the tick.
    for (int rateIndex = 0; rateIndex < 4; ++rateIndex)
    {
        Case k;
        k.name = "oversampling_" + rateName (rates[rateIndex]);
        k.rate = rates[rateIndex];
        k.numIn = 1;
        k.numOut = 2;
        k.blocks = { 256 };
        k.seconds = 1.4;
        // The oversampling is raised at 0.05 s, dropped at 0.4 s and changed again 10 ms later. It
        // is changed once more at 0.85 s while the amplifier is switched off between 0.8 and 0.9
        // s.
        k.events.push_back ({ 0.05, [] (Context& c) { set (c, param::hiq, 1.0f); } });
        k.events.push_back ({ 0.4, [] (Context& c) { set (c, param::hiq, 0.0f); } });
        k.events.push_back ({ 0.41, [] (Context& c) { set (c, param::hiq, 2.0f / 3.0f); } });
        k.events.push_back ({ 0.8, [] (Context& c) { set (c, param::ampOn, 0.0f); } });
        k.events.push_back ({ 0.85, [] (Context& c) { set (c, param::hiq, 1.0f / 3.0f); } });
        k.events.push_back ({ 0.9, [] (Context& c) { set (c, param::ampOn, 1.0f); } });
        cases.push_back (k);
    }

    // 9. Cabinet: types, microphones, angle, phase, volume and pan; the stereo build;
    //    pad moves with commits paused. Half of the changes come from another thread.
    for (int stereoCab = 0; stereoCab < 2; ++stereoCab)
        for (double rate : { 44100.0, 96000.0 })
        {
            // Names such as cabinet_stereo_build_96k give the build and rate; the setup writes the
            // build as cabIrType 0 or 1. The events that go through onOwnThread run on a joined
            // thread, the rest on the rendering thread.
            Case k;
            k.name = std::string ("cabinet_") + (stereoCab ? "stereo_build_" : "mono_build_") + rateName (rate);
            k.rate = rate;
            k.numIn = 1;
            k.numOut = 2;
            k.blocks = { 256, 200 };
            k.seconds = 0.8;
            k.setup = [=] (Context& c) { set (c, param::cabIrType, (float) stereoCab); };
            k.events.push_back ({ 0.05, [] (Context& c) { set (c, param::cabType1, 0.75f); } });
            k.events.push_back ({ 0.10, [] (Context& c) { onOwnThread (c, [] (Context& d) { set (d, param::micType1, 1.0f); }); } });
            k.events.push_back ({ 0.15, [] (Context& c) { set (c, param::micAngle1, 0.0f); } });
            k.events.push_back ({ 0.20, [] (Context& c) { onOwnThread (c, [] (Context& d) { set (d, param::micPhase2, 1.0f); }); } });
            k.events.push_back ({ 0.25, [] (Context& c) { set (c, param::micVol1, 0.9f); } });
            k.events.push_back ({ 0.30, [] (Context& c) { set (c, param::micPan1, 0.7f); } });
            k.events.push_back ({ 0.35, [] (Context& c) { padMove (c, 0, 0.9f, 0.1f); } });
            k.events.push_back ({ 0.40, [] (Context& c) { onOwnThread (c, [] (Context& d) { padMove (d, 1, 0.3f, 0.6f); }); } });
            k.events.push_back ({ 0.45, [] (Context& c) { set (c, param::micRatio, 0.9f); } });
            k.events.push_back ({ 0.50, [] (Context& c) { set (c, param::cabType2, 1.0f); } });
            k.events.push_back ({ 0.55, [] (Context& c) { set (c, param::cabIrType, 0.5f); } });
            k.events.push_back ({ 0.60, [] (Context& c) { set (c, param::cabOn1, 0.0f); } });
            k.events.push_back ({ 0.70, [] (Context& c) { set (c, param::cabOn2, 0.0f); } });
            cases.push_back (k);
        }

    // 10. Impulse responses: loaded, changed, resampled and cleared, the loads made on
    //     a thread of their own and waited for.
    for (double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
        for (int stereo = 0; stereo < 2; ++stereo)
        {
            Case k;
            k.name = "ir_" + rateName (rate) + (stereo ? "_stereo" : "_mono");
            k.rate = rate;
            k.numIn = stereo ? 2 : 1;
            k.numOut = 2;
            k.blocks = { 256, 111 };
            k.seconds = rate > 100000.0 ? 0.5 : 0.8;
            k.setup = [=] (Context& c) {
                if (stereo)
                    set (c, param::inChannel, 1.0f);
                c.p.setIrFilePath (c.irs.monoFloat44k);
            };
            // IR event times scale with the case length: with 0.8 s the first load lands at 0.12
            // s, and with the 0.5 s used at 192 kHz at 0.075 s.
            const double span = k.seconds;
            k.events.push_back ({ span * 0.15, [] (Context& c) {
                                     onOwnThread (c, [] (Context& d) { d.p.setIrFilePath (d.irs.stereo24bit96k); });
                                 } });
            k.events.push_back ({ span * 0.30, [] (Context& c) {
                                     onOwnThread (c, [] (Context& d) { set (d, param::autoResample, 1.0f); });
                                 } });
            k.events.push_back ({ span * 0.45, [] (Context& c) {
                                     onOwnThread (c, [] (Context& d) { d.p.setIrFilePath (d.irs.stereoFloat192k); });
                                 } });
            // An empty path at 0.60 s and a new load 0.02 s later. At 0.75 s the path names a file
            // that was never written, and at 0.85 s a load is made directly on the rendering
            // thread.
            k.events.push_back ({ span * 0.60, [] (Context& c) { onOwnThread (c, [] (Context& d) { d.p.setIrFilePath ({}); }); } });
            k.events.push_back ({ span * 0.62, [] (Context& c) {
                                     onOwnThread (c, [] (Context& d) { d.p.setIrFilePath (d.irs.mono16bit48k); });
                                 } });
            k.events.push_back ({ span * 0.75, [] (Context& c) {
                                     onOwnThread (c, [] (Context& d) { d.p.setIrFilePath (d.irs.monoFloat44k + ".missing"); });
                                 } });
            k.events.push_back ({ span * 0.85, [] (Context& c) { c.p.setIrFilePath (c.irs.stereo24bit96k); } });
            cases.push_back (k);
        }

    // 11. Program changes and the A/B switch mid-stream, with the input lock off.
    for (int stereo = 0; stereo < 2; ++stereo)
    {
        Case k;
        k.name = std::string ("programs_and_ab") + (stereo ? "_stereo" : "_mono");
        k.numIn = stereo ? 2 : 1;
        k.numOut = 2;
        k.blocks = { 256, 129 };
        k.seconds = 1.0;
        k.setup = [] (Context& c) {
            fillPrograms (c);
            // inChannel is marked non-static here, so program and A/B switches rewrite it with
            // each program's value.
            c.p.setParameterStatic ("inChannel", false);
            c.p.setCurrentProgram (4);
        };
        k.events.push_back ({ 0.1, [] (Context& c) { switchChannel (c, 1); } });
        k.events.push_back ({ 0.2, [] (Context& c) { c.p.setCurrentProgram (11); } });
        k.events.push_back ({ 0.3, [] (Context& c) { switchChannel (c, 0); } });
        // Channel 0 is copied onto channel 1 before switching to it, so the switch lands on copied
        // values.
        k.events.push_back ({ 0.4, [] (Context& c) { c.p.copyChannel (0, 1); switchChannel (c, 1); } });
        k.events.push_back ({ 0.5, [] (Context& c) { c.p.setCurrentProgram (20); } });
        k.events.push_back ({ 0.6, [] (Context& c) { c.p.reapplyAllParameters(); } });
        // Program 2 is selected from a joined thread at 0.7 s and again, unchanged, from the
        // rendering thread at 0.85 s.
        k.events.push_back ({ 0.7, [] (Context& c) { onOwnThread (c, [] (Context& d) { d.p.setCurrentProgram (2); }); } });
        k.events.push_back ({ 0.85, [] (Context& c) { c.p.setCurrentProgram (2); } });
        cases.push_back (k);
    }

    // 12. A stream of changes to every parameter from a seeded generator.
    for (int run = 0; run < 4; ++run)
    {
        Case k;
        k.name = "random_changes_" + std::to_string (run);
        // Run 0 is 44.1 kHz stereo to stereo, run 1 is 96 kHz stereo to stereo, run 2 is 44.1 kHz
        // mono to stereo, and run 3 is 96 kHz mono to mono.
        k.rate = run % 2 == 0 ? 44100.0 : 96000.0;
        k.numIn = run < 2 ? 2 : 1;
        k.numOut = run == 3 ? 1 : 2;
        k.blocks = { 64, 200, 17, 256 };
        k.seconds = 1.2;
        // Each run has its own seed. Each event draws a parameter index and then a value in 0..1
        // in steps of 0.001, one event every 10 ms up to 1.19 s.
        uint32_t state = 1000u + (uint32_t) run;
        for (int e = 0; e < 120; ++e)
        {
            state = state * 1664525u + 1013904223u;
            const int index = (int) ((state >> 8) % (uint32_t) numHostParameters);
            state = state * 1664525u + 1013904223u;
            const float value = (float) ((state >> 8) % 1001u) / 1000.0f;
            const double when = 0.01 * e;
            // Bypass events are dropped after their draws, so the later draws stay the same and no
            // random event switches the whole chain.
            if (index == param::bypass)
                continue;
            k.events.push_back ({ when, [=] (Context& c) { set (c, index, value); } });
        }
        cases.push_back (k);
    }

    // 13. Host automation delivered on the audio thread: deferred, dispatched at the ticks.
    for (int stereo = 0; stereo < 2; ++stereo)
    {
        Case k;
        k.name = std::string ("automation_on_audio_thread") + (stereo ? "_stereo" : "_mono");
        k.numIn = stereo ? 2 : 1;
        k.numOut = 2;
        k.blocks = { 128, 96 };
        k.seconds = 0.8;
        // This flag makes main render the case on a thread of its own. It also makes render open a
        // ScopedProcessCall around each event batch and dispatch deferred changes only at the 10
        // ms ticks.
        k.automationOnAudioThread = true;
        k.setup = [=] (Context& c) {
            set (c, param::fxOn, 1.0f);
            if (stereo)
                set (c, param::inChannel, 1.0f);
        };
        k.events.push_back ({ 0.1, [] (Context& c) {
                                 set (c, param::fxDrive, 0.8f);
                                 set (c, param::fxType, 0.0f);
                                 set (c, param::ampGain, 0.3f);
                             } });
        k.events.push_back ({ 0.2, [] (Context& c) {
                                 set (c, param::ampType, 1.0f);
                                 set (c, param::ampChannel, 0.0f);
                                 set (c, param::hiq, 0.0f);
                             } });
        k.events.push_back ({ 0.3, [] (Context& c) {
                                 set (c, param::cabType1, 0.25f);
                                 set (c, param::micAxis1, 0.1f);
                                 set (c, param::gateOn, 1.0f);
                                 set (c, param::gateThr, 0.5f);
                             } });
        k.events.push_back ({ 0.5, [] (Context& c) {
                                 set (c, param::limiterOn, 1.0f);
                                 set (c, param::fxOn, 0.0f);
                                 set (c, param::ampMaster, 0.9f);
                                 set (c, param::outputVol, 0.8f);
                             } });
        cases.push_back (k);
    }

    // 14. Hostile input: huge values, NaN and infinity, then normal playing.
    for (int stereo = 0; stereo < 2; ++stereo)
    {
        Case k;
        k.name = std::string ("hostile_input") + (stereo ? "_stereo" : "_mono");
        k.numIn = stereo ? 2 : 1;
        k.numOut = 2;
        // Hostile input brings the x1e6 burst, the scattered NaN and infinity samples and the 1e30
        // stretch. Parameters are reapplied at 0.35 s, after the last of them.
        k.input = InputKind::hostile;
        k.setup = [=] (Context& c) {
            if (stereo)
                set (c, param::inChannel, 1.0f);
            set (c, param::fxOn, 1.0f);
            set (c, param::limiterOn, 1.0f);
        };
        k.events.push_back ({ 0.35, [] (Context& c) { c.p.reapplyAllParameters(); } });
        cases.push_back (k);
    }

    // 15. Prepared again mid-stream at another rate and block size.
    {
        Case k;
        k.name = "prepared_again";
        k.rate = 44100.0;
        k.numIn = 1;
        k.numOut = 2;
        k.blocks = { 256 };
        k.seconds = 0.8;
        k.setup = [] (Context& c) { set (c, param::fxOn, 1.0f); };
        // The processor is prepared again at 96 kHz and then 48 kHz, but render keeps feeding
        // 256-frame blocks timed at the case's 44.1 kHz. After the second call those blocks are
        // longer than the prepared 128.
        k.events.push_back ({ 0.3, [] (Context& c) { c.p.prepareToPlay (96000.0, 512); } });
        k.events.push_back ({ 0.5, [] (Context& c) { c.p.prepareToPlay (48000.0, 128); } });
        cases.push_back (k);
    }

    return cases;
}

//==============================================================================
// Running a case.

uint64_t fnv1a (const std::vector<float>& data)
{
    // These are the 64-bit FNV-1a offset basis and prime. The floats are hashed byte by byte in
    // memory order, so the hash matches the bytes written to the .f32 file.
    uint64_t h = 1469598103934665603ull;
    const auto* bytes = reinterpret_cast<const unsigned char*> (data.data());
    for (size_t i = 0; i < data.size() * sizeof (float); ++i)
    {
        h ^= bytes[i];
        h *= 1099511628211ull;
    }
    return h;
}

// Detection idiom: the specialisation is chosen, and the value is true, only when
// tickTimerForTest() can be called on a Module lvalue.
template <typename Module, typename = void>
struct HasTimer : std::false_type
{
};

template <typename Module>
struct HasTimer<Module, std::void_t<decltype (std::declval<Module&>().tickTimerForTest())>> : std::true_type
{
};

// Every module's 10 ms timer, in chain order.
void tickTimers (TornavelLurioAudioProcessor& p)
{
    // The generic lambda is instantiated per slot type, and if constexpr drops the call at compile
    // time for modules without the test tick.
    p.modules.forEachSlot ([] (auto& slot) {
        if constexpr (HasTimer<std::decay_t<decltype (slot.module)>>::value)
            slot.module.tickTimerForTest();
    });
}

std::vector<float> render (const Case& k, const IrFiles& irs)
{
    // A new processor per case, so no state carries from one case to the next. The setup runs
    // before the play configuration and prepareToPlay.
    TornavelLurioAudioProcessor p;
    Context c { p, irs, k.rate };
    if (k.setup)
        k.setup (c);
    p.setPlayConfigDetails (k.numIn, k.numOut, k.rate, k.preparedBlock);
    p.prepareToPlay (k.rate, k.preparedBlock);

    const long long frames = (long long) std::llround (k.seconds * k.rate);
    // The buffer has as many channels as the wider side. Channels beyond the inputs are filled
    // with 0.25 before each block, so an output channel the processor leaves untouched shows up as
    // 0.25 in the dump.
    const int channels = std::max (k.numIn, k.numOut);
    int largest = 1;
    for (int b : k.blocks)
        largest = std::max (largest, b);
    // One set of channel arrays sized for the largest block is reused for every block. The
    // AudioBuffer built from these pointers refers to them directly, so processing happens in
    // place.
    std::vector<std::vector<float>> storage ((size_t) channels, std::vector<float> ((size_t) largest));
    std::vector<float*> pointers;
    for (auto& s : storage)
        pointers.push_back (s.data());

    std::vector<float> out;
    out.reserve ((size_t) (frames * k.numOut));
    juce::MidiBuffer midi;
    size_t nextEvent = 0;
    // A tick period is 10 ms truncated to whole frames, 441 at 44.1 kHz. The first tick falls at
    // that frame, not at 0. Ticks are checked only at block starts and nextTick advances one
    // period per tick, so blocks longer than 10 ms get at most one tick each.
    const long long tickFrames = std::max (1LL, (long long) (k.rate * 0.01));
    long long nextTick = tickFrames;
    size_t blockIndex = 0;

    for (long long frame = 0; frame < frames;)
    {
        {
            // The scoped process call exists only for the events and only in automation cases; it
            // ends before dispatch and processBlock.
            std::optional<TornavelLurioAudioProcessor::ScopedProcessCall> inProcessCall;
            if (k.automationOnAudioThread)
                inProcessCall.emplace (p);
            // Every event whose frame is at or before the current block start runs now, in list
            // order, so several can fire together.
            while (nextEvent < k.events.size() && (long long) std::llround (k.events[nextEvent].seconds * k.rate) <= frame)
                k.events[nextEvent++].action (c);
        }
        // Outside the automation cases deferred changes are dispatched before every block. In
        // them, dispatch waits for the tick, as the header describes.
        if (! k.automationOnAudioThread)
            p.dispatchDeferredParameterChanges(); // the message thread's tick after a host thread's change
        if (frame >= nextTick)
        {
            nextTick += tickFrames;
            if (k.automationOnAudioThread)
                p.dispatchDeferredParameterChanges();
            tickTimers (p);
        }

        // Sizes cycle through the case's list; the last block is cut to the frames that remain.
        const int size = k.blocks[blockIndex++ % k.blocks.size()];
        const int n = (int) std::min<long long> (size, frames - frame);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < n; ++i)
                storage[(size_t) ch][(size_t) i] = ch < k.numIn ? inputSample (k.input, ch, frame + i, k.rate) : 0.25f;
        juce::AudioBuffer<float> block (pointers.data(), channels, n);
        p.processBlock (block, midi);
        // Only the first numOut channels are read back, interleaved frame by frame.
        for (int i = 0; i < n; ++i)
            for (int ch = 0; ch < k.numOut; ++ch)
                out.push_back (storage[(size_t) ch][(size_t) i]);
        frame += n; // a zero-sample block moves on to the next size
    }
    return out;
}

} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: chain_dump <output folder> [case filter]\n");
        return 2;
    }
    const std::string folder = argv[1];
    const std::string filter = argc > 2 ? argv[2] : "";
    // JUCE's GUI and message-manager state stays initialised for the whole run, since the
    // processor is created inside it.
    juce::ScopedJuceInitialiser_GUI juce;

    juce::File (folder).createDirectory();
    // The impulse-response files are written before any case runs, because setups and events load
    // them by path.
    const auto irs = writeIrFiles (folder + "/irs");
    std::ofstream manifest (folder + "/manifest.txt");
    long long totalFrames = 0;
    int count = 0;
    for (const auto& k : makeCases())
    {
        // A case runs only when its name contains the filter text; without a filter every case
        // runs.
        if (! filter.empty() && k.name.find (filter) == std::string::npos)
            continue;
        std::vector<float> out;
        if (k.automationOnAudioThread)
        {
            // The thread is joined at once; it only makes the blocks and the in-process changes
            // run off the thread that initialised JUCE.
            std::thread audio ([&] { out = render (k, irs); });
            audio.join();
        }
        else
        {
            out = render (k, irs);
        }
        // Raw floats in host byte order, the same bytes the manifest hash covers.
        std::ofstream file (folder + "/" + k.name + ".f32", std::ios::binary);
        file.write (reinterpret_cast<const char*> (out.data()), (std::streamsize) (out.size() * sizeof (float)));
        // Frames are the sample count divided by the output channels; the manifest line holds
        // name, channels, frames and the hash as 16 hex digits.
        const long long framesOut = (long long) out.size() / k.numOut;
        char line[256];
        std::snprintf (line, sizeof (line), "%s %d %lld %016llx\n", k.name.c_str(), k.numOut, framesOut,
                       (unsigned long long) fnv1a (out));
        manifest << line;
        totalFrames += framesOut;
        ++count;
    }
    std::printf ("%d cases, %lld frames\n", count, totalFrames);
    return 0;
}
