#include "app/Runner.h"

#include "app/Modules.h"
#include "app/Options.h"
#include "app/ScriptPlayer.h"
#include "app/StateFile.h"
#include "localization/LocalizationModule.h"
#include "platform/audio/Mixer.h"
#include "platform/backend/audio/SdlMixer.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/render/RenderBackend.h"
#include "platform/scene/Assets.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"
#include "platform/storage/Preferences.h"
#include "platform/storage/Storage.h"
#include "progression/EventTab.h"
#include "progression/FirstLevelScript.h"
#include "progression/ProgressionModule.h"
#include "tutorial/TestManager.h"

#include <SDL.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace qv {

namespace {

constexpr float kFixedStep = 1.0f / 60.0f;
// The self test's own scene: not in the build list, as the test checks the list's first entry.
constexpr const char* kSelfTestScene = "Scenes/SelfTest.scene";

// Loads the scene that holds the self test and makes it active.
bool LoadSelfTestScene(Engine& engine) {
    auto scene = SceneLoader::Load(engine, kSelfTestScene, "SelfTest",
                                   std::string("Assets/") + kSelfTestScene, -1);
    if (!scene) {
        return false;
    }
    engine.SetActiveScene(std::move(scene));
    return true;
}

// --date, else QUILLVANE_DATE, else the clock.
void PinDate(const std::string& option) {
    std::string text = option;
    const char* env = std::getenv("QUILLVANE_DATE");
    if (text.empty() && env && *env) {
        text = env;
        if (!EventTab::ParseDate(text)) {
            Log::Warning("QUILLVANE_DATE '" + text +
                         "' is not a date (YYYY-MM-DD); the clock's date is used");
        }
    }
    EventTab::PinDate(text.empty() ? std::nullopt : EventTab::ParseDate(text));
}

int Run(const Options& o) {
    if (!o.dataDir.empty()) {
        Storage::SetDataPathOverride(o.dataDir);
    }
    // A run starts from what its data folder holds, not from what an earlier run in the same
    // process left in memory.
    Preferences::Reset();
    ResetProgressionRun();
    if (!o.assets.empty()) {
        Assets::SetRoot(o.assets);
    }
    Device::SetMobile(o.mobile);
    Device::SetEditor(o.editor);
    Device::SetSafeAreaInsets(static_cast<float>(o.safeArea[0]), static_cast<float>(o.safeArea[1]),
                              static_cast<float>(o.safeArea[2]), static_cast<float>(o.safeArea[3]));
    Input::Reset();
    Input::SetTouchSupport(o.mobile, o.mobile);

    // Every line of the run, for the state dump.
    std::vector<LogEntry> log;
    const int logId = Log::Subscribe([&](const LogEntry& e) { log.push_back(e); });
    struct Unsub {
        int id;
        ~Unsub() { Log::Unsubscribe(id); }
    } unsub{logId};
    PinDate(o.date);

    // Progress and settings need a folder; one that only cannot be written still lets the
    // player play, without saving.
    if (std::string why; !Storage::CheckDataPath(why)) {
        if (why == "is not a folder") {
            std::fprintf(stderr, "quillvane: data folder '%s' %s\n", Storage::DataPath().c_str(),
                         why.c_str());
            return 2;
        }
        Log::Error("data folder '" + Storage::DataPath() + "' " + why +
                   "; progress and settings will not be saved this run");
    }

    WindowOptions wo;
    wo.width = o.width;
    wo.height = o.height;
    wo.fullscreen = o.fullscreen;

    std::unique_ptr<RenderBackend> render;
    if (o.headless) {
        render = CreateNullRenderBackend(wo);
    } else {
        std::string why;
        render = CreateGlRenderBackend(wo, &why);
        if (!render) {
            std::fprintf(stderr,
                         "quillvane: cannot open a window: %s\n"
                         "(use --headless to run without one)\n",
                         why.c_str());
            return 1;
        }
    }

    // Sound: the audio device in a window, a silent mixer with the same timing otherwise. The
    // device opens in the background, as its driver may take a while.
    Mixer::Install(o.headless ? CreateNullMixer() : OpenSdlMixerInBackground());
    struct MixerOff {
        ~MixerOff() { Mixer::Install(nullptr); }
    } mixerOff;

    // Headless runs keep a virtual clock, so time-outs and waits are deterministic.
    VirtualClock virtualClock;
    SystemClock systemClock;
    const Clock* clock = o.headless ? static_cast<const Clock*>(&virtualClock) : &systemClock;
    Engine engine(clock);
    RegisterModules();
    InstallSystems(engine);

    ScriptPlayer script;
    bool scriptActive = false;
    int exitCode = 0;
    if (!o.script.empty()) {
        std::string error;
        if (!script.Load(o.script, error)) {
            std::fprintf(stderr, "quillvane: %s\n", error.c_str());
            return 2;
        }
        scriptActive = true;
    }
    ScriptPlayer::Hooks hooks;
    hooks.dump = [&](const std::string& file, std::string& error) {
        return WriteStateDump(file, log, error);
    };
    hooks.screenshot = [&](const std::string& file, std::string& error) {
        return render->Screenshot(file, &error);
    };
    hooks.quit = [&] { engine.Quit(); };
    script.SetHooks(hooks);

    engine.AddHook(FramePhase::Input, [&] {
        Input::BeginFrame();
        render->PollEvents();
        Mixer::current().Update();
        if (scriptActive && !script.Tick()) {
            Log::Error(script.error());
            exitCode = 2;
            engine.Quit();
        }
    });
    engine.AddHook(FramePhase::Render, [&] { render->RenderFrame(); });
    // Preferences changed during a frame reach the disk at its end.
    engine.AddHook(FramePhase::EndOfFrame, [] {
        if (Preferences::dirty()) {
            Preferences::Save();
        }
    });

    if (!o.lang.empty()) {
        ApplyLanguageOption(o.lang);
    }
    SceneManager::ResetFailures(); // a run counts its own failed loads
    if (!SceneManager::LoadBuildList()) {
        return 1;
    }
    // A level asked for by name is played, even by a returning player who would start on the map.
    if (!o.level.empty()) {
        FirstLevelScript::started = true;
    }
    // The self test prints each step it reaches; a headless run ends with the test.
    TestManager::stepReached = [](const std::string& step) {
        std::printf("self test: %s\n", step.c_str());
        std::fflush(stdout);
    };
    struct StepsOff {
        ~StepsOff() { TestManager::stepReached = nullptr; }
    } stepsOff;
    const bool loaded = o.selftest        ? LoadSelfTestScene(engine)
                        : o.level.empty() ? SceneManager::LoadSceneNow(0)
                                          : SceneManager::LoadSceneNow(o.level);
    if (!loaded) {
        std::fprintf(stderr, "quillvane: the first scene could not be loaded (see the log)\n");
        return 1;
    }

    // Headless without --frames: until the script ends, or a single frame without one.
    const bool runsTest = o.selftest && o.headless;
    const int frameLimit =
        o.frames >= 0 ? o.frames : (o.headless && !scriptActive && !runsTest ? 1 : -1);
    int frames = 0;
    // bench/startup.py times the start from launch to the first line, the exit from the last.
    const bool reportFirstFrame = std::getenv("QV_BENCH_FIRST_FRAME") != nullptr;
    auto last = std::chrono::steady_clock::now();
    while (!engine.quitRequested() && !render->closeRequested()) {
        if (frameLimit >= 0 && frames >= frameLimit) {
            break;
        }
        if (scriptActive && script.finished() && o.frames < 0) {
            break;
        }
        if (runsTest && (!TestManager::instance || TestManager::instance->finished())) {
            break;
        }
        float step = kFixedStep;
        if (o.headless) {
            virtualClock.Advance(kFixedStep);
        } else {
            const auto now = std::chrono::steady_clock::now();
            step = std::chrono::duration<float>(now - last).count();
            last = now;
        }
        engine.Frame(step);
        ++frames;
        if (frames == 1 && reportFirstFrame) {
            std::puts("first frame");
            std::fflush(stdout);
        }
    }
    if (reportFirstFrame) {
        std::puts("last frame");
        std::fflush(stdout);
    }

    if (!o.screenshot.empty()) {
        std::string why;
        if (!render->Screenshot(o.screenshot, &why)) {
            Log::Error("screenshot '" + o.screenshot + "' failed: " + why);
            exitCode = exitCode ? exitCode : 1;
        }
    }
    Preferences::Save();
    if (!o.dumpState.empty()) {
        std::string why;
        if (!WriteStateDump(o.dumpState, log, why)) {
            std::fprintf(stderr, "quillvane: state dump failed: %s\n", why.c_str());
            exitCode = exitCode ? exitCode : 1;
        }
    }
    if (runsTest && exitCode == 0) {
        const TestManager* test = TestManager::instance.get();
        if (!test || !test->finished() || test->errors() > 0) {
            exitCode = 1;
        }
    }
    if (o.headless && SceneManager::failedLoads() > 0 && exitCode == 0) {
        exitCode = 1;
    }
    return exitCode;
}

} // namespace

int RunMain(int argc, char** argv) {
    Options o;
    std::string error;
    if (!ParseOptions(argc, argv, o, error)) {
        std::fprintf(stderr, "quillvane: %s (see --help)\n", error.c_str());
        return 2;
    }
    if (o.help) {
        std::fputs(UsageText(), stdout);
        return 0;
    }
    if (o.version) {
        std::printf("Quillvane %s\n", Application::version().c_str());
        return 0;
    }
    return Run(o);
}

} // namespace qv
