/*
 * Two free functions join the labels, language dropdown and tooltip to the rest of the program:
 * one makes their types known to the shared registry, the other forwards a language code unchanged
 * to the manager, which holds the language state.
 */
#include "localization/LocalizationModule.h"

#include "localization/FontManager.h"
#include "localization/LanguageSelection.h"
#include "localization/LocalizationManager.h"
#include "localization/LocalizedString.h"
#include "localization/Tooltip.h"
#include "localization/TooltipActivator.h"
#include "localization/VersionString.h"
#include "platform/reflect/ComponentRegistry.h"

namespace qv {

void RegisterLocalizationModule() {
    auto& registry = ComponentRegistry::instance();
    registry.Register<FontManager>();
    registry.Register<LocalizedString>();
    registry.Register<LanguageSelection>();
    registry.Register<VersionString>();
    registry.Register<Tooltip>();
    registry.Register<TooltipActivator>();
}

void ApplyLanguageOption(const std::string& code) {
    LocalizationManager::SetLanguage(code);
}

} // namespace qv
