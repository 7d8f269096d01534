/*
 * Makes the scenery known to the engine and to the state dump, and ties a key to the screen
 * capture. RegisterSceneryModule hands the component types to the registry and DumpScenery to the
 * dump; DumpScenery gathers its positions from the current engine when it is called.
 * InstallScreenshotKey adds a hook that uses Screenshotter's static functions, so it needs no
 * Screenshotter in the scene.
 */
#include "presentation/SceneryModule.h"

#include "platform/core/Engine.h"
#include "platform/debug/StateDump.h"
#include "platform/input/Input.h"
#include "platform/reflect/ComponentRegistry.h"
#include "presentation/Billboard.h"
#include "presentation/CameraBackdrop.h"
#include "presentation/ColorBlindPalette.h"
#include "presentation/FX_TeleSet.h"
#include "presentation/FX_TeleportExit.h"
#include "presentation/FloatingBit.h"
#include "presentation/MovingBackground.h"
#include "presentation/OffsetScroll.h"
#include "presentation/ReducedMotion.h"
#include "presentation/RotateHover.h"
#include "presentation/ScanUp.h"
#include "presentation/Screenshotter.h"
#include "presentation/SkyboxGenerator.h"
#include "presentation/Starskye.h"

namespace qv {

namespace {

DumpValue Position(const Vec3& p) {
    return DumpValue::array({p.x, p.y, p.z});
}

// Where the moving scenery stands, so two runs of one script can be compared.
DumpValue DumpScenery() {
    // The arrays are made before the engine is looked up, so without an engine the section has the
    // same keys with empty lists.
    DumpValue layers = DumpValue::array(), props = DumpValue::array();
    DumpValue stars = DumpValue::array();
    Engine* engine = Engine::current();
    if (engine) {
        for (MovingBackground* m : engine->FindObjectsOfType<MovingBackground>()) {
            // Layers are given by local position, props and stars by world position.
            layers.push_back({{"name", m->gameObject()->path()},
                              {"position", Position(m->transform().localPosition())}});
        }
        for (FloatingBit* f : engine->FindObjectsOfType<FloatingBit>()) {
            props.push_back({{"name", f->gameObject()->path()},
                             {"position", Position(f->transform().position())}});
        }
        for (Starskye* s : engine->FindObjectsOfType<Starskye>()) {
            DumpValue field = DumpValue::array();
            for (const auto& star : s->stars) {
                // Empty handles are skipped, so the list can be shorter than the component's own.
                if (star) {
                    field.push_back(Position(star->transform().position()));
                }
            }
            stars.push_back({{"name", s->gameObject()->path()}, {"stars", field}});
        }
    }
    DumpValue out = DumpValue::object();
    // Stored beside the positions because it decides whether scenery moves; runs that differ in it
    // do not compare.
    out["reducedMotion"] = ReducedMotion::enabled();
    out["layers"] = std::move(layers);
    out["props"] = std::move(props);
    out["starFields"] = std::move(stars);
    return out;
}

} // namespace

void RegisterSceneryModule() {
    auto& r = ComponentRegistry::instance();
    r.Register<MovingBackground>();
    r.Register<OffsetScroll>();
    r.Register<Starskye>();
    r.Register<SkyboxGenerator>();
    r.Register<FloatingBit>();
    r.Register<RotateHover>();
    r.Register<ScanUp>();
    r.Register<billboard>();
    r.Register<CameraBackdrop>();
    r.Register<FX_TeleportExit>();
    r.Register<FX_TeleSet>();
    r.Register<Screenshotter>();
    r.Register<ColorBlindPalette>();
    StateDump::AddSection("scenery", DumpScenery);
}

void InstallScreenshotKey(Engine& engine) {
    // After the frame's updates, so the key is read in the frame it went down.
    engine.AddHook(FramePhase::Tweens, [] {
        if (Input::GetKeyDown(Key::F12)) {
            // GetPath may create a folder, so it is called only once the key is down. If it fails,
            // its empty path makes CaptureScreen return without a picture.
            Screenshotter::CaptureScreen(Screenshotter::GetPath(), 1);
        }
    });
}

} // namespace qv
