/*
 * Runs the registered section functions and gathers their results by name.
 */
#include "platform/debug/StateDump.h"

namespace qv {

DumpValue StateDump::Build() {
    DumpValue out = DumpValue::object();
    for (auto& [name, fn] : sections_) {
        out[name] = fn();
    }
    return out;
}

} // namespace qv
