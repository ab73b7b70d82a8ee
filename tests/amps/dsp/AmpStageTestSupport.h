#pragma once

// What the amp stage tests share: the nine stages as one type list, and a
// stage set to given knob values, rate and factor, then activated.

#include <gtest/gtest.h>

#include <memory>

#include "amps/dsp/AmpStages.h"

namespace amp_stage_test
{

using AllStages = ::testing::Types<lurio::QvAmpCleanV2, lurio::QvAmpLeadV2, lurio::QvAmpLeadBoostV2,
                                   lurio::WlxAmpCleanV2, lurio::WlxAmpLeadV2, lurio::WlxAmpLeadBoostV2,
                                   lurio::PmzAmpCleanV2, lurio::PmzAmpLeadV2, lurio::PmzAmpLeadBoostV2>;

struct Knobs
{
    float gain = 0.6f, low = 0.3f, mid = 0.7f, high = 0.55f, master = 0.45f;
};

template <class Stage>
void applyKnobs (Stage& s, const Knobs& k)
{
    s.setGain (k.gain);
    s.setLow (k.low);
    s.setMid (k.mid);
    s.setHigh (k.high);
    s.setMaster (k.master);
}

template <class Stage>
std::unique_ptr<Stage> activeStage (float fs, int factor, const Knobs& k = {})
{
    auto s = std::make_unique<Stage>();
    applyKnobs (*s, k);
    s->setFactorIndex (factor);
    s->setSampleRate (fs);
    s->activate();
    return s;
}

} // namespace amp_stage_test
