#pragma once
// A text label that shows the text of a table key in the current language, in the regular or
// the headline font. It registers itself once and is refreshed on every language change.
#include "localization/UiViews.h"
#include "platform/core/Component.h"

#include <string>

namespace qv {

class LocalizedString : public Component {
    QV_COMPONENT(LocalizedString)
public:
    std::string key;
    bool isHeadline = false;
    ViewHandle<ITextView> mytext; // the text on the same object

    void Reflect(FieldVisitor& v) override {
        QV_FIELD(v, key);
        QV_FIELD(v, isHeadline);
    }

    void TriggerUpdate();

protected:
    void Awake() override;
};

} // namespace qv
