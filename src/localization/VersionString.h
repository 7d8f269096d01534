#pragma once
// The version label: "Quillvane v" and the application's version. Not localised.
#include "platform/core/Component.h"

#include <string>

namespace qv {

class VersionString : public Component {
    QV_COMPONENT(VersionString)
public:
    static std::string VersionText();

protected:
    void Awake() override;
};

} // namespace qv
