#pragma once
// The engine fixture with tweens running, every component registered, preferences in a
// temporary data folder (reduced motion off unless a test turns it on) and the log recorded.
#include "app/Modules.h"
#include "platform/core/Log.h"
#include "platform/storage/Preferences.h"
#include "platform/storage/Storage.h"
#include "platform/tween/TweenManager.h"
#include "presentation/ReducedMotion.h"
#include "support/EngineFixture.h"
#include "support/NearVec3.h"
#include "support/TempDir.h"

#include <glm/geometric.hpp>

namespace qv::test {

class SceneryTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Storage::SetDataPathOverride(dir_.path());
        Preferences::Reset();
        TweenManager::Install(engine());
        RegisterModules(); // the star template needs the sprite renderer too
    }
    void TearDown() override {
        EngineTest::TearDown();
        Preferences::Reset();
        Storage::ResetDataPath();
    }
    static void SetReducedMotion(bool on) { Preferences::SetInt(ReducedMotion::kKey, on ? 1 : 0); }

    // An object created inactive so that fields can be set before it wakes, as the loader does.
    SceneObject* Make(const std::string& name, Transform* parent = nullptr) {
        SceneObject* o = scene().CreateObject(name, parent);
        o->SetActive(false);
        return o;
    }

    TempDir dir_;
    LogCapture log_;
};

} // namespace qv::test
