#include "localization/LocalizedString.h"

#include "localization/FontManager.h"
#include "localization/LocalizationManager.h"
#include "platform/core/Log.h"

namespace qv {

void LocalizedString::Awake() {
    mytext.Set(ViewHandle<ITextView>::FindOn(gameObject()));
    if (!mytext) {
        Log::Error("LocalizedString '" + key + "' has no text component on its object", this);
    }
    LocalizationManager::RegisterString(this);
    TriggerUpdate();
}

void LocalizedString::TriggerUpdate() {
    ITextView* text = mytext.get();
    if (!text) {
        return;
    }
    text->SetText(LocalizationManager::GetString(key));
    const FontData font = FontManager::GetFont(isHeadline);
    text->SetFont(font.Path(), font.characterSpacing);
}

} // namespace qv
