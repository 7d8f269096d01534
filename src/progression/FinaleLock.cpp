/*
 * Opens a lock by giving its image the shared open sprite and reads the state back by comparing
 * sprites, so no separate flag is kept.
 */
#include "progression/FinaleLock.h"

#include "platform/core/Log.h"
#include "platform/reflect/FieldVisitor.h"
#include "platform/ui/Image.h"
#include "progression/Map.h"

namespace qv {

void FinaleLock::Reflect(FieldVisitor& v) {
    QV_FIELD(v, locks);
    QV_FIELD(v, unlocked);
}

void FinaleLock::UnlockLock(int index, bool animate) {
    if (animate) {
        AnimateUnlock(index);
    } else {
        SetUnlock(index);
    }
}

void FinaleLock::AnimateUnlock(int index) {
    // A bad index or an empty slot only skips the scroll; SetUnlock still runs and logs an index
    // out of range.
    if (index >= 0 && index < static_cast<int>(locks.size()) && locks[index] && Map::instance) {
        Map::instance->ScrollTo(locks[index]->transform().position());
    }
    SetUnlock(index);
}

void FinaleLock::SetUnlock(int index) {
    if (index < 0 || index >= static_cast<int>(locks.size())) {
        Log::Error("FinaleLock: no lock for collectible group " + std::to_string(index));
        return;
    }
    if (Image* lock = locks[index].get()) {
        lock->sprite = unlocked;
    }
}

// The last test keeps a lock without a sprite from counting as open when the open sprite is unset
// too, as null equals null.
bool FinaleLock::isOpen(int index) const {
    return index >= 0 && index < static_cast<int>(locks.size()) && locks[index] &&
           locks[index]->sprite == unlocked && unlocked;
}

} // namespace qv
