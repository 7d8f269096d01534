#pragma once
// The state dump (--dump-state FILE): one section per subsystem. Subsystems add their sections
// when their module registers; the runner adds the scene name and the log lines and writes it
// as JSON (DumpJson.h).
#include "platform/debug/DumpValue.h"

#include <functional>
#include <map>
#include <string>

namespace qv {

class StateDump {
public:
    using Section = std::function<DumpValue()>;
    static void AddSection(const std::string& name, Section fn) { sections_[name] = std::move(fn); }
    // Every section, by name.
    static DumpValue Build();

private:
    static inline std::map<std::string, Section> sections_;
};

} // namespace qv
