#include "effects/Stomps.h"

namespace lurio
{

template class StompModel<TSCircuit>;
template class StompModel<OCCircuit>;
template class StompModel<CBCircuit>;

} // namespace lurio
