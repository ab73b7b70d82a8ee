#pragma once

namespace lurio
{

// What a module of the chain is to the processor. The stomps and the amplifiers are
// families: one model of each plays, chosen by a type parameter, and a change of type
// crossfades to the new one.
enum class ModuleRole
{
    gate,
    stomp,
    amp,
    cabinet,
    irLoader,
    limiter
};

constexpr bool isModelFamily (ModuleRole role) noexcept
{
    return role == ModuleRole::stomp || role == ModuleRole::amp;
}

} // namespace lurio
