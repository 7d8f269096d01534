#include "tracking/TrackingModule.h"
#include "tracking/Tracking.h"

#include "platform/debug/StateDump.h"
#include "platform/reflect/ComponentRegistry.h"

namespace qv {

void RegisterTrackingModule() {
    ComponentRegistry::instance().Register<Tracking>();
    StateDump::AddSection("tracking", [] {
        DumpValue j = DumpValue::object();
        if (Tracking::instance) {
            j["steps"] = Tracking::instance->steps;
        }
        return j;
    });
}

} // namespace qv
