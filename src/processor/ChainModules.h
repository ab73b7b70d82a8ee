#pragma once

// The modules of the signal chain, declared once, in chain order (`ChainModules` at the
// end). The processor holds one; preparing, applying all parameters, dispatching and
// finding the selected model all walk it, and so does the modules' contract test.
// Adding a module: see docs/adding-a-module.md.

#include <type_traits>

#include "amps/LurioModels.h"
#include "effects/NewAmpIRLoader.h"
#include "effects/NewAmpLimiter.h"
#include "effects/OldLurioHesperoneCabinet.h"
#include "effects/OldNoiseGate.h"
#include "effects/Stomps.h"
#include "processor/ModuleModel.h"
#include "processor/ModuleRole.h"

namespace lurio
{

// One entry of the chain: the module, its role and, in a family, its type index.
template <class Module, ModuleRole Role, int TypeIndex = 0>
struct ChainSlot
{
    static_assert (std::is_base_of_v<ModuleModel, Module>, "the chain holds modules");
    using ModuleType = Module;
    static constexpr ModuleRole role = Role;
    static constexpr int typeIndex = TypeIndex;

    Module module;
};

// The slots as members, first to last: constructed in chain order and destroyed in
// the reverse order.
template <class... Slots>
class ModuleChain;

template <>
class ModuleChain<>
{
public:
    template <class Function>
    void forEachSlot (Function&&)
    {
    }
};

template <class First, class... Rest>
class ModuleChain<First, Rest...>
{
public:
    static constexpr int size = 1 + (int) sizeof...(Rest);

    // The module of a class (each class appears once).
    template <class Module>
    Module& get() noexcept
    {
        if constexpr (std::is_same_v<Module, typename First::ModuleType>)
            return first.module;
        else
            return rest.template get<Module>();
    }

    // f (slot) for every slot in chain order; slot.module is the module, and the slot's
    // type carries its role and type index.
    template <class Function>
    void forEachSlot (Function&& f)
    {
        f (first);
        rest.forEachSlot (f);
    }

    // f (module, role, typeIndex) for every module in chain order.
    template <class Function>
    void forEachModule (Function&& f)
    {
        forEachSlot ([&] (auto& slot) {
            using Slot = std::decay_t<decltype (slot)>;
            f (static_cast<ModuleModel&> (slot.module), Slot::role, Slot::typeIndex);
        });
    }

    // The module of a role with a type index; nullptr when there is none.
    ModuleModel* find (ModuleRole role, int typeIndex) noexcept
    {
        ModuleModel* found = nullptr;
        forEachModule ([&] (ModuleModel& m, ModuleRole r, int t) {
            if (found == nullptr && r == role && t == typeIndex)
                found = &m;
        });
        return found;
    }

private:
    template <class...>
    friend class ModuleChain;

    First first;
    ModuleChain<Rest...> rest;
};

// The chain, in order.
using ChainModules = ModuleChain<ChainSlot<OldNoiseGate, ModuleRole::gate>,
                                 ChainSlot<TSStomp, ModuleRole::stomp, 0>,
                                 ChainSlot<CBStomp, ModuleRole::stomp, 1>,
                                 ChainSlot<OCStomp, ModuleRole::stomp, 2>,
                                 ChainSlot<LurioI, ModuleRole::amp, 0>,
                                 ChainSlot<LurioII, ModuleRole::amp, 1>,
                                 ChainSlot<LurioIII, ModuleRole::amp, 2>,
                                 ChainSlot<OldLurioHesperoneCabinet, ModuleRole::cabinet>,
                                 ChainSlot<NewAmpIRLoader, ModuleRole::irLoader>,
                                 ChainSlot<NewAmpLimiter, ModuleRole::limiter>>;

} // namespace lurio
