/*
 * Turns resource paths into shared clips: a path is mapped to a file, the file's header is read
 * for rate, channels and length, and the current mixer is asked to preload the result. The cache
 * holds weak references, so it finds a clip only while someone still owns it; after that, a load
 * reads the header again. Reflected fields go through the same load, so a field and a direct call
 * with one path share one clip.
 */
#include "platform/audio/AudioClip.h"

#include "platform/audio/Mixer.h"
#include "platform/audio/Ogg.h"
#include "platform/audio/Wav.h"
#include "platform/core/Log.h"
#include "platform/reflect/FieldVisitor.h"
#include "platform/scene/Assets.h"

#include <filesystem>

namespace qv {

namespace {
bool EndsWith(const std::string& s, const char* suffix) {
    const size_t n = std::char_traits<char>::length(suffix);
    // Strictly longer, so a bare ".wav" with no name before it does not count.
    return s.size() > n && s.compare(s.size() - n, n, suffix) == 0;
}
} // namespace

std::string AudioClip::FileFor(const std::string& resourcePath) {
    const std::string base = Assets::GeneratedRoot() + "/audio/" + resourcePath;
    if (EndsWith(resourcePath, ".wav") || EndsWith(resourcePath, ".ogg")) {
        return base;
    }
    // Music and instrument sounds come as Ogg Vorbis, synthesised effects as WAV.
    std::error_code ec;
    if (std::filesystem::is_regular_file(base + ".ogg", ec)) {
        return base + ".ogg";
    }
    // Returned unchecked: the caller has to test whether the file exists.
    return base + ".wav";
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
    const bool ogg = EndsWith(file, ".ogg");
    if (!(ogg ? ReadOggInfo(file, info, why) : ReadWavInfo(file, info, why))) {
        Log::Error("audio clip '" + resourcePath + "' (" + file + "): " + why);
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>(resourcePath, file, info.length(), info.sampleRate,
                                            info.channels, info.frames);
    // Reached only after a good header, so failures are not cached and the next call tries again.
    cache_[resourcePath] = clip;
    Mixer::current().Preload(*clip);
    return clip;
}

void Visit(FieldVisitor& v, const char* name, std::shared_ptr<AudioClip>& clip) {
    const std::string before = clip ? clip->name() : std::string();
    std::string path = before;
    v.Value(name, path);
    // Reading back the same path keeps the clip already held, without another load.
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
