#pragma once
// Reflection of a field that holds a shared asset (sprite, texture, font) authored by name:
// writers put the asset's name, readers load it by name and report a name that loads nothing
// as a bad field.
#include "platform/reflect/FieldVisitor.h"

#include <memory>
#include <string>

namespace qv {

// nameOf(const T&) gives an asset's name; load(name, &error) gives the asset or null.
template <class T, class NameOf, class Load>
void VisitAssetByName(FieldVisitor& v, const char* name, std::shared_ptr<T>& asset, NameOf nameOf,
                      Load load) {
    std::string ref = asset ? std::string(nameOf(*asset)) : std::string();
    v.Value(name, ref);
    if (!v.reading() || (asset && nameOf(*asset) == ref)) {
        return;
    }
    if (ref.empty()) {
        asset = nullptr;
        return;
    }
    std::string error;
    if (auto loaded = load(ref, &error)) {
        asset = loaded;
    } else {
        v.Reject(name ? name : "", error);
    }
}

} // namespace qv
