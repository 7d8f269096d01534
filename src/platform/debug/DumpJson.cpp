/*
 * Copies a dump value into a JSON tree by recursing through arrays and objects, with each scalar
 * kind read from its own accessor.
 */
#include "platform/debug/DumpJson.h"

namespace qv {

nlohmann::json ToJson(const DumpValue& v) {
    switch (v.kind()) {
    case DumpValue::Kind::Null:
        return nullptr;
    case DumpValue::Kind::Bool:
        return v.boolean();
    case DumpValue::Kind::Int:
        return v.integer();
    case DumpValue::Kind::Unsigned:
        return v.whole();
    case DumpValue::Kind::Float:
        return v.number();
    case DumpValue::Kind::String:
        return v.text();
    case DumpValue::Kind::Array: {
        // Made an array explicitly so that an empty one comes out as [] and not null; objects do
        // the same for {}.
        nlohmann::json out = nlohmann::json::array();
        for (const DumpValue& item : v.items()) {
            out.push_back(ToJson(item));
        }
        return out;
    }
    case DumpValue::Kind::Object: {
        nlohmann::json out = nlohmann::json::object();
        for (const auto& [key, value] : v.members()) {
            out[key] = ToJson(value);
        }
        return out;
    }
    }
    return nullptr;
}

} // namespace qv
