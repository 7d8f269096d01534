#pragma once
// The state dump (--dump-state FILE): JSON with one section per subsystem. Subsystems add their
// sections when their module registers; the runner adds the scene name and the log lines.
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

namespace qv {

class StateDump {
public:
    using Section = std::function<nlohmann::json()>;
    static void AddSection(const std::string& name, Section fn) { sections_[name] = std::move(fn); }
    static void RemoveSection(const std::string& name) { sections_.erase(name); }
    // Every section, by name.
    static nlohmann::json Build();

private:
    static inline std::map<std::string, Section> sections_;
};

} // namespace qv
