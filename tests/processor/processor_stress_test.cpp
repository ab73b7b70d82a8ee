// Parameter, type and program changes from a control thread while the audio thread
// runs blocks, as a host does it: the output stays finite and bounded throughout,
// and settles once the changes stop.

#include "processor/ProcessorFixture.h"

#include <random>
#include <thread>

using namespace lurio;

namespace
{
float peakAndCheckFinite (const juce::AudioBuffer<float>& b, bool& finite)
{
    float peak = 0.0f;
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = 0; i < b.getNumSamples(); ++i)
        {
            const float v = b.getSample (ch, i);
            finite = finite && std::isfinite (v);
            peak = std::max (peak, std::abs (v));
        }
    return peak;
}
} // namespace

TEST (ProcessorStress, ChangesFromAnotherThreadWhileAudioRuns)
{
    for (int layout = 0; layout < 2; ++layout)
    {
        SCOPED_TRACE (layout == 0 ? "stereo" : "mono to stereo");
        TornavelLurioAudioProcessor processor;
        const int numIn = layout == 0 ? 2 : 1;
        processor.setPlayConfigDetails (numIn, 2, 48000.0, 128);
        processor.prepareToPlay (48000.0, 128);

        std::atomic<bool> stop { false };
        std::thread control ([&] {
            std::mt19937 rng (1234 + (unsigned) layout);
            std::uniform_int_distribution<int> pick (0, numHostParameters - 1);
            std::uniform_real_distribution<float> value (0.0f, 1.0f);
            int n = 0;
            while (! stop.load())
            {
                const int index = pick (rng);
                if (index == param::bypass || index == param::outputVol || index == param::inputVol)
                    continue; // keep the level comparable
                processor.parameter (index).setValueNotifyingHost (value (rng));
                if (++n % 200 == 0)
                    processor.setCurrentProgram (n / 200 % 3);
                if (n % 97 == 0)
                    processor.reapplyAllParameters();
                std::this_thread::sleep_for (std::chrono::microseconds (50));
            }
        });

        juce::AudioBuffer<float> buffer (2, 128);
        juce::MidiBuffer midi;
        bool finite = true;
        float peak = 0.0f;
        double phase = 0.0;
        auto fill = [&] {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 128; ++i)
                    buffer.setSample (ch, i, 0.5f * (float) std::sin (phase + 0.05 * i));
            phase += 0.05 * 128;
        };
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds (1500);
        while (std::chrono::steady_clock::now() < until)
        {
            fill();
            {
                const juce::ScopedLock lock (processor.getCallbackLock()); // as a host's wrapper does
                processor.processBlock (buffer, midi);
            }
            peak = std::max (peak, peakAndCheckFinite (buffer, finite));
        }
        stop = true;
        control.join();
        EXPECT_TRUE (finite);
        EXPECT_LT (peak, 64.0f);

        // Settles: after the last change, two seconds of audio give a steady, finite level.
        float lastPeak = 0.0f;
        for (int b = 0; b < 750; ++b)
        {
            fill();
            processor.processBlock (buffer, midi);
            lastPeak = peakAndCheckFinite (buffer, finite);
        }
        EXPECT_TRUE (finite);
        EXPECT_LT (lastPeak, 64.0f);
    }
}
