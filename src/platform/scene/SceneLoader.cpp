/*
 * Turns scene text into a Scene, and descriptions of single trees into objects inside a scene that
 * already exists. Load and FromText share ParseScene and BuildScene and return null on a fault.
 * Instantiate and Clone each make a JSON description and pass it to BuildLive. On both routes the
 * objects are built first and ApplyFields runs afterwards, since a reference may name an object
 * that comes later in the description.
 */
#include "platform/scene/SceneLoader.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/Assets.h"
#include "platform/scene/SceneReader.h"
#include "platform/scene/SceneWriter.h"

#include <nlohmann/json.hpp>

namespace qv {

using nlohmann::json;

namespace {

void Failed(const std::string& name) {
    Log::Error("scene '" + name + "' failed to load");
}

// Parses a scene text; on failure logs why, with the position of the fault, and returns a
// discarded value.
json ParseScene(const std::string& text, const std::string& file) {
    json doc = json::parse(text, nullptr, false);
    if (!doc.is_discarded()) {
        return doc;
    }
    // Parse again with exceptions for the position of the fault. A number too large for a
    // double is reported as out of range rather than as a parse error.
    std::string why = "not valid JSON";
    try {
        json again = json::parse(text);
        (void)again;
    } catch (const json::exception& e) {
        // Drop the library's "[json.exception.parse_error.101] " prefix.
        std::string what = e.what();
        // In "[json.exception.parse_error.101] ..." the bracket closes at 31, so the kept text
        // starts at 33.
        if (const size_t close = what.find("] ");
            what.rfind("[json", 0) == 0 && close != std::string::npos) {
            what = what.substr(close + 2);
        }
        why += " (" + what + ")";
    }
    Log::Error("scene file '" + file + "' is " + why);
    return json::value_t::discarded;
}

std::unique_ptr<Scene> BuildScene(Engine& engine, const json& doc, const std::string& file,
                                  const std::string& name, const std::string& path,
                                  int buildIndex) {
    auto scene = std::make_unique<Scene>(&engine, name, path, buildIndex);
    // Suspended before the first object exists, and returned still suspended.
    scene->Suspend();
    SceneReader b(*scene);
    const std::string where = "scene file '" + file + "'";
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
        b.Error(where, "", "missing array 'objects'");
    } else if (doc["objects"].empty()) {
        b.Error(where, "", "field 'objects': the scene holds no objects");
    } else {
        // Faults are gathered rather than ending the build at the first, so one load reports them
        // together.
        for (auto it = doc.begin(); it != doc.end(); ++it) {
            if (it.key() != "objects") {
                b.Error(where, "", "unknown field '" + it.key() + "'");
            }
        }
        for (auto& desc : doc["objects"]) {
            b.Build(desc, nullptr, nullptr, where);
        }
        b.ApplyFields();
    }
    if (!b.ok()) {
        b.Report();
        Failed(name);
        return nullptr;
    }
    return scene;
}

// Builds an inactive tree, sets its fields, then wakes it by activating it.
SceneObject* BuildLive(Scene& scene, SceneReader& b, const json& desc, Transform* parent,
                       const std::string& where) {
    // The inactive holder keeps the new tree from waking while its fields are unset. On failure
    // the partial tree hangs under it and goes with it.
    SceneObject* holder = scene.CreateObject("(instantiating)", parent);
    holder->SetActive(false);
    SceneObject* root = b.Build(desc, &holder->transform(), nullptr, where);
    b.ApplyFields();
    if (!b.ok() || !root) {
        b.Report();
        scene.DestroyImmediate(holder);
        return nullptr;
    }
    // The local placement is read before the move and written back after it, so the same numbers
    // now count from parent. The root must leave the holder before the holder is destroyed.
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
    const FileRead r = Assets::Read(file);
    if (!r.ok()) {
        Log::Error("scene file '" + file + "' " +
                   (r.missing() ? "not found (looked for '" + Assets::Path(file) + "')" : r.error));
        Failed(name);
        return nullptr;
    }
    const json doc = ParseScene(r.text, file);
    if (doc.is_discarded()) {
        Failed(name);
        return nullptr;
    }
    return BuildScene(engine, doc, file, name, path, buildIndex);
}

std::unique_ptr<Scene> SceneLoader::FromText(Engine& engine, const std::string& text,
                                             const std::string& file, const std::string& name) {
    const json doc = ParseScene(text, file);
    if (doc.is_discarded()) {
        Failed(name);
        return nullptr;
    }
    // No build list entry stands behind a text, hence the empty path and the index -1.
    return BuildScene(engine, doc, file, name, "", -1);
}

SceneObject* SceneLoader::Instantiate(Scene& scene, const std::string& templateName,
                                      Transform* parent) {
    // A description with nothing but "template" sends Build to BuildInstance and leaves the
    // template's own name and placement in force.
    SceneReader b(scene);
    return BuildLive(scene, b, json{{"template", templateName}}, parent,
                     "instance of template '" + templateName + "'");
}

SceneObject* SceneLoader::Clone(SceneObject* original, Transform* parent) {
    if (!original || !original->alive()) {
        return nullptr;
    }
    SceneReader b(*original->scene());
    // The reader is made first because Describe takes its outside table; Resolve later looks there
    // for ids that no new object claimed in byOldId.
    json desc = SceneWriter::Describe(original, b.outside);
    desc["name"] = original->name() + "(Clone)";
    if (!parent) {
        // A copy keeps the original's world placement.
        const Transform& t = original->transform();
        // Without a parent, local values are world values: an original at local x 1 under an
        // unturned, unscaled parent at x 10 gives the copy position x 11.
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
