#include "app/Modules.h"

#include "platform/reflect/ComponentRegistry.h"
#include "platform/render/Camera.h"

namespace qv {

void RegisterModules() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    ComponentRegistry::instance().Register<Camera>();
}

void InstallSystems(Engine&) {}

} // namespace qv
