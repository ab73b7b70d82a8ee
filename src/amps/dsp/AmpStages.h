/*
 * Builds the nine amp stages by instantiating three kernel templates with voicing structs whose
 * static members the kernels read at compile time, then wrapping each kernel in the AmpStage
 * frame. A voicing that derives from another inherits every member it does not redeclare. A
 * redeclared static member or alias hides the base one, so the kernel sees the derived value. A
 * new stage needs a voicing type with the members its kernel reads, plus one AmpStage subclass.
 * Some subclasses also set a name in their constructor.
 */
#pragma once

// The nine amp stages: clean, lead and lead-boost of each amplifier model, as
// one stage frame over three kernel shapes with each model's voicing as data.
//
//   model      clean                lead                 lead-boost
//   LurioI     QvAmpCleanV2         QvAmpLeadV2          QvAmpLeadBoostV2     (one saturator)
//   LurioII    WlxAmpCleanV2        WlxAmpLeadV2         WlxAmpLeadBoostV2    (two saturators)
//   LurioIII   PmzAmpCleanV2        PmzAmpLeadV2         PmzAmpLeadBoostV2    (two saturators)

#include "amps/dsp/AmpStageFrame.h"
#include "amps/dsp/CleanKernel.h"
#include "amps/dsp/FixedNetworks.h"
#include "amps/dsp/FiveOrderToneStacks.h"
#include "amps/dsp/GainNetworks.h"
#include "amps/dsp/OneSaturatorKernel.h"
#include "amps/dsp/ToneStacks.h"
#include "amps/dsp/TwoSaturatorKernel.h"

namespace lurio
{

//==============================================================================
// Clean channels.

struct CleanVoicingBase
{
    //                                                          A    B      C     fb LP   out HP
    static constexpr ShaperFeedbackVoicing shaper { 1.0, 0.125, 12.5, 62.5f, 40.0f };
};

// Takes its shaper from CleanVoicingBase. With roundOutput false, CleanKernel skips the float
// rounding after the master, so this is the only clean stage of the three whose sub-samples stay
// in double.
struct QvCleanVoicing : CleanVoicingBase
{
    using ToneStack = QvCleanLeadTS;
    static constexpr double preGain = 12.5;
    static constexpr bool roundOutput = false;
};

struct WlxCleanVoicing : CleanVoicingBase
{
    using ToneStack = WlxCleanLeadTS;
    static constexpr double preGain = 12.5;
    static constexpr bool roundOutput = true;
};

struct PmzCleanVoicing : CleanVoicingBase
{
    using ToneStack = PmzCleanTS;
    // Scales the tone-stack output before the gain ramp. At 7.5 against 12.5, this clean stage
    // drives its shaper with 0.6 times the pre-gain of the other two.
    static constexpr double preGain = 7.5;
    static constexpr bool roundOutput = true;
};

//==============================================================================
// Lead channels of LurioI: one saturator.

struct QvLeadVoicing
{
    using ToneStack = QvCleanLeadTS;
    static constexpr float inputHighPassHz = 1250.0f;
    static constexpr double saturatorCorner = 10000.0;
    static constexpr double inputGain = 50.0;
    static constexpr double toneGain = 0.25;
    static constexpr double outputGain = 2.0;
    static constexpr float shelfHz = 30.0f;
    static constexpr float shelfQ = 0.5f;
    static constexpr float shelfDb = 10.0f;
    static constexpr ShaperFeedbackVoicing shaper { 1.0, 0.125, 12.5, 125.0f, 40.0f };
};

// Redeclares only the tone stack, the input high-pass corner (950 Hz instead of 1250 Hz, so more
// low end reaches the drive) and the saturator corner (15000 instead of 10000). Gains, shelf and
// shaper come from QvLeadVoicing.
struct QvLeadBoostVoicing : QvLeadVoicing
{
    using ToneStack = QvLeadBoostTS;
    static constexpr float inputHighPassHz = 950.0f;
    static constexpr double saturatorCorner = 15000.0;
};

//==============================================================================
// Lead channels of LurioII and LurioIII: two saturators.

struct WlxLeadVoicing
{
    using GainNetwork = WlxGain;
    using FirstNetwork = WlxAfg1;
    using SecondNetwork = WlxAfg2;
    using ToneStack = WlxCleanLeadTS;
    static constexpr double inputGain = 1.625;
    static constexpr double firstCorner = 5500.0;
    static constexpr double secondGain = 3.125;
    static constexpr double secondCorner = 22000.0;
    // Fields follow the column labels above CleanVoicingBase: A, B, C, feedback low-pass Hz,
    // output high-pass Hz. Only A differs from the clean shaper.
    static constexpr ShaperFeedbackVoicing shaper { 0.20135, 0.125, 12.5, 62.5f, 40.0f };
    static constexpr double outputGain = 2.25;
};

// Keeps the gain network, coupling networks, corners, shaper and gains of WlxLeadVoicing; only the
// tone stack differs.
struct WlxLeadBoostVoicing : WlxLeadVoicing
{
    using ToneStack = WlxLeadBoostTS;
};

struct PmzLeadVoicing
{
    using GainNetwork = PmzGain;
    using FirstNetwork = PmzAfg1;
    using SecondNetwork = PmzAfg2;
    using ToneStack = PmzLeadTS;
    static constexpr double inputGain = 0.5;
    static constexpr double firstCorner = 10000.0;
    static constexpr double secondGain = 1.0;
    static constexpr double secondCorner = 22000.0;
    static constexpr ShaperFeedbackVoicing shaper { 0.25, 0.25, 3.125, 62.5f, 40.0f };
    static constexpr double outputGain = 5.0;
};

struct PmzLeadBoostVoicing : PmzLeadVoicing
{
    using ToneStack = PmzLeadBoostTS;
    // Hides the inherited shaper. Only the feedback low-pass moves, from 62.5 Hz to 1000 Hz.
    static constexpr ShaperFeedbackVoicing shaper { 0.25, 0.25, 3.125, 1000.0f, 40.0f };
};

//==============================================================================

class QvAmpCleanV2 final : public AmpStage<CleanKernel<QvCleanVoicing>>
{
public:
    QvAmpCleanV2() { setName ("QvAmpCleanV2"); }
};

class QvAmpLeadV2 final : public AmpStage<OneSaturatorKernel<QvLeadVoicing>>
{};
class QvAmpLeadBoostV2 final : public AmpStage<OneSaturatorKernel<QvLeadBoostVoicing>>
{};

class WlxAmpCleanV2 final : public AmpStage<CleanKernel<WlxCleanVoicing>>
{};

class WlxAmpLeadV2 final : public AmpStage<TwoSaturatorKernel<WlxLeadVoicing>>
{
public:
    WlxAmpLeadV2() { setName ("WlxAmpLeadV2"); }
};

class WlxAmpLeadBoostV2 final : public AmpStage<TwoSaturatorKernel<WlxLeadBoostVoicing>>
{
public:
    WlxAmpLeadBoostV2() { setName ("WlxAmpLeadBoostV2"); }
};

class PmzAmpCleanV2 final : public AmpStage<CleanKernel<PmzCleanVoicing>>
{};
class PmzAmpLeadV2 final : public AmpStage<TwoSaturatorKernel<PmzLeadVoicing>>
{};
class PmzAmpLeadBoostV2 final : public AmpStage<TwoSaturatorKernel<PmzLeadBoostVoicing>>
{};

} // namespace lurio
