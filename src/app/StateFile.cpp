/*
 * Gathers the registered state sections, the scene name, the clock values and the log into one
 * JSON object and writes it to a file as indented text ending in a newline.
 */
#include "app/StateFile.h"

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/debug/DumpJson.h"
#include "platform/debug/StateDump.h"
#include "platform/storage/Storage.h"

#include <nlohmann/json.hpp>

namespace qv {

namespace {

nlohmann::json BuildStateDump(const std::vector<LogEntry>& log) {
    // The sections go in first, so a later key such as "time" would replace a section of the same
    // name.
    nlohmann::json out = ToJson(StateDump::Build());
    // Without a running engine the "scene" key is left out, not written empty.
    if (Engine* e = Engine::current()) {
        out["scene"] = e->activeScene().name();
    }
    out["frame"] = Time::frameCount();
    out["time"] = Time::time();
    out["realtime"] = Time::realtimeSinceStartup();
    nlohmann::json lines = nlohmann::json::array();
    for (const LogEntry& entry : log) {
        nlohmann::json l = {{"level", ToString(entry.level)}, {"text", entry.text}};
        if (!entry.context.empty()) {
            l["context"] = entry.context;
        }
        lines.push_back(std::move(l));
    }
    out["log"] = std::move(lines);
    return out;
}

} // namespace

bool WriteStateDump(const std::string& file, const std::vector<LogEntry>& log, std::string& error) {
    // Replace invalid UTF-8 rather than fail: a log line may quote a broken file.
    const std::string text =
        BuildStateDump(log).dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    return Storage::WriteFileAtomic(file, text + "\n", &error);
}

} // namespace qv
