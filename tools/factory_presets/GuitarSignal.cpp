#include "GuitarSignal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace factory_presets
{
namespace
{
constexpr double pi = 3.14159265358979323846;

// 64-bit linear congruential generator; the top 53 bits give a double in [-1, 1).
class Noise
{
public:
    explicit Noise (std::uint64_t seed) : state (seed * 0x9E3779B97F4A7C15ull + 1) {}

    double next()
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return (double) (state >> 11) * (2.0 / 9007199254740992.0) - 1.0;
    }

private:
    std::uint64_t state;
};

struct Biquad
{
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    static Biquad lowPass (double fs, double f, double q)
    {
        const double w = 2.0 * pi * f / fs, c = std::cos (w), alpha = std::sin (w) / (2.0 * q);
        const double a0 = 1.0 + alpha;
        Biquad b;
        b.b0 = (1.0 - c) * 0.5 / a0;
        b.b1 = (1.0 - c) / a0;
        b.b2 = b.b0;
        b.a1 = -2.0 * c / a0;
        b.a2 = (1.0 - alpha) / a0;
        return b;
    }

    static Biquad highPass (double fs, double f, double q)
    {
        const double w = 2.0 * pi * f / fs, c = std::cos (w), alpha = std::sin (w) / (2.0 * q);
        const double a0 = 1.0 + alpha;
        Biquad b;
        b.b0 = (1.0 + c) * 0.5 / a0;
        b.b1 = -(1.0 + c) / a0;
        b.b2 = b.b0;
        b.a1 = -2.0 * c / a0;
        b.a2 = (1.0 - alpha) / a0;
        return b;
    }

    double process (double x)
    {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// One plucked string.
struct Note
{
    double start;     // seconds after the lead-in
    double frequency; // Hz
    double velocity;  // 0..1
    double duration;  // seconds until the fretting hand releases it
    bool palmMuted;
};

// Adds one Karplus-Strong string to the output.
void pluck (std::vector<double>& out, double fs, const Note& note, std::uint64_t seed)
{
    const int period = std::max (2, (int) std::lround (fs / note.frequency));
    const double ringSeconds = note.palmMuted ? 0.12 : 3.0 - 1.2 * std::min (1.0, note.frequency / 400.0);
    const double loopGain = std::pow (10.0, -3.0 / (ringSeconds * note.frequency));

    // Excitation: a noise burst of one period, darker for soft and muted notes, with
    // the comb of a pick near the bridge.
    Noise noise (seed);
    std::vector<double> burst ((size_t) period);
    const double brightness = note.palmMuted ? 0.25 : 0.45 + 0.4 * note.velocity;
    double smoothed = 0.0;
    for (auto& s : burst)
    {
        smoothed += brightness * (noise.next() - smoothed);
        s = smoothed;
    }
    const int pickOffset = std::max (1, period / 7);
    std::vector<double> line ((size_t) period);
    for (int i = 0; i < period; ++i)
        line[(size_t) i] = note.velocity * (burst[(size_t) i] - (i >= pickOffset ? burst[(size_t) (i - pickOffset)] : 0.0));

    const auto first = (size_t) std::lround (note.start * fs);
    const auto held = (size_t) std::lround (note.duration * fs);
    const auto release = (size_t) std::lround (0.015 * fs);
    const double lossFilter = note.palmMuted ? 0.35 : 0.5;
    double previous = 0.0;
    for (size_t n = 0; n < held + release && first + n < out.size(); ++n)
    {
        const size_t k = n % (size_t) period;
        const double current = line[k];
        const double fed = loopGain * ((1.0 - lossFilter) * current + lossFilter * previous);
        previous = current;
        line[k] = fed;
        const double envelope = n < held ? 1.0 : 1.0 - (double) (n - held) / (double) release;
        out[first + n] += current * envelope;
    }
}

// A strum: the strings one after the other, low to high (down) or high to low (up).
void strum (std::vector<Note>& notes, double start, std::initializer_list<double> strings,
            double velocity, double duration, bool down = true, bool palmMuted = false)
{
    const std::vector<double> s (strings);
    const double spread = palmMuted ? 0.006 : 0.011;
    for (size_t i = 0; i < s.size(); ++i)
    {
        const size_t order = down ? i : s.size() - 1 - i;
        const double t = start + spread * (double) order;
        const double v = velocity * (1.0 - 0.04 * (double) ((i * 3) % 4));
        notes.push_back ({ t, s[i], v, duration - (t - start), palmMuted });
    }
}

std::vector<Note> performance()
{
    // Open-string and fretted frequencies (equal temperament, A4 = 440 Hz).
    constexpr double E2 = 82.41, A2 = 110.0, B2 = 123.47, D3 = 146.83, E3 = 164.81, G2 = 98.0, G3 = 196.0,
                     B3 = 246.94, A3 = 220.0, C4 = 261.63, D4 = 293.66, E4 = 329.63, G4 = 392.0, A4 = 440.0;
    std::vector<Note> notes;

    // A ringing power chord, then eight palm-muted chugs at 140 beats per minute.
    strum (notes, 0.0, { E2, B2, E3 }, 1.0, 1.25);
    const double eighth = 60.0 / 140.0 / 2.0;
    for (int i = 0; i < 8; ++i)
        strum (notes, 1.3 + eighth * i, { E2, B2 }, i % 2 == 0 ? 0.95 : 0.8, eighth * 0.9, true, true);

    // An open G major chord, down and up.
    strum (notes, 3.1, { G2, B2, D3, G3, B3, G4 }, 0.9, 1.0);
    strum (notes, 4.1, { G2, B2, D3, G3, B3, G4 }, 0.7, 1.0, false);

    // A pentatonic phrase, the last note held.
    const double phrase[] = { A3, C4, D4, E4, G4, E4, D4, A4 };
    for (int i = 0; i < 8; ++i)
        notes.push_back ({ 5.2 + 0.25 * i, phrase[i], 0.8, i == 7 ? 1.2 : 0.24, false });

    // An A minor chord left to ring out.
    strum (notes, 7.6, { A2, E3, A3, C4, E4 }, 0.85, 2.4);
    return notes;
}
} // namespace

std::vector<float> GuitarSignal::render (double sampleRate)
{
    const auto leadIn = (size_t) std::lround (leadInSeconds * sampleRate);
    const auto length = (size_t) std::lround (performanceSeconds * sampleRate);
    std::vector<double> strings (length, 0.0);
    std::uint64_t seed = 1;
    for (const auto& note : performance())
        pluck (strings, sampleRate, note, seed++);

    // Pickup resonance and the cable's treble loss, then a gentle low cut.
    auto pickup = Biquad::lowPass (sampleRate, 4200.0, 1.6);
    auto lowCut = Biquad::highPass (sampleRate, 60.0, 0.707);
    double peak = 0.0;
    for (auto& s : strings)
    {
        s = lowCut.process (pickup.process (s));
        peak = std::max (peak, std::abs (s));
    }

    std::vector<float> out (leadIn + length, 0.0f);
    const double scale = peak > 0.0 ? peakLevel / peak : 0.0;
    for (size_t i = 0; i < length; ++i)
        out[leadIn + i] = (float) (strings[i] * scale);
    return out;
}

} // namespace factory_presets
