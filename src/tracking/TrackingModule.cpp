/*
 * Makes the two tracking components known to the component registry and adds a "tracking" section
 * to the state dump. The section's function captures nothing and reads Tracking's statics when it
 * runs, so it needs no live component.
 */
#include "tracking/TrackingModule.h"
#include "tracking/RatingScreen.h"
#include "tracking/Tracking.h"

#include "platform/debug/StateDump.h"
#include "platform/reflect/ComponentRegistry.h"

namespace qv {

void RegisterTrackingModule() {
    ComponentRegistry::instance().Register<Tracking>();
    ComponentRegistry::instance().Register<RatingScreen>();
    StateDump::AddSection("tracking", [] {
        DumpValue j = DumpValue::object();
        j["currentLevel"] = Tracking::currentLevel;
        j["records"] = Tracking::ratings ? Tracking::ratings->size() : 0;
        if (Tracking::ratings) {
            // Looks the record up with find, because going through Tracking's own accessors would
            // create one; a dump must not change the records. Without a match "record" is simply
            // absent.
            if (auto it = Tracking::ratings->find(Tracking::currentLevel);
                it != Tracking::ratings->end()) {
                const auto& r = it->second;
                j["record"] = {
                    {"level", r.level},     {"time", r.time},   {"difficulty", r.difficulty},
                    {"quality", r.quality}, {"steps", r.steps}, {"solved", r.solved},
                    {"note", r.note},       {"hints", r.hints}};
            }
        }
        return j;
    });
}

} // namespace qv
