#pragma once
// One node of the level map: the level's scene, the nodes it requires, and whether it is
// solved or skipped. It works out whether it is locked, shows that with its child objects,
// adds its unlock, solve and collectible animations to the map's sequence, and loads its level
// when clicked or tapped.
#include "platform/core/Component.h"
#include "platform/input/PointerEvents.h"
#include "progression/Biome.h"

#include <string>
#include <vector>

namespace qv {

class Image;
class Text;

class Level : public Component,
              public IPointerClickHandler,
              public IPointerEnterHandler,
              public IPointerExitHandler {
    QV_COMPONENT(Level)
public:
    static inline bool unlockAll = false; // every node counts as open (a setting)

    std::string sceneName;
    std::vector<Handle<Level>> reqs;
    Handle<SceneObject> current; // highlight of the loaded level
    Handle<SceneObject> hover;
    Handle<SceneObject> locked;
    Handle<SceneObject> solved;
    Handle<SceneObject> biomeCover;                // its first child carries an image
    std::vector<Handle<SceneObject>> collectibles; // the icon in each of the three shard looks
    bool cleared = false;
    bool skipped = false;
    bool isCollectible = false;
    bool isFinale = false; // needs nine collectibles
    bool isEvent = false;
    Handle<SceneObject> lineContainer; // parent of the lines drawn to this node
    Biome::EBiome biome = Biome::EBiome::TUT;
    bool firstInBiome = false;
    bool isLocked = true;
    Handle<SceneObject> target; // where the collectible flies
    Handle<Text> statistics;    // first solve's time and steps and the par; optional

    static constexpr int kFinaleCollectibles = 9;

    void Reflect(FieldVisitor& v) override;

    virtual void OnHoverEnter();
    virtual void OnHoverExit();
    const std::string& GetSceneName() const { return sceneName; }
    virtual void OnClick();

    // Recomputes the lock and refreshes the look; true when the lock changed.
    bool UpdateState();
    // "0:42 · 3 steps · par 2" once solved, "Par 2" before, empty without either.
    static std::string StatisticsText(const std::string& level, bool cleared);
    void RefreshStatistics();
    // The lock as the requirements, the collectible count and the settings decide it now.
    bool ComputeLocked(int collectibleCount) const;
    // Puts every child back to its resting size and opacity, as after a finished animation.
    void ResetLook();
    // The lock and the cover back at rest after breaking.
    void RestLocks();

    // Append steps to Map::unlockSequence while the map builds it.
    void AnimateUnlock();
    void AnimateSolve(bool skipped);
    void AnimateSkip() { AnimateSolve(true); }
    void AnimateSelect();
    void AnimateDeselect();
    void AnimateCollectible() { AnimateCollectible(Count()); }
    // `before`: the collectibles owned before this node's own one; the flight's end reads it,
    // not the count at playback, so several flights in one opening each land on their display.
    void AnimateCollectible(int before);

    void OnPointerClick(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;

protected:
    // The statistics line again each time the map shows: a solve is counted after the unlocks.
    void OnEnable() override;
    // The number of collectibles the player owns now (none without a map).
    static int Count();
    static Image* ImageOf(const Handle<SceneObject>& o);
    SceneObject* Collectible(int i) const;
};

} // namespace qv
