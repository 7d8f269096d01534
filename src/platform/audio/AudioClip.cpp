#include "platform/audio/AudioClip.h"

#include "platform/audio/Mixer.h"
#include "platform/audio/Wav.h"
#include "platform/core/Log.h"
#include "platform/reflect/FieldVisitor.h"
#include "platform/scene/Assets.h"

#include <filesystem>

namespace qv {

std::string AudioClip::FileFor(const std::string& resourcePath) {
    const bool hasExtension =
        resourcePath.size() > 4 && resourcePath.compare(resourcePath.size() - 4, 4, ".wav") == 0;
    return Assets::GeneratedRoot() + "/audio/" + resourcePath + (hasExtension ? "" : ".wav");
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& resourcePath) {
    if (auto it = cache_.find(resourcePath); it != cache_.end()) {
        if (auto clip = it->second.lock()) {
            return clip;
        }
    }
    const std::string file = FileFor(resourcePath);
    std::error_code ec;
    if (resourcePath.empty() || !std::filesystem::is_regular_file(file, ec)) {
        return nullptr;
    }
    WavInfo info;
    std::string why;
    if (!ReadWavInfo(file, info, why)) {
        Log::Error("audio clip '" + resourcePath + "' (" + file + "): " + why);
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>(resourcePath, file, info.length(), info.sampleRate,
                                            info.channels, info.frames);
    cache_[resourcePath] = clip;
    Mixer::current().Preload(*clip);
    return clip;
}

void Visit(FieldVisitor& v, const char* name, std::shared_ptr<AudioClip>& clip) {
    const std::string before = clip ? clip->name() : std::string();
    std::string path = before;
    v.Value(name, path);
    if (!v.reading() || path == before) {
        return;
    }
    if (path.empty()) {
        clip = nullptr;
        return;
    }
    clip = AudioClip::Load(path);
    if (!clip) {
        v.Reject(name ? name : "",
                 "no audio clip '" + path + "' (" + AudioClip::FileFor(path) + ")");
    }
}

} // namespace qv
