/*
 * Fills the label on the same object with translated text and a font, first on waking and again
 * whenever TriggerUpdate is called.
 */
#include "localization/LocalizedString.h"

#include "localization/FontManager.h"
#include "localization/LocalizationManager.h"
#include "platform/core/Log.h"

namespace qv {

void LocalizedString::Awake() {
    mytext = GetComponent<Text>();
    if (!mytext) {
        Log::Error("LocalizedString '" + key + "' has no Text on its object", this);
    }
    // Registration happens even without a Text, because TriggerUpdate returns early for a null
    // label.
    LocalizationManager::RegisterString(this);
    TriggerUpdate();
}

void LocalizedString::TriggerUpdate() {
    Text* label = mytext.get();
    if (!label) {
        return;
    }
    label->text = LocalizationManager::GetString(key);
    const FontData font = FontManager::GetFont(isHeadline);
    label->font = font.font;
    label->characterSpacing = font.characterSpacing;
}

} // namespace qv
