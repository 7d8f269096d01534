#pragma once
// The language dropdown: lists the table's languages, each under its own name, selects the
// current one and switches the language when the player picks another.
#include "platform/core/Component.h"
#include "platform/ui/Dropdown.h"

#include <string>
#include <vector>

namespace qv {

class LanguageSelection : public Component {
    QV_COMPONENT(LanguageSelection)
public:
    static constexpr const char* kNameKey = "language_name";

    Handle<Dropdown> dropdown;          // the dropdown on the same object
    std::vector<std::string> languages; // codes in the dropdown's order

    void OnChange(int selected);

protected:
    void Awake() override;
};

} // namespace qv
