#include "localization/LanguageSelection.h"

#include "localization/LocalizationManager.h"
#include "platform/core/Log.h"

#include <algorithm>

namespace qv {

void LanguageSelection::Awake() {
    dropdown = GetComponent<Dropdown>();
    Dropdown* list = dropdown.get();
    if (!list) {
        Log::Error("LanguageSelection has no Dropdown on its object", this);
        return;
    }
    // The language list comes from the table, so the dropdown must not depend on a label
    // having loaded it first.
    LocalizationManager::Init();
    languages = LocalizationManager::GetLanguages();
    std::vector<std::string> names;
    for (const std::string& code : languages) {
        names.push_back(LocalizationManager::GetStringInLanguage(kNameKey, code));
    }
    list->ClearOptions();
    list->AddOptions(names);
    // -1 when the current language is not in the table; the dropdown brings it into range.
    auto it = std::find(languages.begin(), languages.end(), LocalizationManager::currentLanguage);
    list->SetValueWithoutNotify(it == languages.end() ? -1
                                                      : static_cast<int>(it - languages.begin()));
    Handle<LanguageSelection> self(this);
    list->onValueChanged.AddListener([self](int selected) {
        if (self) {
            self->OnChange(selected);
        }
    });
}

void LanguageSelection::OnChange(int selected) {
    if (selected < 0 || selected >= static_cast<int>(languages.size())) {
        Log::Error("LanguageSelection: option " + std::to_string(selected) + " names no language",
                   this);
        return;
    }
    LocalizationManager::SetLanguage(languages[static_cast<size_t>(selected)]);
}

} // namespace qv
