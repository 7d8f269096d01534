#pragma once
// The build list of scenes (assets/build.json) and loading scenes by name or build index.
// A load asked for during a frame takes effect at the end of that frame; an asynchronous load
// completes on a later frame.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qv {

class Scene;

struct AsyncOperation {
    bool isDone = false;
    float progress = 0.0f;
    bool failed = false;
};

class SceneManager {
public:
    struct Entry {
        std::string name; // file name without extension
        std::string path; // "Assets/" + the file's path under the assets folder
        std::string file; // path under the assets folder
    };

    // Reads the build list; logs and returns false when it is missing or malformed.
    static bool LoadBuildList(const std::string& file = "build.json");
    static void SetBuildList(std::vector<Entry> entries) { entries_ = std::move(entries); }
    static const std::vector<Entry>& buildList() { return entries_; }
    static int sceneCountInBuildSettings() { return static_cast<int>(entries_.size()); }
    static std::string GetScenePathByBuildIndex(int index);
    static int BuildIndexOf(const std::string& name);

    static bool LoadScene(const std::string& name);
    static bool LoadScene(int buildIndex);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    // Loads at once, outside the frame loop (start-up, tests, tools).
    static bool LoadSceneNow(const std::string& name);
    static bool LoadSceneNow(int buildIndex);

    static Scene& GetActiveScene();

    // What the game requires of every scene it loads from the build list (a level's own
    // parts); returns one message per fault, and a scene with faults fails to load.
    using SceneCheck =
        std::function<std::vector<std::string>(const Scene& scene, const std::string& file)>;
    static void SetSceneCheck(SceneCheck check) { check_ = std::move(check); }
    // Number of loads that failed since start; a headless run exits non-zero when any did.
    static int failedLoads() { return failedLoads_; }
    static void ResetFailures() { failedLoads_ = 0; }

private:
    static inline std::vector<Entry> entries_;
    static inline int failedLoads_ = 0;
    static inline SceneCheck check_;
};

} // namespace qv
