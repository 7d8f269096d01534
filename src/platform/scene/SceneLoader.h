#pragma once
// Builds scenes and template instances from JSON files, and copies object trees.
//
// A scene file is {"objects": [OBJECT...]}; a template file is {"root": OBJECT}. An OBJECT is
//   {"name": "Tile (3)", "active": true, "layer": 0, "tag": "",
//    "position": [x, y, z], "rotation": [ex, ey, ez], "scale": [x, y, z],   (local, degrees)
//    "components": [{"type": "Tile", "enabled": true, FIELD: VALUE, ...}],
//    "children": [OBJECT...]}
// or an instance of a template: {"template": "Player", "name": ..., "position": ..., and
//    "components" to add, "set": {"Child/Path": {"Type": {FIELD: VALUE}}} to override fields}.
// References are object paths: scene-absolute in scene files, relative to the template's root
// in template files ("." is the root itself).
#include <memory>
#include <string>
#include <vector>

namespace qv {

class Engine;
class Scene;
class SceneObject;
class Transform;

class SceneLoader {
public:
    // Reads a scene file (relative to the assets root). On failure logs one error per fault,
    // naming file, object and field, and returns nullptr.
    static std::unique_ptr<Scene> Load(Engine& engine, const std::string& file,
                                       const std::string& name, const std::string& path,
                                       int buildIndex);
    // Same for a scene text already in memory (tests, fuzzing).
    static std::unique_ptr<Scene> FromText(Engine& engine, const std::string& text,
                                           const std::string& file, const std::string& name);
    // Instantiates the template "templates/NAME.json" under parent (or as a root of scene).
    static SceneObject* Instantiate(Scene& scene, const std::string& templateName,
                                    Transform* parent = nullptr);
    // Copies an object tree with all its components; references inside the tree point at the
    // copies, references outside it stay as they were.
    static SceneObject* Clone(SceneObject* original, Transform* parent = nullptr);
};

} // namespace qv
