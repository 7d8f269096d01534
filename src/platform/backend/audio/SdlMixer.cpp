#include "platform/backend/audio/SdlMixer.h"

#include "platform/audio/AudioClip.h"
#include "platform/core/FileRead.h"
#include "platform/core/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <map>
#include <vector>

namespace qv {

namespace {

constexpr int kFirstChannels = 32;

class SdlMixer final : public Mixer {
public:
    ~SdlMixer() override {
        Mix_HaltChannel(-1);
        for (auto& [file, chunk] : chunks_) {
            if (chunk) {
                Mix_FreeChunk(chunk);
            }
        }
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    void Preload(const AudioClip& clip) override { Chunk(clip); }

    int Play(const AudioClip& clip, float volume, bool loop) override {
        Mix_Chunk* chunk = Chunk(clip);
        if (!chunk) {
            return 0;
        }
        int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        if (channel < 0) {
            // Every channel busy: make room rather than drop the sound.
            const int count = Mix_AllocateChannels(-1);
            Mix_AllocateChannels(count * 2);
            channelVoice_.resize(static_cast<size_t>(count) * 2, 0);
            channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        }
        if (channel < 0 || static_cast<size_t>(channel) >= channelVoice_.size()) {
            return 0;
        }
        Mix_Volume(channel, ToSdl(volume));
        const int voice = next_++;
        channelVoice_[static_cast<size_t>(channel)] = voice;
        return voice;
    }

    void SetVolume(int voice, float volume) override {
        if (const int c = ChannelOf(voice); c >= 0) {
            Mix_Volume(c, ToSdl(volume));
        }
    }

    void Stop(int voice) override {
        if (const int c = ChannelOf(voice); c >= 0) {
            Mix_HaltChannel(c);
            channelVoice_[static_cast<size_t>(c)] = 0;
        }
    }

    bool IsPlaying(int voice) const override {
        const int c = ChannelOf(voice);
        return c >= 0 && Mix_Playing(c) != 0;
    }

private:
    static int ToSdl(float volume) {
        return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
    }

    // A channel is reused by later voices; only its latest voice owns it.
    int ChannelOf(int voice) const {
        if (voice <= 0) {
            return -1;
        }
        const auto it = std::find(channelVoice_.begin(), channelVoice_.end(), voice);
        return it == channelVoice_.end() ? -1 : static_cast<int>(it - channelVoice_.begin());
    }

    Mix_Chunk* Chunk(const AudioClip& clip) {
        auto it = chunks_.find(clip.file());
        if (it != chunks_.end()) {
            return it->second;
        }
        // A FIFO or device under the clip's name would block or never end.
        const bool regular = FileRead::IsRegularFile(clip.file());
        Mix_Chunk* chunk = regular ? Mix_LoadWAV(clip.file().c_str()) : nullptr;
        if (!chunk) {
            // Once per file; later plays of it are silent.
            Log::Error("audio clip '" + clip.name() + "' (" + clip.file() +
                       "): " + (regular ? std::string(Mix_GetError()) : "not a regular file"));
        }
        chunks_[clip.file()] = chunk;
        return chunk;
    }

    std::map<std::string, Mix_Chunk*> chunks_;
    std::vector<int> channelVoice_ = std::vector<int>(kFirstChannels, 0); // 0: no voice
    int next_ = 1;
};

} // namespace

std::unique_ptr<Mixer> CreateSdlMixer(std::string* error) {
    const auto fail = [&](const std::string& why) -> std::unique_ptr<Mixer> {
        if (error) {
            *error = why;
        }
        return nullptr;
    };
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return fail(std::string("no audio: ") + SDL_GetError());
    }
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        const std::string why = std::string("no audio device: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail(why);
    }
    auto mixer = std::make_unique<SdlMixer>();
    Mix_AllocateChannels(kFirstChannels);
    return mixer;
}

} // namespace qv
