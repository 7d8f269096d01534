#pragma once
// dynamic_cast from a component to one of its classes or interfaces, remembering where that
// class sits in each concrete component class. Lookups run over every component of many objects
// every frame, and a failing dynamic_cast walks the whole class tree comparing type names.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>

namespace qv {

template <class T, class C> T* ComponentCast(C* c) {
    if constexpr (std::is_base_of_v<T, C>) {
        return c;
    } else {
        if (!c) {
            return nullptr;
        }
        // Offset of the T part from the component part, per concrete class; kNone if not a T.
        // The class tree never changes while the program runs, so the answers never go stale.
        constexpr std::ptrdiff_t kNone = PTRDIFF_MIN;
        static thread_local std::unordered_map<const std::type_info*, std::ptrdiff_t> offsets;
        const std::type_info* type = &typeid(*c);
        auto it = offsets.find(type);
        if (it == offsets.end()) {
            T* t = dynamic_cast<T*>(c);
            const std::ptrdiff_t offset = t ? reinterpret_cast<const volatile char*>(t) -
                                                  reinterpret_cast<const volatile char*>(c)
                                            : kNone;
            it = offsets.emplace(type, offset).first;
        }
        if (it->second == kNone) {
            return nullptr;
        }
        using Byte = std::conditional_t<std::is_const_v<C>, const char, char>;
        return reinterpret_cast<T*>(reinterpret_cast<Byte*>(c) + it->second);
    }
}

} // namespace qv
