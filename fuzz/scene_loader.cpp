// Fuzzes the scene loader with arbitrary scene texts: every component type the game registers,
// every field kind, references and templates. A bad scene must fail with log lines, never crash.
#include "app/Modules.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneLoader.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        qv::Log::SetEcho(false);
        qv::RegisterModules();
        return true;
    }();
    (void)ready;
    qv::VirtualClock clock;
    qv::Engine engine(&clock);
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (auto scene = qv::SceneLoader::FromText(engine, text, "fuzz.scene", "Fuzz")) {
        // A scene that loads must also wake and run a frame.
        engine.SetActiveScene(std::move(scene));
        clock.Advance(1.0 / 60.0);
        engine.Frame(1.0f / 60.0f);
    }
    return 0;
}
