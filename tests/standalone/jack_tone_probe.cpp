// A JACK client that checks that a program passes audio: it feeds silence and then
// a tone into the program's two inputs, reads its two outputs, and passes when the
// tone comes out clearly above what silence gave, with every sample finite.
//
//   jack_tone_probe <client name> [seconds of tone]
//
// It connects its ports itself: its out_N to "<client>:in_N", "<client>:out_N" to
// its in_N. The server is the default one (JACK_DEFAULT_SERVER).

#include <jack/jack.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace
{

constexpr int numChannels = 2;
constexpr double toneFrequency = 220.0;
constexpr float toneAmplitude = 0.25f;
constexpr double settleSeconds = 0.5; // skipped after each change of input

struct Measurement
{
    double sumOfSquares[numChannels] {};
    long long frames = 0;
    long long nonFinite = 0;
};

struct Probe
{
    jack_port_t* outputs[numChannels] {};
    jack_port_t* inputs[numChannels] {};
    double sampleRate = 48000.0;
    double phase = 0.0;

    // Written by the main thread, read by the process thread.
    std::atomic<bool> toneOn { false };
    std::atomic<long long> framesSinceChange { 0 };
    // Frames measured since the last change of input, for the main thread to wait on.
    std::atomic<long long> framesMeasured { 0 };

    // Written by the process thread only; read after the client is deactivated.
    Measurement silence, tone;
};

int process (jack_nframes_t numFrames, void* arg)
{
    auto& probe = *static_cast<Probe*> (arg);
    const bool on = probe.toneOn.load();
    const double step = 2.0 * M_PI * toneFrequency / probe.sampleRate;

    for (int c = 0; c < numChannels; ++c)
    {
        auto* out = static_cast<float*> (jack_port_get_buffer (probe.outputs[c], numFrames));
        double phase = probe.phase;

        for (jack_nframes_t i = 0; i < numFrames; ++i, phase += step)
            out[i] = on ? toneAmplitude * (float) std::sin (phase) : 0.0f;
    }

    probe.phase = std::fmod (probe.phase + step * numFrames, 2.0 * M_PI);

    const auto since = probe.framesSinceChange.fetch_add ((long long) numFrames);

    if ((double) since < settleSeconds * probe.sampleRate)
        return 0;

    auto& m = on ? probe.tone : probe.silence;

    for (int c = 0; c < numChannels; ++c)
    {
        const auto* in = static_cast<const float*> (jack_port_get_buffer (probe.inputs[c], numFrames));

        for (jack_nframes_t i = 0; i < numFrames; ++i)
        {
            if (! std::isfinite (in[i]))
                ++m.nonFinite;
            else
                m.sumOfSquares[c] += (double) in[i] * (double) in[i];
        }
    }

    m.frames += (long long) numFrames;
    probe.framesMeasured.fetch_add ((long long) numFrames);
    return 0;
}

double rms (const Measurement& m, int channel)
{
    return m.frames > 0 ? std::sqrt (m.sumOfSquares[channel] / (double) m.frames) : 0.0;
}

// Waits until the process thread has measured `seconds` of audio since the last change
// of input: the server's cycles, not the clock, say how much was heard (a busy machine
// runs fewer of them in a second). False when that takes more than a minute.
bool waitForMeasuredSeconds (const Probe& probe, double seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes (1);
    while ((double) probe.framesMeasured.load() < seconds * probe.sampleRate)
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
    return true;
}

} // namespace

int main (int argc, char** argv)
{
    if (argc < 2 || argc > 3)
    {
        std::fprintf (stderr, "usage: %s <client name> [seconds of tone]\n", argv[0]);
        return 2;
    }

    const std::string target = argv[1];
    const double toneSeconds = argc == 3 ? std::atof (argv[2]) : 2.0;

    jack_status_t status {};
    jack_client_t* client = jack_client_open ("lurio_tone_probe", JackNoStartServer, &status);

    if (client == nullptr)
    {
        std::fprintf (stderr, "no JACK server (status 0x%x)\n", (unsigned) status);
        return 1;
    }

    Probe probe;
    probe.sampleRate = (double) jack_get_sample_rate (client);

    for (int c = 0; c < numChannels; ++c)
    {
        const auto n = std::to_string (c + 1);
        probe.outputs[c] = jack_port_register (client, ("out_" + n).c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        probe.inputs[c] = jack_port_register (client, ("in_" + n).c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);

        if (probe.outputs[c] == nullptr || probe.inputs[c] == nullptr)
        {
            std::fprintf (stderr, "cannot register the probe's ports\n");
            jack_client_close (client);
            return 1;
        }
    }

    jack_set_process_callback (client, process, &probe);

    if (jack_activate (client) != 0)
    {
        std::fprintf (stderr, "cannot activate the probe\n");
        jack_client_close (client);
        return 1;
    }

    bool connected = true;

    for (int c = 0; c < numChannels; ++c)
    {
        const auto n = std::to_string (c + 1);
        connected = jack_connect (client, jack_port_name (probe.outputs[c]), (target + ":in_" + n).c_str()) == 0 && connected;
        connected = jack_connect (client, (target + ":out_" + n).c_str(), jack_port_name (probe.inputs[c])) == 0 && connected;
    }

    if (! connected)
    {
        std::fprintf (stderr, "cannot connect to the ports of \"%s\"\n", target.c_str());
        jack_deactivate (client);
        jack_client_close (client);
        return 1;
    }

    // Silence first, then the tone.
    bool heard = waitForMeasuredSeconds (probe, 1.0);
    probe.framesSinceChange = 0;
    probe.framesMeasured = 0;
    probe.toneOn = true;
    heard = waitForMeasuredSeconds (probe, toneSeconds) && heard;

    jack_deactivate (client);
    jack_client_close (client);

    if (! heard)
        std::fprintf (stderr, "the server ran too few cycles within a minute\n");
    bool ok = heard && probe.silence.frames > 0 && probe.tone.frames > 0
              && probe.silence.nonFinite == 0 && probe.tone.nonFinite == 0;

    for (int c = 0; c < numChannels; ++c)
    {
        const auto quiet = rms (probe.silence, c);
        const auto loud = rms (probe.tone, c);
        std::printf ("channel %d: output RMS %.3g with silence in, %.3g with the tone in\n", c + 1, quiet, loud);
        ok = ok && loud > 1.0e-4 && loud > 10.0 * quiet;
    }

    std::printf ("frames measured: %lld silent, %lld with the tone; non-finite samples: %lld\n",
                 probe.silence.frames, probe.tone.frames, probe.silence.nonFinite + probe.tone.nonFinite);
    std::printf ("%s\n", ok ? "audio passes" : "audio does not pass");
    return ok ? 0 : 1;
}
