#pragma once
// One collectible group on the map: three shards that light up as the player earns them, and
// a picture shown once the group is full, which unlocks the group's story panel.
#include "platform/core/Component.h"

#include <vector>

namespace qv {

class Image;

class CollectibleDisplay : public Component {
    QV_COMPONENT(CollectibleDisplay)
public:
    std::vector<Handle<Image>> shards;
    Handle<SceneObject> fullImg;
    int index = 0; // the group number

    void Reflect(FieldVisitor& v) override;

    // n: the collectibles earned in this group (the total less three per earlier group).
    void SetCollectiblesDisplayed(int n);
    int displayed() const { return displayed_; }

private:
    int displayed_ = 0;
};

} // namespace qv
