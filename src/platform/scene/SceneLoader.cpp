#include "platform/scene/SceneLoader.h"

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/reflect/ComponentRegistry.h"
#include "platform/reflect/JsonFields.h"
#include "platform/scene/Assets.h"

#include <map>
#include <nlohmann/json.hpp>

namespace qv {

using nlohmann::json;

namespace {

// One pass of building: objects and components first, then fields (so references can point
// forward in the file), then activation in creation order.
class Builder {
public:
    Builder(Scene& scene, std::string what) : scene_(scene), what_(std::move(what)) {}

    SceneObject* Build(const json& desc, Transform* parent, SceneObject* refBase,
                       const std::string& where, int depth = 0);
    void ApplyFields();
    bool ok() const { return errors_.empty(); }
    void Report() const {
        for (auto& e : errors_) {
            Log::Error(e);
        }
    }
    void Error(const std::string& where, const std::string& objPath, const std::string& why) {
        std::string msg = where;
        if (!objPath.empty()) {
            msg += ": object '" + objPath + "'";
        }
        errors_.push_back(msg + ": " + why);
    }

    // Clone support: original instance ids met in "$oid"/"$cid" map to the new objects.
    std::map<int, Object*> byOldId;
    std::map<int, Object*> outside;

private:
    struct Pending {
        Component* component;
        json fields;
        SceneObject* refBase;
        std::string where;
        std::string objPath;
    };
    void AddComponents(SceneObject* o, const json& list, SceneObject* refBase,
                       const std::string& where);
    bool ReadTransform(SceneObject* o, const json& desc, const std::string& where);
    Object* Resolve(const json& ref, const HandleType& type, SceneObject* base, std::string& error);

    Scene& scene_;
    std::string what_;
    std::vector<Pending> pending_;
    std::vector<std::string> errors_;
};

std::map<std::string, json>& TemplateCache() {
    static std::map<std::string, json> cache;
    return cache;
}

const json* LoadTemplate(const std::string& name, std::string& error) {
    auto& cache = TemplateCache();
    auto it = cache.find(name);
    if (it != cache.end()) {
        return &it->second;
    }
    const std::string file = "templates/" + name + ".json";
    auto text = Assets::ReadText(file);
    if (!text) {
        error = "template '" + name + "' not found (" + file + ")";
        return nullptr;
    }
    json j = json::parse(*text, nullptr, false);
    if (j.is_discarded()) {
        error = "template file '" + file + "' is not valid JSON";
        return nullptr;
    }
    if (!j.is_object() || !j.contains("root") || !j["root"].is_object()) {
        error = "template file '" + file + "': missing object 'root'";
        return nullptr;
    }
    return &(cache[name] = std::move(j));
}

bool ReadVec3(const json& j, Vec3& out) {
    if (!j.is_array() || j.size() != 3) {
        return false;
    }
    for (auto& x : j) {
        if (!x.is_number()) {
            return false;
        }
    }
    out = Vec3(j[0].get<float>(), j[1].get<float>(), j[2].get<float>());
    return true;
}

bool Builder::ReadTransform(SceneObject* o, const json& desc, const std::string& where) {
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
        if (it->is_number_integer() && it->get<int>() >= 0 && it->get<int>() < 32) {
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

void Builder::AddComponents(SceneObject* o, const json& list, SceneObject* refBase,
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
                comp->SetEnabled(e->get<bool>());
            } else {
                Error(where, o->path(),
                      "component '" + type + "': field 'enabled': expected true or false");
            }
        }
        Component* raw = o->AttachComponent(std::move(comp));
        if (auto id = c.find("$cid"); id != c.end()) {
            byOldId[id->get<int>()] = raw;
        }
        pending_.push_back({raw, c, refBase, where, o->path()});
    }
}

SceneObject* Builder::Build(const json& desc, Transform* parent, SceneObject* refBase,
                            const std::string& where, int depth) {
    if (depth > 64) {
        Error(where, parent ? parent->gameObject()->path() : "", "objects nested too deeply");
        return nullptr;
    }
    if (!desc.is_object()) {
        Error(where, parent ? parent->gameObject()->path() : "", "expected an object");
        return nullptr;
    }
    if (auto t = desc.find("template"); t != desc.end()) {
        if (!t->is_string()) {
            Error(where, "", "field 'template': expected a string");
            return nullptr;
        }
        const std::string tname = t->get<std::string>();
        std::string err;
        const json* tpl = LoadTemplate(tname, err);
        if (!tpl) {
            Error(where, desc.value("name", std::string()), err);
            return nullptr;
        }
        // Built inactive so that the overrides are in place before anything wakes.
        const std::string twhere = "template '" + tname + "'";
        SceneObject* root = Build((*tpl)["root"], parent, nullptr, twhere, depth + 1);
        if (!root) {
            return nullptr;
        }
        if (auto n = desc.find("name"); n != desc.end() && n->is_string()) {
            root->SetName(n->get<std::string>());
        }
        ReadTransform(root, desc, where);
        if (auto c = desc.find("components"); c != desc.end()) {
            AddComponents(root, *c, refBase, where);
        }
        if (auto s = desc.find("set"); s != desc.end()) {
            if (!s->is_object()) {
                Error(where, root->path(), "field 'set': expected an object");
            } else {
                for (auto it = s->begin(); it != s->end(); ++it) {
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
                        for (auto& comp : target->gameObject()->components()) {
                            if (comp->typeName() == ct.key()) {
                                found = comp.get();
                                break;
                            }
                        }
                        if (!found) {
                            Error(where, target->gameObject()->path(),
                                  "set: no component '" + ct.key() + "'");
                            continue;
                        }
                        pending_.push_back(
                            {found, *ct, refBase, where, target->gameObject()->path()});
                    }
                }
            }
        }
        if (auto c = desc.find("children"); c != desc.end() && c->is_array()) {
            for (auto& child : *c) {
                Build(child, &root->transform(), refBase, where, depth + 1);
            }
        }
        return root;
    }
    auto n = desc.find("name");
    if (n == desc.end() || !n->is_string()) {
        Error(where, parent ? parent->gameObject()->path() + "/?" : "?",
              "field 'name': expected a string");
        return nullptr;
    }
    const std::string name = n->get<std::string>();
    if (name.find('/') != std::string::npos) {
        Error(where, name, "field 'name': must not contain '/'");
    }
    SceneObject* o = scene_.CreateObject(name, parent);
    if (auto id = desc.find("$oid"); id != desc.end()) {
        byOldId[id->get<int>()] = o;
    }
    // References in a template resolve from its root.
    SceneObject* base = refBase ? refBase : (where.rfind("template", 0) == 0 ? o : nullptr);
    ReadTransform(o, desc, where);
    static const std::set<std::string> known = {"name",     "active",   "layer", "tag",
                                                "position", "rotation", "scale", "components",
                                                "children", "$oid"};
    for (auto it = desc.begin(); it != desc.end(); ++it) {
        if (!known.count(it.key())) {
            Error(where, o->path(), "unknown field '" + it.key() + "'");
        }
    }
    if (auto c = desc.find("components"); c != desc.end()) {
        AddComponents(o, *c, base, where);
    }
    if (auto c = desc.find("children"); c != desc.end()) {
        if (!c->is_array()) {
            Error(where, o->path(), "field 'children': expected an array");
        } else {
            for (auto& child : *c) {
                Build(child, &o->transform(), base, where, depth + 1);
            }
        }
    }
    return o;
}

Object* Builder::Resolve(const json& ref, const HandleType& type, SceneObject* base,
                         std::string& error) {
    SceneObject* obj = nullptr;
    Object* direct = nullptr;
    if (ref.is_object() && ref.contains("$id")) {
        const int id = ref["$id"].get<int>();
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

void Builder::ApplyFields() {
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
    pending_.clear();
}

std::unique_ptr<Scene> BuildScene(Engine& engine, const json& doc, const std::string& file,
                                  const std::string& name, const std::string& path,
                                  int buildIndex) {
    auto scene = std::make_unique<Scene>(&engine, name, path, buildIndex);
    scene->Suspend();
    Builder b(*scene, file);
    const std::string where = "scene file '" + file + "'";
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
        b.Error(where, "", "missing array 'objects'");
    } else {
        for (auto& desc : doc["objects"]) {
            b.Build(desc, nullptr, nullptr, where);
        }
        b.ApplyFields();
    }
    if (!b.ok()) {
        b.Report();
        Log::Error("scene '" + name + "' failed to load");
        return nullptr;
    }
    return scene;
}

json Serialize(SceneObject* o, std::map<int, Object*>& targets) {
    json desc;
    desc["name"] = o->name();
    desc["$oid"] = o->instanceId();
    const Transform& t = o->transform();
    desc["position"] = {t.localPosition().x, t.localPosition().y, t.localPosition().z};
    const Vec3 e = t.localEulerAngles();
    desc["rotation"] = {e.x, e.y, e.z};
    desc["scale"] = {t.localScale().x, t.localScale().y, t.localScale().z};
    desc["active"] = o->activeSelf();
    desc["layer"] = o->layer;
    desc["tag"] = o->tag;
    json comps = json::array();
    for (auto& c : o->components()) {
        if (!c->alive()) {
            continue;
        }
        JsonFieldWriter w([&](Object* target) -> json {
            if (!target) {
                return nullptr;
            }
            targets[target->instanceId()] = target;
            return json{{"$id", target->instanceId()}};
        });
        c->Reflect(w);
        json cj = w.result();
        cj["type"] = c->typeName();
        cj["enabled"] = c->enabled();
        cj["$cid"] = c->instanceId();
        comps.push_back(std::move(cj));
    }
    desc["components"] = std::move(comps);
    json children = json::array();
    for (Transform* child : t.children()) {
        children.push_back(Serialize(child->gameObject(), targets));
    }
    desc["children"] = std::move(children);
    return desc;
}

// Builds an inactive tree, sets its fields, then wakes it by activating it.
SceneObject* BuildLive(Scene& scene, Builder& b, const json& desc, Transform* parent,
                       const std::string& where) {
    SceneObject* holder = scene.CreateObject("(instantiating)", parent);
    holder->SetActive(false);
    SceneObject* root = b.Build(desc, &holder->transform(), nullptr, where);
    b.ApplyFields();
    if (!b.ok() || !root) {
        b.Report();
        scene.DestroyImmediate(holder);
        return nullptr;
    }
    const Vec3 lp = root->transform().localPosition();
    const Quat lr = root->transform().localRotation();
    const Vec3 ls = root->transform().localScale();
    root->transform().SetParent(parent, false);
    root->transform().SetLocalPosition(lp);
    root->transform().SetLocalRotation(lr);
    root->transform().SetLocalScale(ls);
    scene.DestroyImmediate(holder);
    return root;
}

} // namespace

std::unique_ptr<Scene> SceneLoader::Load(Engine& engine, const std::string& file,
                                         const std::string& name, const std::string& path,
                                         int buildIndex) {
    auto text = Assets::ReadText(file);
    if (!text) {
        Log::Error("scene file '" + file + "' not found");
        Log::Error("scene '" + name + "' failed to load");
        return nullptr;
    }
    json doc = json::parse(*text, nullptr, false);
    if (doc.is_discarded()) {
        // Parse again with exceptions for the position of the fault.
        std::string why = "not valid JSON";
        try {
            json again = json::parse(*text);
            (void)again;
        } catch (const json::parse_error& e) {
            // Drop the library's "[json.exception.parse_error.101] " prefix.
            std::string what = e.what();
            if (const size_t close = what.find("] ");
                what.rfind("[json", 0) == 0 && close != std::string::npos) {
                what = what.substr(close + 2);
            }
            why += " (" + what + ")";
        }
        Log::Error("scene file '" + file + "' is " + why);
        Log::Error("scene '" + name + "' failed to load");
        return nullptr;
    }
    return BuildScene(engine, doc, file, name, path, buildIndex);
}

std::unique_ptr<Scene> SceneLoader::FromText(Engine& engine, const std::string& text,
                                             const std::string& file, const std::string& name) {
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        Log::Error("scene file '" + file + "' is not valid JSON");
        Log::Error("scene '" + name + "' failed to load");
        return nullptr;
    }
    return BuildScene(engine, doc, file, name, "", -1);
}

SceneObject* SceneLoader::Instantiate(Scene& scene, const std::string& templateName,
                                      Transform* parent) {
    Builder b(scene, templateName);
    return BuildLive(scene, b, json{{"template", templateName}}, parent,
                     "instance of template '" + templateName + "'");
}

SceneObject* SceneLoader::Clone(SceneObject* original, Transform* parent) {
    if (!original || !original->alive()) {
        return nullptr;
    }
    Builder b(*original->scene(), "copy");
    json desc = Serialize(original, b.outside);
    desc["name"] = original->name() + "(Clone)";
    if (!parent) {
        // A copy keeps the original's world placement.
        const Transform& t = original->transform();
        const Vec3 p = t.position();
        const Vec3 e = QuatToEuler(t.rotation());
        const Vec3 s = t.lossyScale();
        desc["position"] = {p.x, p.y, p.z};
        desc["rotation"] = {e.x, e.y, e.z};
        desc["scale"] = {s.x, s.y, s.z};
    }
    return BuildLive(*original->scene(), b, desc, parent, "copy of '" + original->path() + "'");
}

} // namespace qv
