#include "ResponseSynth.h"

#include <algorithm>
#include <cmath>

#include "Filters.h"
#include "Random.h"
#include "Voices.h"

namespace cabinet_table
{

namespace
{
constexpr double fs = sampleRate;
constexpr int n = responseLength;

int samplesOf (double ms)
{
    return (int) std::lround (ms * 0.001 * fs);
}

// Adds `gain` times a unit impulse at `delay`, low-passed (one pole) at `hz` when hz > 0.
void addArrival (std::vector<double>& e, int delay, double gain, double hz)
{
    if (delay < 0 || delay >= n)
        return;
    if (hz <= 0.0)
    {
        e[(size_t) delay] += gain;
        return;
    }
    std::vector<double> arrival ((size_t) (n - delay), 0.0);
    arrival[0] = gain;
    onePoleLowpass (arrival, hz, fs);
    for (size_t i = 0; i < arrival.size(); ++i)
        e[(size_t) delay + i] += arrival[i];
}

// Small reflections and diffraction inside the first 0.2 ms: the cone, its dust cap
// and surround at the spot the microphone points at.
void addConeStructure (std::vector<double>& e, int cabinet, const Placement& p)
{
    Random r (mixSeed (tableSeed, 1, (std::uint64_t) cabinet, (std::uint64_t) p.axisPosition));
    const double scale = p.far ? 0.4 : 1.0;
    for (int i = 0; i < 3; ++i)
    {
        const int delay = 3 + (int) (r.uniform() * 16.0);
        const double gain = r.between (0.03, 0.10) * (r.uniform() < 0.5 ? -1.0 : 1.0);
        addArrival (e, delay, gain * scale, 0.0);
    }
}

// At the far spot the other three drivers arrive a little later and darker (seen
// about 17 degrees off their axes); moving along the axis moves toward one of them.
void addOtherDrivers (std::vector<double>& e, const Placement& p)
{
    const double a = p.axis();
    const struct
    {
        double delay;
        double gain;
    } drivers[] = {
        { 11.0 - 3.0 * a, 0.60 }, { 12.0 + 2.0 * a, 0.60 }, { 23.0 - 2.0 * a, 0.50 }
    };
    for (const auto& d : drivers)
    {
        const int delay = (int) std::lround (d.delay);
        std::vector<double> arrival ((size_t) (n - delay), 0.0);
        arrival[0] = d.gain;
        lowpass (2500.0, 0.6, fs).run (arrival);
        for (size_t i = 0; i < arrival.size(); ++i)
            e[(size_t) delay + i] += arrival[i];
    }
}

// Floor and wall reflections of the room. The pattern belongs to the cabinet's
// spot in the room; the microphone's position on the axis shifts it a little.
void addEarlyReflections (std::vector<double>& e, const CabinetVoice& cab, const Placement& p, double level)
{
    const double a = p.axis();
    addArrival (e, samplesOf (cab.floorDelayMs) + (int) std::lround (4.0 * (a - 0.5)), 0.42 * level, 6000.0);

    Random r (mixSeed (tableSeed, 2, cab.roomSeed));
    for (int i = 0; i < 7; ++i)
    {
        const double ms = r.between (3.5, 11.0);
        const double gain = 0.24 * std::sqrt (3.5 / ms) * (r.uniform() < 0.35 ? -1.0 : 1.0);
        const double hz = r.between (2500.0, 6000.0);
        const double drift = r.between (-3.0, 3.0);
        addArrival (e, samplesOf (ms) + (int) std::lround (drift * (a - 0.5) * 2.0), gain * level, hz);
    }
}

// Diffuse tail: noise decaying with a reverberation time of about 0.1 s in the low
// band and 0.05 s in the high band. Mostly common to every spot in front of one
// cabinet, with a little of each spot's own.
void addDiffuseTail (std::vector<double>& e, const CabinetVoice& cab, int microphone, const Placement& p,
                     double level)
{
    const int start = samplesOf (4.0);
    const int rise = samplesOf (3.0);
    const int length = n - start;

    Random common (mixSeed (tableSeed, 3, cab.roomSeed));
    Random own (mixSeed (tableSeed, 4, cab.roomSeed,
                         (std::uint64_t) (p.axisPosition + 3 * (int) p.far + 6 * (int) p.angled + 12 * microphone)));
    std::vector<double> noise ((size_t) length);
    for (double& v : noise)
        v = 0.9 * common.bipolar() + 0.3 * own.bipolar();

    std::vector<double> low = noise;
    onePoleLowpass (low, 1500.0, fs);

    const double lowTau = 0.10 * fs / std::log (1000.0);
    const double highTau = 0.05 * fs / std::log (1000.0);
    for (int i = 0; i < length; ++i)
    {
        const double high = noise[(size_t) i] - low[(size_t) i];
        const double envelopeRise = i < rise ? 0.5 - 0.5 * std::cos (pi * i / rise) : 1.0;
        const double v = low[(size_t) i] * std::exp (-i / lowTau) + high * std::exp (-i / highTau);
        e[(size_t) (start + i)] += level * envelopeRise * v;
    }
}

FilterChain cabinetFilters (const CabinetVoice& cab, const Placement& p)
{
    const double a = p.axis();
    FilterChain chain;
    chain.add (highpass (22.0, 0.7, fs)); // below anything a guitar cabinet moves
    chain.add (highpass (cab.lowCutHz, 0.707, fs));
    chain.add (peaking (cab.resonance.hz, cab.resonance.q, cab.resonance.db, fs));
    for (const auto& b : cab.body)
        chain.add (peaking (b.hz, b.q, b.db, fs));

    // Toward the cone edge: a little more low-mid, less and lower break-up, earlier
    // roll-off. From the far spot the cone is seen almost whole, so much less so.
    chain.add (peaking (280.0, 0.9, (p.far ? 0.8 : 2.5) * a, fs));
    const double breakUpGain = p.far ? 1.0 - 0.2 * a : 1.0 - 0.55 * a;
    const double breakUpShift = 1.0 - 0.06 * a;
    for (const auto& b : cab.breakUp)
        chain.add (peaking (b.hz * breakUpShift, b.q, b.db * breakUpGain, fs));
    chain.add (peaking (cab.dip.hz * breakUpShift, cab.dip.q, cab.dip.db, fs));

    const double rollOff = cab.rollOffHz * (p.far ? 1.0 - 0.12 * a : 1.0 - 0.34 * a) * (p.angled ? 0.85 : 1.0);
    chain.addButterworthLowpass (4, rollOff, fs);
    chain.add (lowpass (rollOff * 1.3, 0.55, fs));
    chain.add (lowpass (rollOff * 1.8, 0.7, fs)); // cone mass above the roll-off

    // Far away the bass spreads into the whole room while the treble still leaves
    // the baffle forward only: about 6 dB less low end (the baffle step).
    if (p.far)
        chain.add (lowShelf (250.0, 0.6, -6.0, fs));
    return chain;
}

FilterChain microphoneFilters (const MicrophoneVoice& mic, const Placement& p)
{
    FilterChain chain;
    chain.add (highpass (mic.lowCutHz, mic.lowCutQ, fs));
    for (const auto& b : mic.presence)
        if (b.db != 0.0)
            chain.add (peaking (b.hz, b.q, b.db, fs));
    if (mic.darkShelfDb != 0.0)
        chain.add (highShelf (mic.darkShelfHz, 0.6, mic.darkShelfDb, fs));
    chain.add (lowpass (mic.capsuleHz, mic.capsuleQ, fs));
    if (p.angled)
        chain.add (highShelf (2800.0, 0.7, mic.offAxisDb, fs));
    if (! p.far) // pressure-gradient capsules lift the bass close to the source
        chain.add (lowShelf (mic.proximityHz, 0.7, mic.proximityDb * (p.angled ? 0.9 : 1.0), fs));
    chain.addButterworthLowpass (4, 15000.0, fs); // preamp and converter
    return chain;
}
} // namespace

std::vector<double> synthesiseResponse (int cabinet, int microphone, const Placement& placement)
{
    const CabinetVoice& cab = cabinetVoices[cabinet];
    const MicrophoneVoice& mic = microphoneVoices[microphone];

    std::vector<double> e ((size_t) n, 0.0);
    e[0] = 1.0;
    addConeStructure (e, cabinet, placement);
    if (placement.far)
        addOtherDrivers (e, placement);
    // Close to the grille the room is heard only faintly.
    addEarlyReflections (e, cab, placement, placement.far ? 1.0 : 0.05);
    addDiffuseTail (e, cab, microphone, placement, placement.far ? 0.02 : 0.0012);

    cabinetFilters (cab, placement).run (e);
    microphoneFilters (mic, placement).run (e);
    return e;
}

int onsetOf (const std::vector<double>& response, double fraction)
{
    double peak = 0.0;
    for (double v : response)
        peak = std::max (peak, std::abs (v));
    for (size_t i = 0; i < response.size(); ++i)
        if (std::abs (response[i]) >= fraction * peak)
            return (int) i;
    return 0;
}

void finaliseResponse (std::vector<double>& h, int delay, double peak)
{
    const size_t count = h.size();
    if (delay > 0)
    {
        h.insert (h.begin(), (size_t) delay, 0.0);
        h.resize (count);
    }

    // Fade the last 1536 samples to exactly 0 at the end.
    const size_t fade = 1536;
    for (size_t i = 0; i < fade; ++i)
        h[count - fade + i] *= 0.5 + 0.5 * std::cos (pi * (double) (i + 1) / (double) fade);

    // What DC the truncation left is taken out with a smooth bump over the whole
    // response (it only touches the lowest few hertz).
    double sum = 0.0, weightSum = 0.0;
    for (double v : h)
        sum += v;
    std::vector<double> weight (count);
    for (size_t i = 0; i < count; ++i)
        weightSum += weight[i] = 0.5 - 0.5 * std::cos (2.0 * pi * (double) i / (double) count);
    for (size_t i = 0; i < count; ++i)
        h[i] -= sum * weight[i] / weightSum;

    double largest = 0.0;
    for (double v : h)
        if (std::abs (v) > std::abs (largest))
            largest = v;
    // The sign is kept: a response whose largest excursion is negative is a fault
    // that the table checks report, not something to hide by inverting it.
    const double scale = largest != 0.0 ? peak / std::abs (largest) : 0.0;
    for (double& v : h)
        v *= scale;
}

} // namespace cabinet_table
