#pragma once
// Builds and writes the state dump: scene, frame, every subsystem's section and the log lines.
#include "platform/core/Log.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace qv {

nlohmann::json BuildStateDump(const std::vector<LogEntry>& log);
bool WriteStateDump(const std::string& file, const std::vector<LogEntry>& log, std::string& error);

} // namespace qv
