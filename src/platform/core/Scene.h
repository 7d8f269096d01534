#pragma once
// A scene: owns its scene objects, keeps them in creation order (which is also update order),
// and runs the lifecycle of their components.
#include "platform/core/SceneObject.h"

#include <memory>
#include <string>
#include <vector>

namespace qv {

class Engine;

class Scene {
public:
    Scene(Engine* engine, std::string name, std::string path = {}, int buildIndex = -1);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }
    int buildIndex() const { return buildIndex_; }
    Engine* engine() const { return engine_; }

    SceneObject* CreateObject(std::string name, Transform* parent = nullptr);
    const std::vector<Transform*>& roots() const { return roots_; }
    // Object by path from the scene root ("UI/Menus/MainMenu"); inactive objects included.
    SceneObject* Find(std::string_view path) const;

    template <class T> T* FindObjectOfType(bool includeInactive = false) const {
        for (Component* c : components_) {
            if (auto* t = ComponentCast<T>(c); t && Counts(c, includeInactive)) {
                return t;
            }
        }
        return nullptr;
    }
    template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Component* c : components_) {
            if (auto* t = ComponentCast<T>(c); t && Counts(c, includeInactive)) {
                out.push_back(t);
            }
        }
        return out;
    }

    // While suspended (during loading) no lifecycle callbacks run; Activate then awakes every
    // active object in creation order.
    bool suspended() const { return suspended_; }
    void Suspend() { suspended_ = true; }
    void Activate();

    // Moves a root object (and its subtree) into another scene, as keeping objects across loads.
    void MoveRootTo(SceneObject* root, Scene& target);

    void QueueDestroy(SceneObject* o);
    void QueueDestroy(Component* c);
    void DestroyImmediate(SceneObject* o);
    void DestroyImmediate(Component* c);
    // Destroys everything; used when the scene is unloaded.
    void DestroyAll();

    // Frame phases, called by the engine.
    void RunStarts();
    void RunUpdates();
    void RunLateUpdates();
    void FlushDestroyQueue();

    size_t objectCount() const { return objects_.size(); }
    const std::vector<Component*>& components() const { return components_; }

private:
    static bool Counts(const Component* c, bool includeInactive);
    friend class SceneObject;
    friend class Component;

    void RegisterComponent(Component* c);
    // Calls fn on every started, enabled and active component in creation order; components
    // added meanwhile wait for the next frame.
    template <class F> void ForEachRunning(F&& fn);
    void ForgetObject(SceneObject* o);
    // Marks a tree dead after its callbacks; a root stays in roots_ until SweepRoots unless
    // detachRoot.
    void DestroyTree(SceneObject* o, bool detachRoot = true);
    void SweepRoots();
    // Drops dead objects and components from the lists and frees them; held while a teardown
    // is still reading them.
    void Compact();

    Engine* engine_;
    std::string name_;
    std::string path_;
    int buildIndex_;
    bool suspended_ = false;
    bool needsCompact_ = false;
    bool needsRootSweep_ = false;
    int compactHold_ = 0;
    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<Transform*> roots_;
    std::vector<Component*> components_;
    std::vector<Component*> pendingStart_;
    std::vector<Handle<SceneObject>> destroyObjects_;
    std::vector<Handle<Component>> destroyComponents_;
    std::vector<std::unique_ptr<Component>> graveyard_; // destroyed, freed by the next Compact
};

// Deferred destruction at the end of the frame, wherever the object lives.
void Destroy(SceneObject* o);
void Destroy(Component* c);

} // namespace qv
