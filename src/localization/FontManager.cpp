#include "localization/FontManager.h"

#include "platform/core/Log.h"
#include "platform/storage/Storage.h"

namespace qv {

std::string FontData::Path() const {
    if (!font.empty() && font.front() == '/') {
        return font;
    }
    return kFontFolder + font;
}

void FontManager::Awake() {
    instance = this;
    for (const auto& [field, data] :
         {std::pair<const char*, const FontData*>{"defaultRegular", &defaultRegular},
          {"defaultHeadline", &defaultHeadline}}) {
        if (!Storage::FileExists(data->Path())) {
            Log::Error(std::string("FontManager field '") + field + "': font file '" +
                           data->Path() + "' not found",
                       this);
        }
    }
}

FontData FontManager::GetFont(bool Headline) {
    if (!instance) {
        return Headline ? HeadlineDefault() : RegularDefault();
    }
    return Headline ? instance->defaultHeadline : instance->defaultRegular;
}

} // namespace qv
