/*
 * Update matches the button to the shared skipEnabled flag, which Start loads from the store and
 * the settings page can change later.
 */
#include "progression/Skip.h"

#include "platform/reflect/FieldVisitor.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Button.h"
#include "progression/BindClick.h"
#include "progression/Map.h"

namespace qv {

void Skip::Reflect(FieldVisitor& v) {
    QV_FIELD(v, button);
}

bool Skip::StoredSkipEnabled() {
    return Preferences::GetInt("skipEnabled", 0) == 1;
}

void Skip::Awake() {
    BindClick(button ? button->GetComponent<Button>() : nullptr, this, &Skip::PerformSkip);
}

void Skip::Start() {
    skipEnabled = StoredSkipEnabled();
}

void Skip::Update() {
    if (button && button->activeSelf() != skipEnabled) {
        button->SetActive(skipEnabled);
    }
}

// The next level loads only if the map accepts the skip; a refusal leaves the player where they
// are.
void Skip::PerformSkip() {
    if (Map::instance && Map::instance->SkipLevel()) {
        Map::instance->LoadNextLevel();
    }
}

} // namespace qv
