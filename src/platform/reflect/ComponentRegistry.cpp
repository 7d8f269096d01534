/*
 * Holds the one shared registry, created on first use, and builds components by looking up their
 * factory.
 */
#include "platform/reflect/ComponentRegistry.h"

#include "platform/core/Component.h"

namespace qv {

ComponentRegistry& ComponentRegistry::instance() {
    static ComponentRegistry registry;
    return registry;
}

// An unknown name gives null, so callers must check the result.
std::unique_ptr<Component> ComponentRegistry::Create(const std::string& typeName) const {
    auto it = factories_.find(typeName);
    return it == factories_.end() ? nullptr : it->second();
}

std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> out;
    for (auto& [name, f] : factories_) {
        out.push_back(name);
    }
    return out;
}

} // namespace qv
