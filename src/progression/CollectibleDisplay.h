#pragma once
// One collectible group on the map: three shards that light up as the player earns them, and
// a picture shown once the group is full, which unlocks the group's story panel. A click on the
// group shows that panel.
#include "platform/core/Component.h"

#include <vector>

namespace qv {

class FinaleLock;
class Image;

class CollectibleDisplay : public Component {
    QV_COMPONENT(CollectibleDisplay)
public:
    std::vector<Handle<Image>> shards;
    Handle<SceneObject> fullImg;
    int index = 0; // the group number
    Handle<FinaleLock> fl;

    void Reflect(FieldVisitor& v) override;

    // n: the collectibles earned in this group (the total less three per earlier group).
    void SetCollectiblesDisplayed(int n);
    // Shows the group's story panel once it is unlocked (bound to the display).
    void GoToCorrespondingPanel();
    int displayed() const { return displayed_; }

protected:
    void Awake() override;

private:
    int displayed_ = 0;
};

} // namespace qv
