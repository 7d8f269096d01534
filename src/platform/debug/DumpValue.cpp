/*
 * Builds dump values whose kind can settle late: a null one becomes an array or an object on its
 * first push_back or operator[].
 */
#include "platform/debug/DumpValue.h"

#include <algorithm>

namespace qv {

DumpValue::DumpValue(std::initializer_list<DumpValue> items) {
    // {{"a", 1}, {"b", 2}} passes and becomes an object; {"a", 1} fails, as its items are not
    // pairs. An empty list passes too.
    const bool isObject = std::all_of(items.begin(), items.end(), [](const DumpValue& v) {
        return v.kind_ == Kind::Array && v.items_.size() == 2 && v.items_[0].kind_ == Kind::String;
    });
    if (isObject) {
        kind_ = Kind::Object;
        for (const DumpValue& pair : items) {
            (*this)[pair.items_[0].string_] = pair.items_[1];
        }
        return;
    }
    kind_ = Kind::Array;
    items_.assign(items.begin(), items.end());
}

// Skips the pair test, so a list of text and value pairs stays an array.
DumpValue DumpValue::array(std::initializer_list<DumpValue> items) {
    DumpValue v;
    v.kind_ = Kind::Array;
    v.items_.assign(items.begin(), items.end());
    return v;
}

DumpValue DumpValue::object() {
    DumpValue v;
    v.kind_ = Kind::Object;
    return v;
}

void DumpValue::push_back(DumpValue v) {
    if (kind_ == Kind::Null) {
        kind_ = Kind::Array;
    }
    items_.push_back(std::move(v));
}

DumpValue& DumpValue::operator[](const std::string& key) {
    if (kind_ == Kind::Null) {
        kind_ = Kind::Object;
    }
    for (Member& m : members_) {
        if (m.first == key) {
            return m.second;
        }
    }
    // Growing the vector can move earlier members, so references from previous calls may end here.
    return members_.emplace_back(key, DumpValue()).second;
}

} // namespace qv
