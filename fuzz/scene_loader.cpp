// Fuzzes the scene loader with arbitrary scene texts: every component type the game registers,
// every field kind, references and templates. A bad scene must fail with log lines, never crash.
// Half the inputs go through a scene file, the way the game reads them (which parses a bad text
// a second time for the position of the fault); the others through the in-memory path.
#include "app/LevelRequirements.h"
#include "app/Modules.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/Assets.h"
#include "platform/scene/SceneLoader.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// A content folder of its own whose templates are the shipped ones.
std::string ScratchAssets() {
    namespace fs = std::filesystem;
    const fs::path dir =
        fs::temp_directory_path() / ("quillvane-fuzz-scene-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::error_code ec;
    fs::create_directory_symlink(fs::path(qv::Assets::Root()) / "templates", dir / "templates", ec);
    qv::Assets::SetRoot(dir.string());
    return dir.string();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string assets = [] {
        qv::Log::SetEcho(false);
        qv::RegisterModules();
        return ScratchAssets();
    }();
    qv::VirtualClock clock;
    qv::Engine engine(&clock);
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<qv::Scene> scene;
    if (size > 0 && (data[size - 1] & 1)) {
        std::ofstream(assets + "/fuzz.scene", std::ios::binary) << text;
        scene = qv::SceneLoader::Load(engine, "fuzz.scene", "Fuzz", "Assets/fuzz.scene", 0);
    } else {
        scene = qv::SceneLoader::FromText(engine, text, "fuzz.scene", "Fuzz");
    }
    if (scene) {
        // What the game asks of a level, and then a frame: a scene that loads must also wake.
        (void)qv::LevelRequirements::Check(*scene, "fuzz.scene");
        engine.SetActiveScene(std::move(scene));
        clock.Advance(1.0 / 60.0);
        engine.Frame(1.0f / 60.0f);
    }
    return 0;
}
