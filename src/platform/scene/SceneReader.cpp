/*
 * Builds object trees from JSON descriptions in two passes and collects faults as messages instead
 * of stopping at the first. Build creates an object, places it, attaches its components and
 * recurses into children, handing a description with a "template" to BuildInstance; component
 * fields are only queued in pending_. ApplyFields must run once the whole tree is built: it sets
 * the queued fields, and Resolve turns references into objects that exist by then. Callers then
 * test ok() and call Report to log the messages.
 */
#include "platform/scene/SceneReader.h"

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/reflect/ComponentRegistry.h"
#include "platform/reflect/JsonFields.h"
#include "platform/scene/TemplateLibrary.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

namespace qv {

using nlohmann::json;

// One component's fields waiting for ApplyFields. fields is a copy, so the description need not
// outlive the build; refBase is the object from which paths resolve first, or null.
struct SceneReader::Pending {
    Component* component;
    json fields;
    SceneObject* refBase;
    std::string where;
    std::string objPath;
};

namespace {

// Template instances count as well as children, so a template that holds itself can't recurse
// without end. Depth 64 still passes, 65 does not.
constexpr int kMaxDepth = 64;

// Leaves out untouched unless all three numbers are good; [1, 2] and [1, 2, "3"] both fail.
bool ReadVec3(const json& j, Vec3& out) {
    if (!j.is_array() || j.size() != 3) {
        return false;
    }
    float f[3];
    for (size_t i = 0; i < 3; ++i) {
        if (!j[i].is_number()) {
            return false;
        }
        f[i] = j[i].get<float>();
        if (!std::isfinite(f[i])) {
            return false; // beyond what a float holds
        }
    }
    out = Vec3(f[0], f[1], f[2]);
    return true;
}

// Name of an object description for messages, whatever its "name" holds.
std::string DescName(const json& desc) {
    auto n = desc.find("name");
    return n != desc.end() && n->is_string() ? n->get<std::string>() : std::string();
}

} // namespace

SceneReader::SceneReader(Scene& scene) : scene_(scene) {}
// Defaulted here because destroying pending_ needs the full definition of Pending above.
SceneReader::~SceneReader() = default;

void SceneReader::Report() const {
    for (auto& e : errors_) {
        Log::Error(e);
    }
}

void SceneReader::Error(const std::string& where, const std::string& objPath,
                        const std::string& why) {
    std::string msg = where;
    if (!objPath.empty()) {
        msg += ": object '" + objPath + "'";
    }
    errors_.push_back(msg + ": " + why);
}

// Records which new object stands for an id in the description, so that Resolve can turn a "$id"
// into it. A missing id is fine; a repeated one replaces the earlier target.
bool SceneReader::ReadId(const json& desc, const char* key, Object* target,
                         const std::string& where, const std::string& objPath) {
    auto id = desc.find(key);
    if (id == desc.end()) {
        return true;
    }
    if (!id->is_number_integer()) {
        Error(where, objPath, std::string("field '") + key + "': expected an integer");
        return false;
    }
    byOldId[id->get<long long>()] = target;
    return true;
}

// Sets only what the description names. BuildInstance relies on this: the root already has the
// template's values, and keys absent from the instance leave them alone. A bad value is reported
// and the object keeps what it had.
bool SceneReader::ReadTransform(SceneObject* o, const json& desc, const std::string& where) {
    bool good = true;
    Vec3 v;
    auto field = [&](const char* key, auto apply) {
        if (auto it = desc.find(key); it != desc.end()) {
            if (ReadVec3(*it, v)) {
                apply(v);
            } else {
                Error(where, o->path(),
                      std::string("field '") + key + "': expected an array of 3 numbers");
                good = false;
            }
        }
    };
    field("position", [&](Vec3 p) { o->transform().SetLocalPosition(p); });
    field("rotation", [&](Vec3 e) { o->transform().SetLocalEulerAngles(e); });
    field("scale", [&](Vec3 s) { o->transform().SetLocalScale(s); });
    if (auto it = desc.find("active"); it != desc.end()) {
        if (it->is_boolean()) {
            o->SetActive(it->get<bool>());
        } else {
            Error(where, o->path(), "field 'active': expected true or false");
        }
    }
    if (auto it = desc.find("layer"); it != desc.end()) {
        // Compared as long long before the narrowing to int: 4294967296 could otherwise turn into
        // 0 and pass.
        if (it->is_number_integer() && it->get<long long>() >= 0 && it->get<long long>() < 32) {
            o->layer = it->get<int>();
        } else {
            Error(where, o->path(), "field 'layer': expected an integer from 0 to 31");
        }
    }
    if (auto it = desc.find("tag"); it != desc.end()) {
        if (it->is_string()) {
            o->tag = it->get<std::string>();
        } else {
            Error(where, o->path(), "field 'tag': expected a string");
        }
    }
    return good;
}

// An instance may carry "template" and "set" but not "$oid"; for a plain object it is the reverse.
// An unknown key is reported and the build goes on.
void SceneReader::CheckKnownFields(const json& desc, SceneObject* o, const std::string& where,
                                   bool instance) {
    static const std::set<std::string> plain = {"name",     "active",   "layer", "tag",
                                                "position", "rotation", "scale", "components",
                                                "children", "$oid"};
    static const std::set<std::string> placed = {"template",   "name",     "active",   "layer",
                                                 "tag",        "position", "rotation", "scale",
                                                 "components", "set",      "children"};
    const auto& known = instance ? placed : plain;
    for (auto it = desc.begin(); it != desc.end(); ++it) {
        if (!known.count(it.key())) {
            Error(where, o->path(), "unknown field '" + it.key() + "'");
        }
    }
}

// Attaches the components but leaves their fields to ApplyFields, because a field may refer to an
// object not built yet. A bad entry is reported and skipped, so those after it are still checked.
void SceneReader::AddComponents(SceneObject* o, const json& list, SceneObject* refBase,
                                const std::string& where) {
    if (!list.is_array()) {
        Error(where, o->path(), "field 'components': expected an array");
        return;
    }
    for (auto& c : list) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
            Error(where, o->path(), "component without a 'type'");
            continue;
        }
        const std::string type = c["type"].get<std::string>();
        auto comp = ComponentRegistry::instance().Create(type);
        if (!comp) {
            Error(where, o->path(), "unknown component '" + type + "'");
            continue;
        }
        if (auto e = c.find("enabled"); e != c.end()) {
            if (e->is_boolean()) {
                // Set before AttachComponent, so a disabled component is already disabled when it
                // joins the object.
                comp->SetEnabled(e->get<bool>());
            } else {
                Error(where, o->path(),
                      "component '" + type + "': field 'enabled': expected true or false");
            }
        }
        Component* raw = o->AttachComponent(std::move(comp));
        ReadId(c, "$cid", raw, where, o->path());
        // The whole entry is queued; ApplyFields names type, enabled and $cid to its reader as
        // keys that are not the component's own fields.
        pending_.push_back({raw, c, refBase, where, o->path()});
    }
}

// Queues the override values behind the template's own, which are in pending_ by now. ApplyFields
// goes through them in order, so a template value of 3 is set first and an override of 5 replaces
// it.
void SceneReader::ApplyOverrides(SceneObject* root, const json& set, SceneObject* refBase,
                                 const std::string& where) {
    if (!set.is_object()) {
        Error(where, root->path(), "field 'set': expected an object");
        return;
    }
    for (auto it = set.begin(); it != set.end(); ++it) {
        Transform* target = root->transform().Find(it.key());
        if (!target) {
            Error(where, root->path(), "set: no child '" + it.key() + "'");
            continue;
        }
        if (!it->is_object()) {
            Error(where, target->gameObject()->path(), "set: expected an object");
            continue;
        }
        for (auto ct = it->begin(); ct != it->end(); ++ct) {
            Component* found = nullptr;
            // The first component of the type is taken, so "set" can't reach a second one of the
            // same type.
            for (auto& comp : target->gameObject()->components()) {
                if (comp->typeName() == ct.key()) {
                    found = comp.get();
                    break;
                }
            }
            if (!found) {
                Error(where, target->gameObject()->path(), "set: no component '" + ct.key() + "'");
                continue;
            }
            pending_.push_back({found, *ct, refBase, where, target->gameObject()->path()});
        }
    }
}

void SceneReader::BuildChildren(const json& desc, SceneObject* o, SceneObject* refBase,
                                const std::string& where, int depth) {
    auto c = desc.find("children");
    if (c == desc.end()) {
        return;
    }
    if (!c->is_array()) {
        Error(where, o->path(), "field 'children': expected an array");
        return;
    }
    for (auto& child : *c) {
        Build(child, &o->transform(), refBase, where, depth + 1);
    }
}

// Builds the template's tree, then lays the instance's own parts over it. The order counts: added
// components come before "set", which can therefore override them, while the instance's own
// children come after it and are out of its reach.
SceneObject* SceneReader::BuildInstance(const json& desc, Transform* parent, SceneObject* refBase,
                                        const std::string& where, int depth) {
    const json& t = desc["template"];
    if (!t.is_string()) {
        Error(where, DescName(desc), "field 'template': expected a string");
        return nullptr;
    }
    const std::string tname = t.get<std::string>();
    std::string err;
    const json* tpl = TemplateLibrary::Find(tname, err);
    if (!tpl) {
        Error(where, DescName(desc), err);
        return nullptr;
    }
    // Built inactive so that the overrides are in place before anything wakes.
    const std::string twhere = "template '" + tname + "'";
    // The null refBase makes the template's root the base for the template's own references. The
    // instance's parts below keep the caller's refBase, since their paths belong to the outer
    // description.
    SceneObject* root = Build((*tpl)["root"], parent, nullptr, twhere, depth + 1);
    if (!root) {
        return nullptr;
    }
    if (auto n = desc.find("name"); n != desc.end()) {
        if (n->is_string()) {
            root->SetName(n->get<std::string>());
        } else {
            Error(where, root->path(), "field 'name': expected a string");
        }
    }
    CheckKnownFields(desc, root, where, true);
    ReadTransform(root, desc, where);
    if (auto c = desc.find("components"); c != desc.end()) {
        AddComponents(root, *c, refBase, where);
    }
    if (auto s = desc.find("set"); s != desc.end()) {
        ApplyOverrides(root, *s, refBase, where);
    }
    BuildChildren(desc, root, refBase, where, depth);
    return root;
}

// Returns null, with an error recorded, when no object can be made, as for a missing name or too
// deep a nesting. After lesser faults, such as a '/' in the name, the tree is still built so that
// one run finds more of them.
SceneObject* SceneReader::Build(const json& desc, Transform* parent, SceneObject* refBase,
                                const std::string& where, int depth) {
    const std::string parentPath = parent ? parent->gameObject()->path() : "";
    if (depth > kMaxDepth) {
        Error(where, parentPath, "objects nested too deeply");
        return nullptr;
    }
    if (!desc.is_object()) {
        Error(where, parentPath, "expected an object");
        return nullptr;
    }
    if (desc.contains("template")) {
        return BuildInstance(desc, parent, refBase, where, depth);
    }
    auto n = desc.find("name");
    if (n == desc.end() || !n->is_string()) {
        Error(where, parent ? parentPath + "/?" : "?", "field 'name': expected a string");
        return nullptr;
    }
    const std::string name = n->get<std::string>();
    if (name.find('/') != std::string::npos) {
        Error(where, name, "field 'name': must not contain '/'");
    }
    SceneObject* o = scene_.CreateObject(name, parent);
    ReadId(desc, "$oid", o, where, o->path());
    // References in a template resolve from its root.
    SceneObject* base = refBase ? refBase : (where.rfind("template", 0) == 0 ? o : nullptr);
    ReadTransform(o, desc, where);
    CheckKnownFields(desc, o, where, false);
    if (auto c = desc.find("components"); c != desc.end()) {
        AddComponents(o, *c, base, where);
    }
    BuildChildren(desc, o, base, where, depth);
    return o;
}

// Turns a JSON reference into what the field's type accepts: an object with "$id" is looked up by
// number, a string is an object path. A null result with error set is a fault; an id without a
// target gives null and leaves error alone.
Object* SceneReader::Resolve(const json& ref, const HandleType& type, SceneObject* base,
                             std::string& error) {
    if (ref.is_object() && ref.contains("$id")) {
        const json& idv = ref["$id"];
        if (!idv.is_number_integer()) {
            error = "'$id' must be an integer";
            return nullptr;
        }
        const long long id = idv.get<long long>();
        Object* direct = nullptr;
        // New objects come before outside, so references within a copied tree lead to the copies.
        if (auto it = byOldId.find(id); it != byOldId.end()) {
            direct = it->second;
        } else if (auto ot = outside.find(id); ot != outside.end()) {
            direct = ot->second;
        }
        if (!direct) {
            return nullptr; // the original target is gone: the copy points at nothing
        }
        if (type.accepts(direct)) {
            return direct;
        }
        error = "reference of the wrong type (expected " + std::string(type.name) + ")";
        return nullptr;
    }
    if (!ref.is_string()) {
        error = "expected an object path or null";
        return nullptr;
    }
    const std::string path = ref.get<std::string>();
    SceneObject* obj = nullptr;
    // A path is tried below base, then in the whole scene, then in the persistent scene. The first
    // object found is used, even if it lacks the wanted type and a later place has one that fits.
    if (base) {
        if (Transform* t = base->transform().Find(path)) {
            obj = t->gameObject();
        }
    }
    if (!obj) {
        obj = scene_.Find(path);
    }
    if (!obj && scene_.engine()) {
        obj = scene_.engine()->persistentScene().Find(path);
    }
    if (!obj) {
        error = "reference to nothing: no object '" + path + "'";
        return nullptr;
    }
    Object* target = type.fromObject(obj);
    if (!target) {
        error = "object '" + path + "' has no " + type.name;
    }
    return target;
}

// Sets the queued fields in the order they were added, each entry resolving from its own refBase.
// Faults found here join errors_, so ok() has its final answer only after this call.
void SceneReader::ApplyFields() {
    for (auto& p : pending_) {
        SceneObject* base = p.refBase;
        JsonFieldReader reader(p.fields,
                               [&](const json& ref, const HandleType& type, std::string& error) {
                                   return Resolve(ref, type, base, error);
                               },
                               {"type", "enabled", "$cid"});
        p.component->Reflect(reader);
        reader.CheckUnknown();
        for (auto& e : reader.errors()) {
            Error(p.where, p.objPath, "component '" + p.component->typeName() + "': " + e);
        }
    }
    // Emptied so that a further call doesn't set the same fields again.
    pending_.clear();
}

} // namespace qv
