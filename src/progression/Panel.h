#pragma once
// One story card, as the scene authors it: what unlocks it, its state and its pictures.
#include "platform/core/Handle.h"
#include "platform/core/SceneObject.h"
#include "platform/reflect/FieldVisitor.h"

#include <string>

namespace qv {

struct Panel {
    // Stored as integers in the save game.
    enum class State { LOCKED = 0, UNLOCKED = 1, VISIBLE = 2, ALTUNLOCKED = 3, ALTVISIBLE = 4 };

    std::string unlockingSceneName;
    State state = State::LOCKED;
    bool collectableUnlock = false;
    Handle<SceneObject> transform; // the card object; the flip turns it
    std::string image;             // picture resources
    std::string altImage;
    int index = 0;

    void Reflect(FieldVisitor& v) {
        QV_FIELD(v, unlockingSceneName);
        QV_FIELD(v, state);
        QV_FIELD(v, collectableUnlock);
        QV_FIELD(v, transform);
        QV_FIELD(v, image);
        QV_FIELD(v, altImage);
        QV_FIELD(v, index);
    }
};

} // namespace qv
