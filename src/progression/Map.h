#pragma once
// The level map: every level of the game is a node on a horizontally scrolling page, joined by
// lines to the nodes it requires. The map decides which nodes are locked, records solved and
// skipped levels in the save game, loads the level of a node, picks the next level, counts the
// collectibles, and plays the progress animations (solve marks, breaking locks, collectible
// flights) the next time the page is shown. Its queue of progress events, the sequence that
// plays them and the loaded level's name outlive scene loads.
#include "platform/core/Component.h"
#include "platform/tween/TweenSequence.h"
#include "progression/Biome.h"
#include "progression/InsertionOrderedMap.h"

#include <string>
#include <vector>

namespace qv {

class CollectibleDisplay;
class Level;
class ScrollRect;
class Text;
class UILineRenderer;

class Map : public Component {
    QV_COMPONENT(Map)
public:
    // One progress event waiting for its animation.
    struct Unlock {
        enum class Action { Unlock = 0, Solve = 1, Skip = 2 };
        std::string levelName;
        Action action = Action::Unlock;
        bool done = false; // its animation is in unlockSequence
    };

    static inline Handle<Map> instance;
    Handle<Text> levelNameDisplay;
    std::vector<Handle<CollectibleDisplay>> collectibleDisplays; // three groups, in order
    Handle<UILineRenderer> lr;                      // the line every connection is copied from
    std::vector<Handle<SceneObject>> linecontainer; // parents of lines; the first is the default
    InsertionOrderedMap<std::string, Handle<Level>> levels; // in map order
    std::vector<Handle<UILineRenderer>> lines;
    static inline std::string lastloadedlevel;
    static inline std::vector<Unlock> pendingUnlocks;
    static inline TweenSequence unlockSequence;
    Handle<SceneObject> scrollRectContent;
    Handle<ScrollRect> scrollRect; // the map's scroll view, for the mouse wheel
    float wheelSpeed = 2400.0f;    // content units per second per wheel notch

    // Tells the playtest record which level (or menu page) time and steps now go to.
    static void ReportLevel(const std::string& name);

    void Reflect(FieldVisitor& v) override;

    void GetAllLevels();
    void CalculateConnections();
    void ResetMapState();
    void CheckForUnlocks();
    void CompleteLevel();
    bool SkipLevel();
    void OpenMap();
    void LoadLevel(Level* l);
    void LoadNextLevel();
    void ScrollTo(const Vec3& pos);
    int GetCollectablesCount() const;
    void UpdateCollectibleDisplay();
    bool CheckForBiomeCompletion(Biome::EBiome biome);
    bool CheckForBiomeStart(Biome::EBiome biome);
    bool CheckForTotalCompletion();
    void CheckForAchievements();
    Level* GetCurrentLevel();
    void ClearProgress();
    void SolveAllLevels();

    Level* Find(const std::string& name) const;
    // The one reset point of the run-wide state.
    static void ResetRun();

protected:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    // A sequence cut short leaves nodes half animated; this puts every node in its true look.
    void RestoreLooks();
    // Queues the unlock of nodes that the collectibles counted so far have opened.
    void QueueCountUnlocks();
};

} // namespace qv
