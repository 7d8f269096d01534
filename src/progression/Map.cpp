/*
 * Keeps a table of level nodes by scene name and carries progress from a solve to its animation.
 * CompleteLevel and SkipLevel set a node's flag, save it and put entries in pendingUnlocks;
 * OpenMap later turns that queue into one tween sequence and empties it. Entries not yet done also
 * hold back their collectibles in GetCollectablesCount, so counting, locking and playback all
 * depend on that queue. Awake must fill the table before lines are drawn and state is loaded, and
 * ResetMapState must copy the saved flags into the nodes before their locks mean anything.
 */
#include "progression/Map.h"

#include "camera/CameraRotation.h"
#include "input/InputManager.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/reflect/FieldVisitor.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "progression/Achievement.h"
#include "progression/CollectibleDisplay.h"
#include "progression/Level.h"
#include "progression/Menu.h"
#include "progression/Savegame.h"
#include "progression/StoryNode.h"
#include "progression/UILineRenderer.h"
#include "tracking/Tracking.h"
#include "world/World.h"

#include <algorithm>

namespace qv {

namespace {

bool IsStory(const Level* l) {
    return dynamic_cast<const StoryNode*>(l) != nullptr;
}

} // namespace

void Map::Reflect(FieldVisitor& v) {
    QV_FIELD(v, levelNameDisplay);
    QV_FIELD(v, collectibleDisplays);
    QV_FIELD(v, lr);
    QV_FIELD(v, linecontainer);
    QV_FIELD(v, scrollRectContent);
    QV_FIELD(v, scrollRect);
    QV_FIELD(v, wheelSpeed);
}

void Map::ReportLevel(const std::string& name) {
    if (Tracking* t = Tracking::instance.get()) {
        t->SetLevel(name);
    }
}

void Map::ResetRun() {
    lastloadedlevel.clear();
    pendingUnlocks.clear();
    unlockSequence.Kill();
    unlockSequence = TweenSequence();
}

void Map::Awake() {
    instance = this;
    GetAllLevels();
    // However the scene came (a node, the command line, a script), a level of the map is the
    // loaded level, so that its solve is recorded.
    if (const Scene* own = gameObject()->scene(); own && levels.Has(own->name())) {
        lastloadedlevel = own->name();
    }
    CalculateConnections();
    // Comes after lastloadedlevel is set, because UpdateState scrolls the map to the node of that
    // name.
    ResetMapState();
}

void Map::OnDisable() {
    if (unlockSequence.IsActive()) {
        unlockSequence.Kill();
        // The queue is already empty: without this, newly opened nodes would keep their locks
        // and solved marks stay hidden until the next scene.
        RestoreLooks();
    }
}

void Map::OnDestroy() {
    // A newer map may already have taken the instance in its Awake; clearing it then would leave
    // that map unreachable.
    if (instance.get() == this) {
        instance = nullptr;
    }
}

void Map::Update() {
    // The wheel scrolls the map sideways, with the scroll view's own inertia.
    const float wheel = Input::mouseScrollDelta();
    ScrollRect* view = scrollRect.get();
    if (wheel == 0.0f || !view || !view->isActiveAndEnabled()) {
        return;
    }
    RectTransform* area = view->gameObject()->GetComponent<RectTransform>();
    if (area && !area->ContainsScreenPoint(Input::mousePosition())) {
        return;
    }
    view->SetVelocity(view->velocity() + Vec2(wheel * wheelSpeed, 0.0f));
}

Level* Map::Find(const std::string& name) const {
    const Handle<Level>* h = levels.Find(name);
    return h ? h->get() : nullptr;
}

void Map::GetAllLevels() {
    levels.Clear();
    for (Level* l : gameObject()->GetComponentsInChildren<Level>(true)) {
        // Progress is saved under the scene name, so one name can have only one node; the first
        // one found keeps it.
        if (levels.Has(l->GetSceneName())) {
            Log::Error("Map: two nodes stand for '" + l->GetSceneName() + "'; " +
                           l->gameObject()->path() + " is left out",
                       this);
            continue;
        }
        levels.Set(l->GetSceneName(), Handle<Level>(l));
    }
}

// Makes one line for each requirement of each node, so a node with two requirements gets two. The
// old lines go first, so it can be called again without doubling them.
void Map::CalculateConnections() {
    for (const Handle<UILineRenderer>& line : lines) {
        if (line) {
            Destroy(line->gameObject());
        }
    }
    lines.clear();
    for (const Handle<SceneObject>& c : linecontainer) {
        if (!c) {
            continue;
        }
        for (Transform* child : c->transform().children()) {
            Destroy(child->gameObject());
        }
    }
    if (!lr) {
        return;
    }
    SceneObject* fallback = linecontainer.empty() ? nullptr : linecontainer.front().get();
    for (const auto& [name, node] : levels.entries()) {
        if (!node) {
            continue;
        }
        for (const Handle<Level>& r : node->reqs) {
            if (!r) {
                continue;
            }
            // The line hangs under the requirement's container, not under that of the node that
            // needs it; the first container of the map is the fallback.
            SceneObject* parent = r->lineContainer ? r->lineContainer.get() : fallback;
            SceneObject* copy =
                SceneLoader::Clone(lr->gameObject(), parent ? &parent->transform() : nullptr);
            auto* line = copy ? copy->GetComponent<UILineRenderer>() : nullptr;
            if (!line) {
                continue;
            }
            copy->SetName("Line " + r->GetSceneName() + " - " + name);
            copy->SetActive(true);
            line->t1 = Handle<SceneObject>(node->gameObject());
            line->round1 = !IsStory(node.get());
            line->t2 = Handle<SceneObject>(r->gameObject());
            line->round2 = !IsStory(r.get());
            line->SetVerticesDirty();
            lines.push_back(Handle<UILineRenderer>(line));
        }
    }
}

void Map::ResetMapState() {
    // Two passes: a node's lock reads the flags of its requirements, which must all be loaded.
    for (const auto& [name, node] : levels.entries()) {
        if (node) {
            node->cleared = Savegame::IsSolved(name);
            node->skipped = Savegame::IsSkipped(name);
        }
    }
    for (const auto& [name, node] : levels.entries()) {
        if (node) {
            node->UpdateState();
        }
    }
}

// Needs the new cleared or skipped flags to be set already. UpdateState stores the new lock as it
// reports the change, so a second call does not queue the same node again.
void Map::CheckForUnlocks() {
    for (const auto& [name, node] : levels.entries()) {
        if (node && node->UpdateState()) {
            pendingUnlocks.push_back({name, Unlock::Action::Unlock, false});
        }
    }
}

void Map::CompleteLevel() {
    Level* node = Find(lastloadedlevel);
    if (node && !node->cleared) {
        node->cleared = true;
        Savegame::SetSolved(lastloadedlevel, true);
        // Queued ahead of CheckForUnlocks so that the solve plays before the unlocks it causes.
        // The waiting entry also keeps this node's collectible out of the count: with a ninth one
        // the count is still 8, and the finale opens only in OpenMap.
        pendingUnlocks.push_back({lastloadedlevel, Unlock::Action::Solve, false});
        CheckForUnlocks();
        if (CheckForBiomeCompletion(node->biome)) {
            Achievement::UnlockBiome(node->biome, true);
        }
        if (CheckForTotalCompletion()) {
            Achievement::UnlockTotalCompletion();
        }
    }
    // Outside the test above, so a repeated solve is counted too.
    if (Tracking* t = Tracking::instance.get()) {
        t->IncreaseSolvedCounter();
    }
}

bool Map::SkipLevel() {
    Log::Info("skipping " + lastloadedlevel);
    Level* node = Find(lastloadedlevel);
    if (!node) {
        return false;
    }
    // Already open to its followers: nothing is saved or queued again, but the caller still gets
    // true. False means only that the loaded level has no node.
    if (node->cleared || node->skipped) {
        return true;
    }
    node->skipped = true;
    Savegame::SetSkipped(lastloadedlevel, true);
    pendingUnlocks.push_back({lastloadedlevel, Unlock::Action::Skip, false});
    CheckForUnlocks();
    return true;
}

// Finds nodes that a collectible just marked done has opened, such as the finale when the count
// goes from 8 to 9. It sets isLocked itself, which keeps a later call from queuing the node twice;
// UpdateState here would show solved marks that AnimateSolve has just hidden.
void Map::QueueCountUnlocks() {
    const int count = GetCollectablesCount();
    for (const auto& [name, node] : levels.entries()) {
        if (node && node->isLocked && !node->ComputeLocked(count)) {
            node->isLocked = false;
            pendingUnlocks.push_back({name, Unlock::Action::Unlock, false});
        }
    }
}

void Map::RestoreLooks() {
    for (const auto& [name, node] : levels.entries()) {
        if (node) {
            node->ResetLook();
        }
    }
    // Has to follow the first loop: ResetLook hides all collectible icons and UpdateState shows
    // those still to be earned.
    for (const auto& [name, node] : levels.entries()) {
        if (node) {
            node->UpdateState();
        }
    }
}

void Map::OpenMap() {
    UpdateCollectibleDisplay();
    if (unlockSequence.IsActive()) {
        unlockSequence.Complete(false);
        // Skipped callbacks would leave solved marks hidden and icons mid-flight.
        RestoreLooks();
    }
    // The menu stops game time: the map animates on real time.
    const bool wasUnscaled = TweenManager::defaultUnscaled();
    // The tweens made below take this default; it is put back at the end so that tweens made
    // elsewhere keep their own time.
    TweenManager::SetDefaultUnscaled(true);
    unlockSequence = Tween::Sequence();
    unlockSequence.AppendInterval(0.5f);
    std::string lastSolved;
    // By index: playing a collectible can open the finale, whose unlock joins the queue.
    for (size_t i = 0; i < pendingUnlocks.size(); ++i) {
        // A copy, because QueueCountUnlocks may add to the vector and move its elements.
        const Unlock u = pendingUnlocks[i];
        Level* node = Find(u.levelName);
        if (!node) {
            Log::Warning("Map: no node for the queued '" + u.levelName + "'", this);
            pendingUnlocks[i].done = true;
            continue;
        }
        switch (u.action) {
        case Unlock::Action::Unlock:
            Log::Info("unlock " + u.levelName);
            node->AnimateUnlock();
            break;
        case Unlock::Action::Solve:
            Log::Info("solve " + u.levelName);
            if (Level* last = Find(lastSolved)) {
                last->AnimateDeselect();
            }
            node->AnimateSelect();
            lastSolved = u.levelName;
            node->AnimateSolve(false);
            break;
        case Unlock::Action::Skip:
            node->AnimateSolve(true);
            break;
        }
        // Must come after AnimateSolve, which needs the count without this node, and before
        // QueueCountUnlocks, which needs the count with it.
        pendingUnlocks[i].done = true;
        if (u.action != Unlock::Action::Unlock && node->isCollectible) {
            QueueCountUnlocks();
        }
    }
    if (lastSolved != lastloadedlevel) {
        if (Level* last = Find(lastSolved)) {
            last->AnimateDeselect();
        }
        if (Level* loaded = Find(lastloadedlevel)) {
            loaded->AnimateSelect();
            if (loaded->current) {
                loaded->current->SetActive(false);
            }
        }
    }
    // Every entry is done by now, so this refresh includes the collectibles that the first one
    // left out.
    UpdateCollectibleDisplay();
    unlockSequence.AppendInterval(0.5f);
    TweenManager::SetDefaultUnscaled(wasUnscaled);
    pendingUnlocks.clear();
}

void Map::LoadLevel(Level* l) {
    if (!l || l->isLocked) {
        return;
    }
    lastloadedlevel = l->GetSceneName();
    ReportLevel(lastloadedlevel);
    if (SceneManager::GetActiveScene().name() != lastloadedlevel) {
        SceneManager::LoadScene(lastloadedlevel);
        return;
    }
    // The level is already loaded: start it over in place.
    if (World::CanUndo()) {
        World::Reset();
        World::undoStack.clear();
        if (CameraRotation* cam = CameraRotation::instance) {
            cam->currentRotation = 0;
            cam->SnapToRotation(0);
        }
    }
    if (Menu::instance) {
        Menu::instance->CloseMenu();
    }
    InputManager::SetMode(InputManager::FULL_INTERACTION);
}

// Goes straight on only if exactly one open node requires the loaded level and it is no story
// node. With two followers, none, or no node for the loaded level, the menu opens instead.
void Map::LoadNextLevel() {
    ResetMapState();
    Level* loaded = Find(lastloadedlevel);
    std::vector<Level*> next;
    for (const auto& [name, node] : levels.entries()) {
        if (!node || node->isLocked || !loaded) {
            continue;
        }
        if (std::any_of(node->reqs.begin(), node->reqs.end(),
                        [loaded](const Handle<Level>& r) { return r.get() == loaded; })) {
            next.push_back(node.get());
        }
    }
    if (next.size() == 1 && !IsStory(next.front())) {
        LoadLevel(next.front());
        return;
    }
    Log::Info("Level contained " + std::to_string(next.size()) + " level that had " +
              lastloadedlevel + " as a req and were unlocked");
    if (Menu::instance) {
        Menu::instance->OpenMenu();
    }
}

void Map::ScrollTo(const Vec3& pos) {
    SceneObject* content = scrollRectContent.get();
    if (!content) {
        return;
    }
    // Brings pos to the origin of the content's parent (the scroll view's viewport); only x
    // changes.
    Transform& t = content->transform();
    // If the content stands at x = -200 and pos lies at 350 in the viewport, the new x is -550 and
    // pos comes to 0.
    const Vec3 inParent = t.parent() ? t.parent()->InverseTransformPoint(pos) : pos;
    const Vec3 local = t.localPosition();
    t.SetLocalPosition(Vec3(local.x - inParent.x, local.y, local.z));
    if (ScrollRect* view = scrollRect.get()) {
        view->StopMovement();
    }
}

int Map::GetCollectablesCount() const {
    int count = 0;
    for (const auto& [name, node] : levels.entries()) {
        if (!node || !node->isCollectible || !(node->cleared || node->skipped)) {
            continue;
        }
        const std::string& n = name;
        // A collectible waits until its solve or skip entry is done: five earned with one entry
        // open count as 4. Unlock entries do not matter here, as they earn nothing.
        const bool waiting =
            std::any_of(pendingUnlocks.begin(), pendingUnlocks.end(), [&n](const Unlock& u) {
                return u.levelName == n && u.action != Unlock::Action::Unlock && !u.done;
            });
        if (!waiting) {
            ++count;
        }
    }
    return count;
}

void Map::UpdateCollectibleDisplay() {
    const int count = GetCollectablesCount();
    for (size_t i = 0; i < collectibleDisplays.size(); ++i) {
        if (CollectibleDisplay* d = collectibleDisplays[i].get()) {
            // Each display gets the count less three for every display before it: with 4 owned,
            // three displays receive 4, 1 and -2, so a value can be above three or below zero.
            d->SetCollectiblesDisplayed(count - 3 * static_cast<int>(i));
        }
    }
}

// A skipped level still counts as open, and so does an uncleared event node, which
// CheckForTotalCompletion leaves out.
bool Map::CheckForBiomeCompletion(Biome::EBiome biome) {
    int open = 0;
    for (const auto& [name, node] : levels.entries()) {
        if (node && node->biome == biome && !node->cleared) {
            ++open;
        }
    }
    Log::Info("uncleared levels remaining in biome: " + std::to_string(open));
    return open == 0;
}

bool Map::CheckForBiomeStart(Biome::EBiome biome) {
    int done = 0;
    for (const auto& [name, node] : levels.entries()) {
        if (node && node->biome == biome && node->cleared) {
            ++done;
        }
    }
    Log::Info("cleared levels in biome: " + std::to_string(done));
    return done > 0;
}

bool Map::CheckForTotalCompletion() {
    int open = 0;
    for (const auto& [name, node] : levels.entries()) {
        if (node && !node->cleared && !node->isEvent) {
            ++open;
        }
    }
    Log::Info("uncleared levels remaining: " + std::to_string(open));
    return open == 0;
}

// Works from the nodes' cleared flags, so ResetMapState must have loaded them. CompleteLevel
// checks completion only; here a biome's first cleared level counts as well.
void Map::CheckForAchievements() {
    if (CheckForTotalCompletion()) {
        Achievement::UnlockTotalCompletion();
    }
    for (int b = 0; b < Biome::kCount; ++b) {
        const auto biome = static_cast<Biome::EBiome>(b);
        if (CheckForBiomeCompletion(biome)) {
            Achievement::UnlockBiome(biome, true);
        }
        if (CheckForBiomeStart(biome)) {
            Achievement::UnlockBiome(biome, false);
        }
    }
}

Level* Map::GetCurrentLevel() {
    if (Level* l = Find(lastloadedlevel)) {
        return l;
    }
    Log::Info("No level loaded");
    // Falls back to the first node in the table, or null when the table is empty, so callers must
    // test the result.
    return levels.entries().empty() ? nullptr : levels.entries().front().second.get();
}

void Map::ClearProgress() {
    Savegame::ClearAllData();
    // Reads the emptied save back into the nodes, which would otherwise keep their old flags.
    ResetMapState();
}

// Writes the save and then reloads the nodes from it; nothing is queued here, so the map gets no
// solves to animate.
void Map::SolveAllLevels() {
    for (const auto& [name, node] : levels.entries()) {
        Savegame::SetSolved(name, true);
    }
    ResetMapState();
}

} // namespace qv
