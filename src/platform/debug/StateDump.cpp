#include "platform/debug/StateDump.h"

namespace qv {

nlohmann::json StateDump::Build() {
    nlohmann::json out = nlohmann::json::object();
    for (auto& [name, fn] : sections_) {
        out[name] = fn();
    }
    return out;
}

} // namespace qv
