/*
 * Register stores a factory under T::kTypeName, and Create later runs it by that name. T therefore
 * needs that constant, a default constructor and Component as a base.
 */
#pragma once
// Maps component type names (as scenes spell them) to factories.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qv {

class Component;

class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;

    static ComponentRegistry& instance();

    template <class T> void Register() {
        Add(T::kTypeName, [] { return std::make_unique<T>(); });
    }
    // Adding a name again replaces its earlier factory without notice.
    void Add(const std::string& typeName, Factory f) { factories_[typeName] = std::move(f); }
    bool Has(const std::string& typeName) const { return factories_.count(typeName) != 0; }
    std::unique_ptr<Component> Create(const std::string& typeName) const;
    std::vector<std::string> Names() const;

private:
    std::map<std::string, Factory> factories_;
};

} // namespace qv
