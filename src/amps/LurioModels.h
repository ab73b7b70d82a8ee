#pragma once

// The three amplifier models: one design over three stage families.

#include "amps/LurioModel.h"
#include "amps/dsp/AmpStages.h"

namespace lurio
{

class LurioI : public LurioModel<QvAmpCleanV2, QvAmpLeadV2, QvAmpLeadBoostV2>
{};
class LurioII : public LurioModel<WlxAmpCleanV2, WlxAmpLeadV2, WlxAmpLeadBoostV2>
{};
class LurioIII : public LurioModel<PmzAmpCleanV2, PmzAmpLeadV2, PmzAmpLeadBoostV2>
{};

} // namespace lurio
