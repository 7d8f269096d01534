#pragma once
// Writes the state dump: scene, frame, every subsystem's section and the log lines.
#include "platform/core/Log.h"

#include <string>
#include <vector>

namespace qv {

bool WriteStateDump(const std::string& file, const std::vector<LogEntry>& log, std::string& error);

} // namespace qv
