#pragma once
// A button that opens a web page in the player's browser. Only http and https links are
// opened; anything else is refused with a message.
#include "platform/core/Component.h"

#include <string>

namespace qv {

class Hyperlink : public Component {
    QV_COMPONENT(Hyperlink)
public:
    std::string link;

    void Reflect(FieldVisitor& v) override;
    // False when the link was refused or could not be opened.
    bool OpenLink();

protected:
    void Awake() override;
};

} // namespace qv
