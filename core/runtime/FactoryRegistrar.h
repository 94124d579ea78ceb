#pragma once

#include "core/runtime/ObjectsFactory.h"

namespace Orvik::Runtime
{

// Registers class C in the process-wide registry when the library loads: once under its own class id as
// both ids and, when I is not C, once more under its class id and the interface id of I. Place one static
// registrar beside each creatable class, in the source file of the class:
//     const Orvik::Runtime::TFactoryRegistrar<CConstant, IConstant> s_constantRegistrar;
// Each (class, interface) pair is registered at most once however many registrars name it; its factory
// is a function-local static that lives until unload. The source file must be linked into the program
// even when nothing else references it (whole-archive or object-library link).
template <class C, class I = C> class TFactoryRegistrar
{
public:
    TFactoryRegistrar()
    {
        RegisterPair<C>();
        if constexpr (!std::is_same_v<C, I>)
            RegisterPair<I>();
    }

private:
    template <class J> static void RegisterPair()
    {
        static TObjectFactory<C, J> factory;
        static const bool registered = RegisterFactory(TObjectFactory<C, J>::GetClassIdText(),
                                                       TObjectFactory<C, J>::GetInterfaceIdText(), &factory);
        static_cast<void>(registered);
    }
};

} // namespace Orvik::Runtime
