#pragma once
// Sound for a test: clips come from a private generated-assets folder and play on a silent
// mixer the test can inspect. Everything is put back when the object goes away.
#include "platform/audio/AudioClip.h"
#include "platform/audio/NullMixer.h"
#include "platform/scene/Assets.h"

#include <memory>
#include <string>

namespace qv::test {

class SilentAudio {
public:
    explicit SilentAudio(const std::string& generatedRoot) : previous_(Assets::GeneratedRoot()) {
        Assets::SetGeneratedRoot(generatedRoot);
        AudioClip::ClearCache();
        auto mixer = std::make_unique<NullMixer>();
        mixer_ = mixer.get();
        Mixer::Install(std::move(mixer));
    }
    ~SilentAudio() {
        Mixer::Install(nullptr);
        AudioClip::ClearCache();
        Assets::SetGeneratedRoot(previous_);
    }
    SilentAudio(const SilentAudio&) = delete;
    SilentAudio& operator=(const SilentAudio&) = delete;

    NullMixer* mixer() const { return mixer_; }

private:
    std::string previous_;
    NullMixer* mixer_ = nullptr;
};

} // namespace qv::test
