/*
 * Walks a live object tree depth first and builds one nested JSON object per scene object, holding
 * its transform, flags, components and children. The recursion shares one `targets` map, so after
 * the outermost call it holds what the written component references point at, inside the tree or
 * outside it.
 */
#include "platform/scene/SceneWriter.h"

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/reflect/JsonFields.h"

#include <nlohmann/json.hpp>

namespace qv {

using nlohmann::json;

json SceneWriter::Describe(SceneObject* o, std::map<long long, Object*>& targets) {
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
        // Components that are no longer alive leave no trace in the description.
        if (!c->alive()) {
            continue;
        }
        // A null reference is written as JSON null and adds nothing to `targets`; two references
        // to one object share a single entry there.
        JsonFieldWriter w([&](Object* target) -> json {
            if (!target) {
                return nullptr;
            }
            targets[target->instanceId()] = target;
            return json{{"$id", target->instanceId()}};
        });
        c->Reflect(w);
        json cj = w.result();
        // Set after the reflected fields, so these three keys win over a field of the same name.
        cj["type"] = c->typeName();
        cj["enabled"] = c->enabled();
        cj["$cid"] = c->instanceId();
        comps.push_back(std::move(cj));
    }
    desc["components"] = std::move(comps);
    json children = json::array();
    for (Transform* child : t.children()) {
        children.push_back(Describe(child->gameObject(), targets));
    }
    desc["children"] = std::move(children);
    return desc;
}

} // namespace qv
