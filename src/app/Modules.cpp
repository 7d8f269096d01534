#include "app/Modules.h"

#include "camera/CameraModule.h"
#include "localization/LocalizationModule.h"
#include "platform/reflect/ComponentRegistry.h"
#include "platform/render/Camera.h"
#include "platform/tween/TweenManager.h"

namespace qv {

void RegisterModules() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    // Engine layer.
    ComponentRegistry::instance().Register<Camera>();
    // Game.
    RegisterCameraModule();
    RegisterLocalizationModule();
}

void InstallSystems(Engine& engine) {
    TweenManager::Install(engine);
}

} // namespace qv
