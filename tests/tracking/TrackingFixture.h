#pragma once
// A fresh playtest facility for each test: preferences in a private folder, no records loaded,
// no current code, and normal time again afterwards.
#include "platform/core/Time.h"
#include "platform/storage/Preferences.h"
#include "platform/storage/Storage.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"
#include "tracking/Tracking.h"

namespace qv::test {

class TrackingFixture : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Storage::SetDataPathOverride(data_.path());
        Preferences::Reset();
        Tracking::ResetRun();
    }
    void TearDown() override {
        EngineTest::TearDown();
        Time::SetTimeScale(1.0f);
        Tracking::ResetRun();
        Preferences::Reset();
        Storage::ResetDataPath();
    }

    TempDir data_;
};

} // namespace qv::test
