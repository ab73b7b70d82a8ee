#pragma once

// The three overdrive pedals of the chain (fxType 0, 1, 2 select TS, CB and OC). They
// share the frame of StompModel and differ only in their circuit (effects/dsp/
// StompCircuits.h) and their name.

#include "effects/StompModel.h"

namespace lurio
{

class TSStomp : public StompModel<TSCircuit>
{
public:
    TSStomp() : StompModel ("TSStomp") {}
};

class OCStomp : public StompModel<OCCircuit>
{
public:
    OCStomp() : StompModel ("OCStomp") {}
};

class CBStomp : public StompModel<CBCircuit>
{
public:
    CBStomp() : StompModel ("CBStomp") {}
};

extern template class StompModel<TSCircuit>;
extern template class StompModel<OCCircuit>;
extern template class StompModel<CBCircuit>;

} // namespace lurio
