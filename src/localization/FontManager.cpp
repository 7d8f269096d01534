/*
 * Gives labels a font with its spacing, from the live manager if there is one, otherwise by asking
 * for the installed file on the spot.
 */
#include "localization/FontManager.h"

#include "platform/core/Log.h"

namespace qv {

FontData FontManager::Installed(const char* file, float characterSpacing) {
    std::string error;
    FontData data{Font::Load(file, &error), characterSpacing};
    if (!data.font) {
        Log::Error("FontManager: " + error);
    }
    // After a failed load the spacing is still passed on.
    return data;
}

FontData FontManager::GetFont(bool Headline) {
    if (FontManager* fm = instance.get()) {
        return Headline ? fm->defaultHeadline : fm->defaultRegular;
    }
    return Headline ? Installed(kHeadlineFont, kHeadlineSpacing) : Installed(kRegularFont, 0.0f);
}

} // namespace qv
