#pragma once
// A text label that shows the text of a table key in the current language, in the regular or
// the headline font. It registers itself once and is refreshed on every language change.
#include "platform/core/Component.h"
#include "platform/reflect/FieldVisitor.h"
#include "platform/ui/Text.h"

#include <string>

namespace qv {

class LocalizedString : public Component {
    QV_COMPONENT(LocalizedString)
public:
    std::string key;
    bool isHeadline = false;
    Handle<Text> mytext; // the text on the same object

    void Reflect(FieldVisitor& v) override {
        QV_FIELD(v, key);
        QV_FIELD(v, isHeadline);
    }

    void TriggerUpdate();

protected:
    void Awake() override;
};

} // namespace qv
