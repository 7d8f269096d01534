/*
 * Reads component fields from JSON and writes them back, both driven by the same visitor calls.
 * Each side keeps a stack whose top is the object or array being visited; a Begin call that
 * returns true pushes onto it and the matching End call pops. The reader finds every value through
 * Take, which also builds the path used in messages. Bad values are gathered in errors_ instead of
 * stopping the read, and the field then keeps the value it had.
 */
#include "platform/reflect/JsonFields.h"

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

#include <cmath>

namespace qv {

using nlohmann::json;

// The root frame keeps a pointer to fields, so that JSON must outlive the reader.
JsonFieldReader::JsonFieldReader(const json& fields, Resolver resolver,
                                 std::set<std::string> ignoredKeys)
    : resolver_(std::move(resolver)), ignored_(std::move(ignoredKeys)) {
    stack_.push_back({&fields, "", false});
}

void JsonFieldReader::Fail(const std::string& path, const std::string& why) {
    errors_.push_back("field '" + path + "': " + why);
}

void JsonFieldReader::Reject(const char* name, const std::string& why) {
    const Frame& f = stack_.back();
    // Take has already moved next past the element, hence the step back: after reading element 2,
    // next is 3 and the message says [2].
    if (f.isArray || !name) {
        // The element just read, by its index.
        Fail(f.path + "[" + std::to_string(f.next > 0 ? f.next - 1 : 0) + "]", why);
        return;
    }
    Fail(f.path.empty() ? std::string(name) : f.path + "." + name, why);
}

// Returns null when the value is absent, yet fills path in either case. Paths grow by frame: a
// field name inside element 2 of items becomes items[2].name.
const json* JsonFieldReader::Take(const char* name, std::string& path) {
    Frame& f = stack_.back();
    if (f.isArray) {
        // Array elements are taken in turn and their name is ignored, so each visit must take
        // exactly one value to stay in step.
        const size_t i = f.next++;
        path = f.path + "[" + std::to_string(i) + "]";
        return i < f.node->size() ? &(*f.node)[i] : nullptr;
    }
    path = f.path.empty() ? std::string(name) : f.path + "." + name;
    // Noted before the lookup, so that seen holds every name the component asked for and
    // CheckUnknown can report the rest, such as misspelt keys.
    f.seen.insert(name);
    if (!f.node->is_object()) {
        return nullptr;
    }
    auto it = f.node->find(name);
    return it == f.node->end() ? nullptr : &*it;
}

void JsonFieldReader::CheckUnknown() {
    Frame& f = stack_.back();
    if (!f.node->is_object()) {
        return;
    }
    for (auto it = f.node->begin(); it != f.node->end(); ++it) {
        // Ignored keys count at the root alone; the same key inside a nested record is reported.
        if (!f.seen.count(it.key()) && !(stack_.size() == 1 && ignored_.count(it.key()))) {
            Fail(f.path.empty() ? it.key() : f.path + "." + it.key(), "unknown field");
        }
    }
}

void JsonFieldReader::Value(const char* name, bool& v) {
    std::string p;
    if (const json* j = Take(name, p)) {
        if (j->is_boolean()) {
            v = j->get<bool>();
        } else {
            Fail(p, "expected true or false");
        }
    }
}

void JsonFieldReader::Value(const char* name, int& v) {
    std::string p;
    if (const json* j = Take(name, p)) {
        // A number written with a fraction or exponent, such as 3.0, is not an integer here and is
        // refused.
        if (j->is_number_integer()) {
            // Unsigned values above the signed range would wrap when read as signed.
            const bool huge = j->is_number_unsigned() && j->get<unsigned long long>() > INT32_MAX;
            const auto x = huge ? 0LL : j->get<long long>();
            if (huge || x < INT32_MIN || x > INT32_MAX) {
                Fail(p, "integer out of range");
            } else {
                v = static_cast<int>(x);
            }
        } else {
            Fail(p, "expected an integer");
        }
    }
}

void JsonFieldReader::Value(const char* name, float& v) {
    std::string p;
    if (const json* j = Take(name, p)) {
        // Whole numbers are accepted too. The finite check catches values a double can hold but a
        // float cannot, such as 1e39.
        if (j->is_number() && std::isfinite(j->get<float>())) {
            v = j->get<float>();
        } else if (j->is_number()) {
            Fail(p, "number out of range");
        } else {
            Fail(p, "expected a number");
        }
    }
}

void JsonFieldReader::Value(const char* name, double& v) {
    std::string p;
    if (const json* j = Take(name, p)) {
        if (j->is_number()) {
            v = j->get<double>();
        } else {
            Fail(p, "expected a number");
        }
    }
}

void JsonFieldReader::Value(const char* name, std::string& v) {
    std::string p;
    if (const json* j = Take(name, p)) {
        if (j->is_string()) {
            v = j->get<std::string>();
        } else {
            Fail(p, "expected a string");
        }
    }
}

// Returns true only when all N numbers are present and finite. On failure out may be partly
// filled, so callers read into a local array and assign afterwards.
template <int N> bool JsonFieldReader::ReadFloats(const char* name, float* out) {
    std::string p;
    const json* j = Take(name, p);
    if (!j) {
        return false;
    }
    if (!j->is_array() || j->size() != N) {
        Fail(p, "expected an array of " + std::to_string(N) + " numbers");
        return false;
    }
    for (int i = 0; i < N; ++i) {
        if (!(*j)[i].is_number()) {
            Fail(p, "expected an array of " + std::to_string(N) + " numbers");
            return false;
        }
    }
    for (int i = 0; i < N; ++i) {
        out[i] = (*j)[i].get<float>();
        if (!std::isfinite(out[i])) {
            Fail(p, "number out of range");
            return false;
        }
    }
    return true;
}

void JsonFieldReader::Value(const char* name, Vec2& v) {
    float f[2];
    if (ReadFloats<2>(name, f)) {
        v = Vec2(f[0], f[1]);
    }
}

void JsonFieldReader::Value(const char* name, Vec3& v) {
    float f[3];
    if (ReadFloats<3>(name, f)) {
        v = Vec3(f[0], f[1], f[2]);
    }
}

void JsonFieldReader::Value(const char* name, Vec4& v) {
    float f[4];
    if (ReadFloats<4>(name, f)) {
        v = Vec4(f[0], f[1], f[2], f[3]);
    }
}

void JsonFieldReader::Value(const char* name, Quat& v) {
    // Authored as Euler angles in degrees.
    float f[3];
    if (ReadFloats<3>(name, f)) {
        v = EulerToQuat(Vec3(f[0], f[1], f[2]));
    }
}

void JsonFieldReader::Value(const char* name, HandleBase& h, const HandleType& type) {
    std::string p;
    const json* j = Take(name, p);
    if (!j) {
        return;
    }
    // An explicit null clears the handle, whereas an absent field leaves it as it was.
    if (j->is_null()) {
        h.Reset();
        return;
    }
    std::string error;
    // The resolver turns the JSON into an object of the handle's type. Without a resolver every
    // reference other than null is reported as an error.
    Object* target = resolver_ ? resolver_(*j, type, error) : nullptr;
    if (!target) {
        Fail(p, error.empty() ? "reference to nothing" : error);
        return;
    }
    h.Reset(target);
}

bool JsonFieldReader::BeginRecord(const char* name) {
    std::string p;
    const json* j = Take(name, p);
    if (!j) {
        return false;
    }
    if (!j->is_object()) {
        Fail(p, "expected an object");
        return false;
    }
    stack_.push_back({j, p, false});
    return true;
}

void JsonFieldReader::EndRecord() {
    // Must run before the pop, since it compares the keys of the top frame with the names seen
    // there.
    CheckUnknown();
    stack_.pop_back();
}

bool JsonFieldReader::BeginArray(const char* name, size_t& size) {
    std::string p;
    const json* j = Take(name, p);
    if (!j) {
        return false;
    }
    if (!j->is_array()) {
        Fail(p, "expected an array");
        return false;
    }
    // The caller learns the length from here and resizes its vector to it before visiting the
    // elements.
    size = j->size();
    stack_.push_back({j, p, true});
    return true;
}

void JsonFieldReader::EndArray() {
    // No check for unknown fields is needed, as array elements have no keys.
    stack_.pop_back();
}

JsonFieldWriter::JsonFieldWriter(RefWriter refWriter) : refWriter_(std::move(refWriter)) {
    stack_.push_back(&root_);
}

// Inside an array the name is ignored and may be null; inside an object it is the key, and writing
// it twice keeps the later value.
void JsonFieldWriter::Put(const char* name, json v) {
    json* top = stack_.back();
    if (top->is_array()) {
        top->push_back(std::move(v));
    } else {
        (*top)[name] = std::move(v);
    }
}

void JsonFieldWriter::Value(const char* name, Quat& v) {
    // Written as Euler angles, the same three-number form the reader takes for a Quat.
    const Vec3 e = QuatToEuler(v);
    Put(name, json{e.x, e.y, e.z});
}

void JsonFieldWriter::Value(const char* name, HandleBase& h, const HandleType&) {
    Object* o = h.raw();
    // A supplied refWriter_ is called for empty handles too, so it must cope with null.
    if (refWriter_) {
        Put(name, refWriter_(o));
    } else {
        Put(name, o ? json(ReferencePath(o)) : json(nullptr));
    }
}

bool JsonFieldWriter::BeginRecord(const char* name) {
    json* top = stack_.back();
    json* slot;
    if (top->is_array()) {
        top->push_back(json::object());
        slot = &top->back();
    } else {
        slot = &((*top)[name] = json::object());
    }
    // The slot points into its parent's storage. It stays valid because the parent gets no new
    // entry until this record is ended and popped.
    stack_.push_back(slot);
    return true;
}

void JsonFieldWriter::EndRecord() {
    stack_.pop_back();
}

bool JsonFieldWriter::BeginArray(const char* name, size_t&) {
    json* top = stack_.back();
    json* slot;
    if (top->is_array()) {
        top->push_back(json::array());
        slot = &top->back();
    } else {
        slot = &((*top)[name] = json::array());
    }
    stack_.push_back(slot);
    return true;
}

void JsonFieldWriter::EndArray() {
    stack_.pop_back();
}

// A component is named by the path of its object, so the result alone does not tell which
// component was meant. Anything else gives its own name, and null gives an empty string.
std::string ReferencePath(Object* target) {
    if (auto* o = dynamic_cast<SceneObject*>(target)) {
        return o->path();
    }
    if (auto* c = dynamic_cast<Component*>(target); c && c->gameObject()) {
        return c->gameObject()->path();
    }
    return target ? target->name() : std::string();
}

} // namespace qv
