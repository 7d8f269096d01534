#pragma once
// The locks on the map in front of the finale, one per collectible group; a full group opens
// its lock, with the map scrolling there first when it happens in front of the player.
#include "platform/core/Component.h"

#include <memory>
#include <vector>

namespace qv {

class Image;
struct Sprite;

class FinaleLock : public Component {
    QV_COMPONENT(FinaleLock)
public:
    std::vector<Handle<Image>> locks; // one per group
    std::shared_ptr<Sprite> unlocked; // the open lock

    void Reflect(FieldVisitor& v) override;

    void UnlockLock(int index, bool animate);
    void AnimateUnlock(int index);
    void SetUnlock(int index);
    bool isOpen(int index) const;
};

} // namespace qv
