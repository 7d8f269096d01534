/*
 * Adds the hint components to the shared registry and gives the state dump a callback that reads
 * the live indicator.
 */
#include "tutorial/TutorialModule.h"

#include "platform/core/SceneObject.h"
#include "platform/debug/StateDump.h"
#include "platform/reflect/ComponentRegistry.h"
#include "tutorial/TapIndicator.h"
#include "tutorial/Tele0.h"
#include "tutorial/TestManager.h"
#include "tutorial/Time0.h"
#include "tutorial/Tutorial1.h"
#include "tutorial/Tutorial2.h"
#include "tutorial/Tutorial3.h"
#include "tutorial/Tutorial5.h"

namespace qv {

void RegisterTutorialModule() {
    auto& r = ComponentRegistry::instance();
    r.Register<TapIndicator>();
    r.Register<Tutorial1>();
    r.Register<Tutorial2>();
    r.Register<Tutorial3>();
    r.Register<Tutorial5>();
    r.Register<Tele0>();
    r.Register<Time0>();
    r.Register<TestManager>();
    // Which hand shows, and where it points, so a script can check a hint.
    StateDump::AddSection("tapHint", [] {
        // Fetched inside the callback, which captures nothing, so each run sees the current
        // indicator; without one the section is null.
        const TapIndicator* hand = TapIndicator::instance.get();
        if (!hand) {
            return DumpValue(nullptr);
        }
        const bool touching = hand->tap && hand->tap->activeSelf();
        const bool lifted = hand->noTap && hand->noTap->activeSelf();
        const Vec2 p = hand->screenPoint();
        // touching wins if both objects are active; with only noTap active the value is "noTap",
        // with neither it is "none".
        return DumpValue{{"hand", touching ? "tap" : (lifted ? "noTap" : "none")},
                         {"running", hand->seq.IsActive()},
                         {"position", DumpValue::array({p.x, p.y})}};
    });
}

} // namespace qv
