/*
 * Creates, runs and tears down a scene's objects. Destruction has two stages: callbacks run and
 * objects are marked dead first, and Compact later drops the dead from the lists and frees them,
 * so teardown code can still read a dead object. While compactHold_ is above zero Compact does
 * nothing, which lets nested destroys share a single sweep. Deferred requests wait in two queues
 * of weak handles until FlushDestroyQueue. The objects own their components; components_,
 * pendingStart_ and roots_ are plain pointers that must lose an entry before its target is freed.
 */
#include "platform/core/Scene.h"

#include "platform/core/Component.h"
#include "platform/core/Engine.h"

#include <algorithm>
#include <unordered_set>

namespace qv {

Scene::Scene(Engine* engine, std::string name, std::string path, int buildIndex)
    : engine_(engine), name_(std::move(name)), path_(std::move(path)), buildIndex_(buildIndex) {}

Scene::~Scene() {
    DestroyAll();
}

// Dead components stay listed until the next Compact, so liveness is tested even when inactive
// ones are wanted.
bool Scene::Counts(const Component* c, bool includeInactive) {
    return c && c->alive() && (includeInactive || c->isActiveAndEnabled());
}

SceneObject* Scene::CreateObject(std::string name, Transform* parent) {
    auto obj = std::make_unique<SceneObject>(this, std::move(name));
    SceneObject* raw = obj.get();
    objects_.push_back(std::move(obj));
    if (parent) {
        Scene* target = parent->gameObject()->scene();
        if (target != this) {
            // Created straight into the parent's scene.
            target->objects_.push_back(std::move(objects_.back()));
            objects_.pop_back();
            // Ownership and scene_ must change together, since later destroys and moves go through
            // scene_.
            raw->scene_ = target;
        }
        raw->transform_.parent_ = parent;
        parent->children_.push_back(&raw->transform_);
    } else {
        roots_.push_back(&raw->transform_);
    }
    return raw;
}

SceneObject* Scene::Find(std::string_view path) const {
    while (!path.empty() && path.front() == '/') {
        path.remove_prefix(1);
    }
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    const std::string_view rest =
        slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    // Root names may repeat: for "UI/Menus" a first "UI" without "Menus" does not end the search,
    // and the next "UI" is tried.
    for (Transform* r : roots_) {
        if (r->gameObject()->alive() && r->gameObject()->name() == head) {
            if (Transform* t = r->Find(rest)) {
                return t->gameObject();
            }
        }
    }
    return nullptr;
}

void Scene::Activate() {
    // Cleared before the callbacks, because AttachComponent awakes new components only when the
    // scene is not suspended.
    suspended_ = false;
    // Both sizes are read again on each turn, so objects and components added by callbacks are
    // visited too.
    for (size_t i = 0; i < objects_.size(); ++i) {
        SceneObject* o = objects_[i].get();
        if (!o || !o->alive() || !o->activeInHierarchy()) {
            continue;
        }
        for (size_t k = 0; k < o->components_.size(); ++k) {
            Component* c = o->components_[k].get();
            c->RunAwake();
            // Awake may have disabled the component or deactivated its object, so both are checked
            // afterwards.
            if (c->enabled_ && o->activeInHierarchy()) {
                c->RunEnable();
            }
        }
    }
}

void Scene::RegisterComponent(Component* c) {
    components_.push_back(c);
}

void Scene::MoveRootTo(SceneObject* root, Scene& target) {
    if (&target == this) {
        return;
    }
    std::vector<SceneObject*> tree;
    std::vector<Transform*> stack{&root->transform_};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        tree.push_back(t->gameObject());
        for (Transform* c : t->children_) {
            stack.push_back(c);
        }
    }
    std::unordered_set<SceneObject*> inTree(tree.begin(), tree.end());
    // Walks objects_ rather than tree, so the moved objects keep their creation order.
    for (auto& up : objects_) {
        if (up && inTree.count(up.get())) {
            up->scene_ = &target;
            target.objects_.push_back(std::move(up));
        }
    }
    objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
    auto moveList = [&](std::vector<Component*>& from, std::vector<Component*>& to) {
        for (Component*& c : from) {
            // A destroyed component waits for this scene's sweep, which frees it.
            if (c && c->alive() && inTree.count(c->owner_)) {
                to.push_back(c);
                c = nullptr;
            }
        }
        from.erase(std::remove(from.begin(), from.end(), nullptr), from.end());
    };
    moveList(components_, target.components_);
    moveList(pendingStart_, target.pendingStart_);
    // When called from AttachToParent the new parent is already set, and neither roots list is
    // touched.
    if (!root->transform_.parent_) {
        roots_.erase(std::remove(roots_.begin(), roots_.end(), &root->transform_), roots_.end());
        target.roots_.push_back(&root->transform_);
    }
}

void Scene::QueueDestroy(SceneObject* o) {
    if (o && !o->destroyQueued_) {
        o->destroyQueued_ = true;
        destroyObjects_.emplace_back(o);
    }
}

void Scene::QueueDestroy(Component* c) {
    if (c && !c->destroyQueued_) {
        // ForEachRunning and RunStarts test this flag, so the component gets no further updates or
        // start even before the queue is flushed.
        c->destroyQueued_ = true;
        destroyComponents_.emplace_back(c);
    }
}

void Scene::DestroyImmediate(SceneObject* o) {
    if (o && o->alive()) {
        DestroyTree(o);
        // Frees the tree before returning, unless a running teardown holds Compact back; then it
        // stays allocated until that ends.
        Compact();
    }
}

void Scene::DestroyImmediate(Component* c) {
    if (!c || !c->alive()) {
        return;
    }
    SceneObject* owner = c->owner_;
    c->RunDisable();
    // A component that never awoke gets no OnDestroy.
    if (c->awoken_) {
        c->OnDestroy();
    }
    c->MarkDead();
    // The scene's lists still point at it until the next sweep, so it stays allocated till then.
    auto& list = owner->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
    if (it != list.end()) {
        graveyard_.push_back(std::move(*it));
        list.erase(it);
        owner->lookups_.clear();
    }
    needsCompact_ = true;
}

void Scene::DestroyTree(SceneObject* root, bool detachRoot) {
    std::vector<SceneObject*> tree;
    std::vector<Transform*> stack{&root->transform_};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        tree.push_back(t->gameObject());
        for (Transform* c : t->children_) {
            stack.push_back(c);
        }
    }
    // Three full passes: the whole tree is disabled before the first OnDestroy, and nothing is
    // marked dead here until the last pass, so a callback can still reach the rest of the tree
    // through handles.
    for (SceneObject* o : tree) {
        for (auto& c : o->components_) {
            c->RunDisable();
        }
    }
    for (SceneObject* o : tree) {
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->awoken_ && c->alive()) {
                c->OnDestroy();
            }
        }
    }
    for (SceneObject* o : tree) {
        for (auto& c : o->components_) {
            c->MarkDead();
        }
        o->MarkDead();
    }
    // Dead objects leave the scene's lists in one sweep (Compact), not one scan per tree, so
    // tearing down many roots stays linear. A root left in roots_ is swept by the caller.
    if (root->transform_.parent_ || detachRoot) {
        // DetachFromParent picks the list by parent_, so it must run before parent_ is cleared
        // below.
        root->DetachFromParent();
    } else {
        needsRootSweep_ = true;
    }
    root->transform_.parent_ = nullptr;
    needsCompact_ = true;
}

void Scene::DestroyAll() {
    // Roots one by one; a destroy callback may queue or create others. Nothing is freed until
    // the sweep, so the copy of the roots stays readable whatever the callbacks destroy.
    ++compactHold_;
    // Eight rounds at most, so callbacks that keep creating roots cannot loop forever.
    for (int guard = 0; guard < 8 && !roots_.empty(); ++guard) {
        const auto roots = roots_;
        for (Transform* r : roots) {
            if (r->gameObject()->alive()) {
                DestroyTree(r->gameObject(), false);
            }
        }
        SweepRoots();
    }
    --compactHold_;
    Compact();
    destroyObjects_.clear();
    destroyComponents_.clear();
}

void Scene::RunStarts() {
    for (int pass = 0; pass < 16 && !pendingStart_.empty(); ++pass) {
        std::vector<Component*> batch;
        // Swapped out so that components queued by a start go to the next pass; what is left after
        // 16 passes waits for the next call.
        batch.swap(pendingStart_);
        for (size_t i = 0; i < batch.size(); ++i) {
            Component* c = batch[i];
            if (c && c->alive() && !c->destroyQueued_ && c->isActiveAndEnabled()) {
                c->RunStart();
            }
        }
    }
}

template <class F> void Scene::ForEachRunning(F&& fn) {
    // The count is fixed up front: with 5 components, 2 added by a callback make 7, yet the loop
    // ends after the fifth. The second bound covers a list that shrinks meanwhile.
    const size_t n = components_.size();
    for (size_t i = 0; i < n && i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c && c->started_ && !c->destroyQueued_ && c->alive() && c->isActiveAndEnabled()) {
            fn(c);
        }
    }
}

void Scene::RunUpdates() {
    ForEachRunning([](Component* c) { c->Update(); });
}

void Scene::RunLateUpdates() {
    ForEachRunning([](Component* c) { c->LateUpdate(); });
}

void Scene::FlushDestroyQueue() {
    // Destroy callbacks may queue more; drain until quiet.
    ++compactHold_;
    for (int guard = 0; guard < 8 && (!destroyComponents_.empty() || !destroyObjects_.empty());
         ++guard) {
        // The queue is emptied into a local list first, so requests made by callbacks join the
        // next round instead of changing the list being walked.
        auto comps = std::move(destroyComponents_);
        destroyComponents_.clear();
        for (auto& h : comps) {
            if (Component* c = h.get()) {
                DestroyImmediate(c);
            }
        }
        auto objs = std::move(destroyObjects_);
        destroyObjects_.clear();
        for (auto& h : objs) {
            // Reads null if an earlier entry already destroyed it, as when a parent and its child
            // are both queued.
            if (SceneObject* o = h.get()) {
                DestroyTree(o, false);
            }
        }
        SweepRoots();
    }
    --compactHold_;
    Compact();
}

void Scene::SweepRoots() {
    if (needsRootSweep_) {
        needsRootSweep_ = false;
        roots_.erase(std::remove_if(roots_.begin(), roots_.end(),
                                    [](Transform* t) { return !t->gameObject()->alive(); }),
                     roots_.end());
    }
}

void Scene::Compact() {
    // needsCompact_ stays set while held, so the call after the last release does the work.
    if (!needsCompact_ || compactHold_ > 0) {
        return;
    }
    needsCompact_ = false;
    // roots_ points at transforms stored inside the objects, so it is swept before they are freed.
    SweepRoots();
    // Components first: checking them reads memory that freeing their objects releases.
    auto dead = [](Component* c) { return !c || !c->alive(); };
    components_.erase(std::remove_if(components_.begin(), components_.end(), dead),
                      components_.end());
    pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(), dead),
                        pendingStart_.end());
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                  [](const auto& o) { return !o || !o->alive(); }),
                   objects_.end());
    // Last, since components_ and pendingStart_ could point into the graveyard until the sweeps
    // above.
    graveyard_.clear();
}

void Destroy(SceneObject* o) {
    if (o && o->alive()) {
        o->scene()->QueueDestroy(o);
    }
}

void Destroy(Component* c) {
    if (c && c->alive() && c->gameObject()) {
        c->gameObject()->scene()->QueueDestroy(c);
    }
}

} // namespace qv
