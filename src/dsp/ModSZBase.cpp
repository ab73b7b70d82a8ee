/*
 * Compiles the filter templates once, for exactly the orders and ramp kinds the header declares
 * extern, so including files use these definitions rather than instantiating their own.
 */
#include "dsp/ModSZBase.h"

namespace lurio
{

template class ModSZBase<1, SZRamp::interpolated>;
template class ModSZBase<2, SZRamp::interpolated>;
template class ModSZBase<3, SZRamp::interpolated>;
template class ModSZBase<5, SZRamp::interpolated>;
template class ModSZBase<3, SZRamp::accumulated>;
template class ModSZBase<5, SZRamp::accumulated>;
template class ModSZBaseTII<1, SZRamp::interpolated>;
template class ModSZBaseTII<2, SZRamp::interpolated>;
template class ModSZBaseTII<3, SZRamp::interpolated>;
template class ModSZBaseTII<5, SZRamp::interpolated>;

} // namespace lurio
