#pragma once
// A sound of the game, loaded by resource path from the generated assets:
// "<generated>/audio/<path>.ogg" or, when there is none, ".wav" (a path that already ends in
// ".wav" or ".ogg" is taken as it is).
// Its length comes from the file's header, so it is known without an audio device.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace qv {

class FieldVisitor;

class AudioClip {
public:
    AudioClip(std::string resourcePath, std::string file, float length, int frequency, int channels,
              uint64_t samples)
        : name_(std::move(resourcePath)), file_(std::move(file)), length_(length),
          frequency_(frequency), channels_(channels), samples_(samples) {}

    const std::string& name() const { return name_; } // the resource path
    const std::string& file() const { return file_; }
    float length() const { return length_; } // seconds
    int frequency() const { return frequency_; }
    int channels() const { return channels_; }
    uint64_t samples() const { return samples_; } // per channel

    // The clip at a resource path, or null when there is no such file; that is no error here,
    // callers decide. A file that is not a readable WAV logs an error naming it. While anyone
    // holds a clip, loading its path again gives the same clip.
    static std::shared_ptr<AudioClip> Load(const std::string& resourcePath);
    static std::string FileFor(const std::string& resourcePath);
    // Forgets loaded clips (the one reset point; clips still held stay valid).
    static void ClearCache() { cache_.clear(); }

private:
    std::string name_;
    std::string file_;
    float length_;
    int frequency_;
    int channels_;
    uint64_t samples_;
    static inline std::map<std::string, std::weak_ptr<AudioClip>> cache_;
};

// Authored clip fields ("deathsound": "sfx/death") hold the clip's resource path; a path with
// no clip behind it is a bad field.
void Visit(FieldVisitor& v, const char* name, std::shared_ptr<AudioClip>& clip);

} // namespace qv
