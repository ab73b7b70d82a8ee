#pragma once

// The circuit networks of the three overdrive pedals, each an analog prototype in s
// built from component values and (except the fixed post-clip filter) one knob.
//
//   network      base          order  knob   pedal
//   TSDrive      ModSZBase3y     3    drive  TS  non-inverting clipping-amp gain stage
//   TSTone       ModSZBase2y     2    tone   TS  tone control (tapered 20k pot)
//   OCDrive      ModSZBase2y     2    drive  OC  non-inverting gain stage
//   OCPostClip   SZBase2s        2    -      OC  fixed shelf after the clipper
//   OCTone       ModSZBase1y     1    tone   OC  tone control (10k pot)
//   CBDrive1     ModSZBase2y     2    drive  CB  first gain stage (drive raises R)
//   CBDrive2     ModSZBase2y     2    drive  CB  inverting band-pass (drive lowers R2)
//   CBTone       ModSZBase2y     2    tone   CB  tone control (tapered 10k pot + 100R)
//
// The setters only store the knob; update() designs at the network's own sample rate
// (set it to the rate the network runs at, the oversampled one inside a stomp) and the
// owner's next commitCoefficients() ramps the new response in (the first design after
// prepare() sounds at once). prototype() gives the analog polynomials in ascending
// powers of s; the terms are evaluated left to right as written, and the products
// with the knob marked "single precision" are formed in 32-bit floats, because the
// pedals' sound is defined by exactly these numbers.

#include "dsp/ModSZBase.h"
#include "dsp/SZBase.h"

namespace lurio
{

// Audio taper of the tone pots, in single precision: linear up to 0.6 of the travel
// (reaching 0.9 there), logarithmic above, 1 at full travel.
float toneTaper (float t) noexcept;

template <class FilterBase>
class DriveKnobNetwork : public FilterBase
{
public:
    void setDrive (float value) noexcept { drive = value; }
    float getDrive() const noexcept { return drive; }

protected:
    float drive = 0.5f;
};

template <class FilterBase>
class ToneKnobNetwork : public FilterBase
{
public:
    void setTone (float value) noexcept { tone = value; }
    float getTone() const noexcept { return tone; }

protected:
    float tone = 0.5f;
};

// Rt = drive * 500k + 51k in the feedback leg with 51 pF across it; 10k/1u input
// coupling; 4.7k + 47n to ground.
class TSDrive final : public DriveKnobNetwork<ModSZBase3y>
{
public:
    TSDrive() { prepare(); }
    void update() override;
    static void prototype (float drive, double* den, double* num) noexcept;
};

// 20k tone pot split by the taper, with 1k, 10k, 220R and 220n.
class TSTone final : public ToneKnobNetwork<ModSZBase2y>
{
public:
    TSTone() { prepare(); }
    void update() override;
    static void prototype (float tone, double* den, double* num) noexcept;
};

// Rd = drive * 1M + 18k with 220 pF across it; 2.2k + 68n to ground.
class OCDrive final : public DriveKnobNetwork<ModSZBase2y>
{
public:
    OCDrive() { prepare(); }
    void update() override;
    static void prototype (float drive, double* den, double* num) noexcept;
};

// Fixed network after the OC clipper; its designs switch at once.
class OCPostClip final : public SZBase2s
{
public:
    OCPostClip()
    {
        clearState();
        initialise();
    }
    void update() override;
    static void prototype (double* den, double* num) noexcept;
};

// Rt = tone * 10k against 22k, 1.034n and 1.551n.
class OCTone final : public ToneKnobNetwork<ModSZBase1y>
{
public:
    OCTone() { prepare(); }
    void update() override;
    static void prototype (float tone, double* den, double* num) noexcept;
};

// R = drive * 100k with 100 pF across it; 1k + 220n to ground. Unity at drive 0.
class CBDrive1 final : public DriveKnobNetwork<ModSZBase2y>
{
public:
    CBDrive1() { prepare(); }
    void update() override;
    static void prototype (float drive, double* den, double* num) noexcept;
};

// R2 = (1 - drive) * 100k in the input leg (1k, 1u, 100n), 100k || 1n feedback.
class CBDrive2 final : public DriveKnobNetwork<ModSZBase2y>
{
public:
    CBDrive2() { prepare(); }
    void update() override;
    static void prototype (float drive, double* den, double* num) noexcept;
};

// The CB drive: CBDrive1 then CBDrive2 in series on one knob. Every operation goes to
// both halves, first half first.
class CBDrive final : public ModuleBase
{
public:
    CBDrive()
    {
        first.prepare();
        second.prepare();
    }

    void setSampleRate (float hz) override
    {
        ModuleBase::setSampleRate (hz);
        first.setSampleRate (hz);
        second.setSampleRate (hz);
    }

    void prepare() override
    {
        first.prepare();
        second.prepare();
    }

    void clearState() override
    {
        first.clearState();
        second.clearState();
    }

    void initialise() override
    {
        first.initialise();
        second.initialise();
    }

    void update() override
    {
        first.update();
        second.update();
    }

    void commitCoefficients() noexcept
    {
        first.commitCoefficients();
        second.commitCoefficients();
    }

    void setDrive (float value) noexcept
    {
        first.setDrive (value);
        second.setDrive (value);
    }

    float getDrive() const noexcept { return first.getDrive(); }

    void processMono (double* sample) noexcept
    {
        first.processMono (sample);
        second.processMono (sample);
    }

    void processStereo (double* left, double* right) noexcept
    {
        first.processStereo (left, right);
        second.processStereo (left, right);
    }

    CBDrive1 first;
    CBDrive2 second;
};

// Tapered 10k pot plus 100R against 39n, 22n, 10k and 4.7k.
class CBTone final : public ToneKnobNetwork<ModSZBase2y>
{
public:
    CBTone() { prepare(); }
    void update() override;
    static void prototype (float tone, double* den, double* num) noexcept;
};

} // namespace lurio
