/*
 * Keeps the build list and turns a name or index into a load of that scene. Names go through
 * BuildIndexOf, and a load that finds its entry ends in LoadSceneNow(int), either directly or from
 * a function queued with Engine::Defer. The active scene is replaced only after the new one has
 * been read and checked, so a failed load leaves the running scene in place and adds one to
 * failedLoads_. The list must be filled before the first load.
 */
#include "platform/scene/SceneManager.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/Assets.h"
#include "platform/scene/SceneLoader.h"

#include <nlohmann/json.hpp>

namespace qv {

using nlohmann::json;

bool SceneManager::LoadBuildList(const std::string& file) {
    // Cleared first, so a failed read leaves an empty list rather than the previous one.
    entries_.clear();
    const std::string where = "build list '" + file + "'";
    const FileRead r = Assets::Read(file);
    if (!r.ok()) {
        Log::Error(where + " " +
                   (r.missing() ? "not found (looked for '" + Assets::Path(file) + "')" : r.error));
        return false;
    }
    json doc = json::parse(r.text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("scenes") ||
        !doc["scenes"].is_array()) {
        Log::Error(where + ": expected {\"scenes\": [paths]}");
        return false;
    }
    // Entries gather here and reach entries_ only if all are good; the loop goes on after a bad
    // one to log the rest.
    std::vector<Entry> entries;
    bool good = true;
    int index = 0;
    for (auto& s : doc["scenes"]) {
        // index advances for refused entries too, so the number in the message is the position in
        // the file.
        const std::string field = where + ": field 'scenes[" + std::to_string(index++) + "]': ";
        if (!s.is_string()) {
            Log::Error(field + "expected a string");
            good = false;
            continue;
        }
        const std::string rel = s.get<std::string>();
        if (!Assets::IsContentPath(rel)) {
            Log::Error(field + "'" + rel + "' is outside the assets folder");
            good = false;
            continue;
        }
        // For "levels/forest.scene.json" the name is "forest". Without a slash, npos + 1 wraps to
        // 0 and the whole string is taken.
        std::string stem = rel.substr(rel.find_last_of('/') + 1);
        stem = stem.substr(0, stem.find('.'));
        // Scenes are loaded by name, so two entries of one name would shadow each other.
        for (const Entry& e : entries) {
            if (e.name == stem) {
                Log::Error(field + "scene '" + stem + "' is listed twice ('" + e.file + "' and '" +
                           rel + "')");
                good = false;
            }
        }
        entries.push_back({stem, "Assets/" + rel, rel});
    }
    if (!good) {
        return false;
    }
    entries_ = std::move(entries);
    return true;
}

std::string SceneManager::GetScenePathByBuildIndex(int index) {
    if (index < 0 || index >= sceneCountInBuildSettings()) {
        return {};
    }
    return entries_[static_cast<size_t>(index)].path;
}

// Accepts the short name or the "Assets/" path. The first match wins, and -1 means none.
int SceneManager::BuildIndexOf(const std::string& name) {
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].name == name || entries_[i].path == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool SceneManager::LoadSceneNow(int index) {
    Engine* engine = Engine::current();
    if (!engine || index < 0 || index >= sceneCountInBuildSettings()) {
        Log::Error("Scene with build index " + std::to_string(index) +
                   " couldn't be loaded because it is not in the build list");
        ++failedLoads_;
        return false;
    }
    const Entry& e = entries_[static_cast<size_t>(index)];
    auto scene = SceneLoader::Load(*engine, e.file, e.name, e.path, index);
    // The check sees the scene before it becomes active; a fault drops it and falls through to the
    // failure count below.
    if (scene && check_) {
        const std::vector<std::string> faults = check_(*scene, e.file);
        for (const std::string& f : faults) {
            Log::Error(f);
        }
        if (!faults.empty()) {
            Log::Error("scene '" + e.name + "' failed to load");
            scene.reset();
        }
    }
    if (!scene) {
        ++failedLoads_;
        return false;
    }
    engine->SetActiveScene(std::move(scene));
    return true;
}

bool SceneManager::LoadSceneNow(const std::string& name) {
    const int index = BuildIndexOf(name);
    if (index < 0) {
        Log::Error("Scene '" + name +
                   "' couldn't be loaded because it has not been added to the build list");
        ++failedLoads_;
        return false;
    }
    return LoadSceneNow(index);
}

bool SceneManager::LoadScene(int index) {
    Engine* engine = Engine::current();
    if (!engine || index < 0 || index >= sceneCountInBuildSettings()) {
        return LoadSceneNow(index); // logs the error
    }
    // Returning true means queued, not loaded: a load that fails later shows only in the log and
    // in failedLoads_.
    engine->Defer([index] { LoadSceneNow(index); });
    return true;
}

bool SceneManager::LoadScene(const std::string& name) {
    const int index = BuildIndexOf(name);
    if (index < 0) {
        return LoadSceneNow(name); // logs the error
    }
    return LoadScene(index);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    const int index = BuildIndexOf(name);
    Engine* engine = Engine::current();
    if (index < 0 || !engine) {
        // Called for its log line and its failure count; the operation is handed back already
        // finished.
        LoadSceneNow(name);
        op->isDone = true;
        op->failed = true;
        op->progress = 1.0f;
        return op;
    }
    // Loads at the end of the next frame, so the caller sees at least one frame in between.
    engine->Defer([op, index, engine] {
        // The queued functions share ownership of op, so it lives on if the caller lets go of it.
        op->progress = 0.9f;
        engine->Defer([op, index] {
            // failed is settled before isDone turns true, and isDone turns true after a failed
            // load as well.
            op->failed = !LoadSceneNow(index);
            op->progress = 1.0f;
            op->isDone = true;
        });
    });
    return op;
}

Scene& SceneManager::GetActiveScene() {
    // Needs a current engine.
    return Engine::current()->activeScene();
}

} // namespace qv
