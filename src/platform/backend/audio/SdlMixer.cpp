#include "platform/backend/audio/SdlMixer.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/NullMixer.h"
#include "platform/backend/audio/ClipStream.h"
#include "platform/core/FileRead.h"
#include "platform/core/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace qv {

namespace {

constexpr int kFirstChannels = 32;
// Decoded ahead of a streamed clip's playing position, seconds.
constexpr double kStreamAhead = 0.3;
// What a streamed clip's channel plays, looping; its effect puts the clip's samples in place.
uint8_t silentSamples[4096] = {};

void ReadStream(int, void* samples, int len, void* stream) {
    static_cast<ClipStream*>(stream)->Read(static_cast<uint8_t*>(samples), len);
}

std::unique_ptr<Mixer> OpenDevice(std::string* error, bool closeInBackground,
                                  const SdlMixerSettings& settings);

// Closing the device waits for its thread to play out a buffer or two (tens of milliseconds),
// and quitting SDL's audio waits for its device watch; neither should hold up quitting the
// game. The device closes on a thread of its own, which the next open waits for, and the audio
// subsystem stays up until the process ends. Allocated once and never freed, so a close still
// running at exit touches nothing destroyed.
struct Closing {
    std::mutex mutex;
    std::condition_variable done;
    bool running = false;
};

Closing& closing() {
    static Closing* c = new Closing;
    return *c;
}

void WaitForClose() {
    Closing& c = closing();
    std::unique_lock lock(c.mutex);
    c.done.wait(lock, [&] { return !c.running; });
}

void CloseInBackground() {
    Closing& c = closing();
    {
        std::unique_lock lock(c.mutex);
        c.done.wait(lock, [&] { return !c.running; });
        c.running = true;
    }
    std::thread([] {
        Mix_CloseAudio();
        Closing& state = closing();
        std::lock_guard lock(state.mutex);
        state.running = false;
        state.done.notify_all();
    }).detach();
}

class SdlMixer final : public Mixer {
public:
    explicit SdlMixer(const SdlMixerSettings& settings) : settings_(settings) {
        int rate = 0;
        int channels = 0;
        Mix_QuerySpec(&rate, &format_, &channels);
        rate_ = rate;
        channels_ = channels;
        const int frame = channels * static_cast<int>(SDL_AUDIO_BITSIZE(format_) / 8);
        ahead_ = static_cast<size_t>(kStreamAhead * rate) * static_cast<size_t>(frame);
        silence_ = Mix_QuickLoad_RAW(silentSamples, sizeof silentSamples);
    }

    ~SdlMixer() override {
        // Halting a channel removes its effect, so no stream is read after this.
        Mix_HaltChannel(-1);
        streams_.clear();
        Mix_FreeChunk(silence_);
        for (auto& [file, chunk] : chunks_) {
            if (chunk) {
                Mix_FreeChunk(chunk);
            }
        }
        // SDL_mixer keeps its channel count across a close; with none, a later query before
        // the next open reads nothing.
        Mix_AllocateChannels(0);
        if (closeInBackground) {
            CloseInBackground();
        } else {
            Mix_CloseAudio();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }

    // Set for the game's own device, whose close must not hold up quitting; a device opened
    // with CreateSdlMixer is closed and SDL's audio quit before the destructor returns.
    bool closeInBackground = false;

    // Keeps the streamed clips decoded ahead and lets go of those that have ended.
    void Update() override {
        for (auto it = streams_.begin(); it != streams_.end();) {
            ClipStream& stream = *it->second.stream;
            if (const std::string why = stream.TakeError(); !why.empty()) {
                Log::Error("audio clip " + it->second.name + ": " + why);
            }
            if (stream.finished()) {
                it = EndStream(it);
            } else {
                stream.Fill(ahead_);
                ++it;
            }
        }
    }

    void Preload(const AudioClip& clip) override {
        if (!Streamed(clip)) {
            Chunk(clip);
        }
    }

    int Play(const AudioClip& clip, float volume, bool loop) override {
        if (Streamed(clip)) {
            if (const int voice = PlayStream(clip, volume, loop); voice != 0) {
                return voice;
            }
        }
        Mix_Chunk* chunk = Chunk(clip);
        if (!chunk) {
            return 0;
        }
        const int channel = StartChannel(chunk, volume, loop ? -1 : 0);
        if (channel < 0) {
            return 0;
        }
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
        streams_.erase(voice);
    }

    bool IsPlaying(int voice) const override {
        const int c = ChannelOf(voice);
        if (c < 0 || Mix_Playing(c) == 0) {
            return false;
        }
        const auto it = streams_.find(voice);
        return it == streams_.end() || !it->second.stream->finished();
    }

private:
    struct Stream {
        std::unique_ptr<ClipStream> stream;
        std::string name; // for messages: the clip's path and its file
    };

    bool Streamed(const AudioClip& clip) const {
        return silence_ && clip.length() > settings_.streamLongerThan;
    }

    void MoreChannels() {
        // Every channel busy: make room rather than drop the sound.
        const int count = Mix_AllocateChannels(-1);
        Mix_AllocateChannels(count * 2);
        channelVoice_.resize(static_cast<size_t>(count) * 2, 0);
    }

    // A clip on a channel of its own that plays silence, which the channel's effect replaces
    // with the clip's samples; the channel's volume applies as to any other. 0 when the clip
    // cannot be streamed (it is then decoded whole).
    int PlayStream(const AudioClip& clip, float volume, bool loop) {
        for (auto it = streams_.begin(); it != streams_.end();) {
            it = it->second.stream->finished() ? EndStream(it) : std::next(it);
        }
        if (wholeFiles_.count(clip.file())) {
            return 0;
        }
        std::string why;
        auto stream = ClipStream::Open(clip.file(), rate_, format_, channels_, loop, why);
        if (!stream) {
            // Decoded whole from now on; a file that cannot be read is reported from there.
            wholeFiles_.insert(clip.file());
            return 0;
        }
        stream->Fill(ahead_);
        // The effect goes on before the channel starts, so not a sample of silence is heard.
        const int channel = StartChannel(silence_, volume, -1, stream.get());
        if (channel < 0) {
            return 0;
        }
        const int voice = next_++;
        channelVoice_[static_cast<size_t>(channel)] = voice;
        streams_[voice] = Stream{std::move(stream), "'" + clip.name() + "' (" + clip.file() + ")"};
        return voice;
    }

    // Plays `chunk` on a free channel at `volume` from its first sample, with `stream`'s
    // samples in its place if given; the channel, or -1.
    int StartChannel(Mix_Chunk* chunk, float volume, int loops, ClipStream* stream = nullptr) {
        int channel = FreeChannel();
        if (channel < 0) {
            MoreChannels();
            channel = FreeChannel();
        }
        if (channel < 0) {
            return -1;
        }
        if (stream && !Mix_RegisterEffect(channel, ReadStream, nullptr, stream)) {
            return -1;
        }
        Mix_Volume(channel, ToSdl(volume));
        if (Mix_PlayChannel(channel, chunk, loops) != channel) {
            Mix_UnregisterAllEffects(channel);
            return -1;
        }
        return channel;
    }

    int FreeChannel() const {
        const int count =
            std::min(Mix_AllocateChannels(-1), static_cast<int>(channelVoice_.size()));
        for (int c = 0; c < count; ++c) {
            if (Mix_Playing(c) == 0) {
                return c;
            }
        }
        return -1;
    }

    std::map<int, Stream>::iterator EndStream(std::map<int, Stream>::iterator it) {
        if (const int c = ChannelOf(it->first); c >= 0) {
            Mix_HaltChannel(c);
            channelVoice_[static_cast<size_t>(c)] = 0;
        }
        return streams_.erase(it);
    }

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

    SdlMixerSettings settings_;
    int rate_ = 0;
    Uint16 format_ = AUDIO_S16SYS;
    int channels_ = 0;
    size_t ahead_ = 0; // bytes decoded ahead of a stream's playing position
    Mix_Chunk* silence_ = nullptr;
    std::map<int, Stream> streams_;    // by voice
    std::set<std::string> wholeFiles_; // long clips that cannot be streamed
    std::map<std::string, Mix_Chunk*> chunks_;
    std::vector<int> channelVoice_ = std::vector<int>(kFirstChannels, 0); // 0: no voice
    int next_ = 1;
};

// Opens the device on a worker thread and plays silently with the right timing until then; all
// SDL_mixer calls stay on the main thread, in Update and the voice calls after it.
class BackgroundMixer final : public Mixer {
public:
    explicit BackgroundMixer(std::function<void()> beforeOpen)
        : beforeOpen_(std::move(beforeOpen)), opener_([this] { Open(); }) {}

    ~BackgroundMixer() override { opener_.join(); }

    void Update() override {
        if (frames_ < 2) {
            ++frames_;
        }
        TakeOverWhenOpen();
        if (device_) {
            device_->Update();
        }
    }

    void Preload(const AudioClip& clip) override {
        TakeOverWhenOpen();
        if (device_) {
            device_->Preload(clip);
        } else if (opening_) {
            preload_.push_back(clip);
        }
    }

    int Play(const AudioClip& clip, float volume, bool loop) override {
        TakeOverWhenOpen();
        // Finished voices are dropped here, so a long run does not collect them.
        for (auto it = voices_.begin(); it != voices_.end();) {
            it = IsPlaying(it->first) ? std::next(it) : voices_.erase(it);
        }
        const int id = next_++;
        Voice& v = voices_[id];
        if (device_) {
            v.device = device_->Play(clip, volume, loop);
            if (!v.device) {
                voices_.erase(id);
                return 0;
            }
        } else {
            v.silent = silent_.Play(clip, volume, loop);
            if (opening_) {
                v.waiting = std::make_unique<AudioClip>(clip);
                v.volume = volume;
                v.loop = loop;
            }
        }
        return id;
    }

    void SetVolume(int voice, float volume) override {
        if (Voice* v = Find(voice)) {
            v->volume = volume;
            v->device ? device_->SetVolume(v->device, volume)
                      : silent_.SetVolume(v->silent, volume);
        }
    }

    void Stop(int voice) override {
        if (Voice* v = Find(voice)) {
            v->device ? device_->Stop(v->device) : silent_.Stop(v->silent);
            voices_.erase(voice);
        }
    }

    bool IsPlaying(int voice) const override {
        const auto it = voices_.find(voice);
        if (it == voices_.end()) {
            return false;
        }
        const Voice& v = it->second;
        return v.device ? device_->IsPlaying(v.device) : silent_.IsPlaying(v.silent);
    }

private:
    struct Voice {
        int device = 0;                     // on the device, once it is open
        int silent = 0;                     // in the silent timing, before that
        std::unique_ptr<AudioClip> waiting; // to start on the device when it opens
        float volume = 1.0f;
        bool loop = false;
    };

    // Not before the first frame is out (the second Update): taking the device over decodes
    // the clips asked for so far, the music say, which may take a while.
    void TakeOverWhenOpen() {
        if (opening_ && frames_ >= 2 && done_.load(std::memory_order_acquire)) {
            opening_ = false;
            Adopt();
        }
    }

    Voice* Find(int voice) {
        const auto it = voices_.find(voice);
        return it == voices_.end() ? nullptr : &it->second;
    }

    // On the worker thread: SDL's device watch makes this wait up to a tenth of a second.
    void Open() {
        if (beforeOpen_) {
            beforeOpen_();
        }
        std::string why;
        device_pending_ = OpenDevice(&why, true, {});
        why_ = why;
        done_.store(true, std::memory_order_release);
    }

    // On the main thread: the device takes over the voices that are still due.
    void Adopt() {
        if (!device_pending_) {
            Log::Info("no sound: " + why_);
            for (auto& [id, v] : voices_) {
                v.waiting.reset();
            }
            preload_.clear();
            return;
        }
        device_ = std::move(device_pending_);
        for (const AudioClip& clip : preload_) {
            device_->Preload(clip);
        }
        preload_.clear();
        for (auto it = voices_.begin(); it != voices_.end();) {
            Voice& v = it->second;
            if (v.waiting && silent_.IsPlaying(v.silent)) {
                v.device = device_->Play(*v.waiting, v.volume, v.loop);
            }
            silent_.Stop(v.silent);
            it = v.device ? std::next(it) : voices_.erase(it);
        }
    }

    // Real time, as the device keeps it, whatever the engine's clock.
    NullMixer silent_{[] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }};
    std::map<int, Voice> voices_;
    std::vector<AudioClip> preload_;
    std::unique_ptr<Mixer> device_;
    int next_ = 1;
    int frames_ = 0; // Update calls, counted up to 2
    bool opening_ = true;
    // Written by the worker before done_ is set, read by the main thread after.
    std::unique_ptr<Mixer> device_pending_;
    std::string why_;
    std::atomic<bool> done_{false};
    std::function<void()> beforeOpen_;
    std::thread opener_; // last: starts once everything above exists
};

} // namespace

std::unique_ptr<Mixer> OpenSdlMixerInBackground(std::function<void()> beforeOpen) {
    return std::make_unique<BackgroundMixer>(std::move(beforeOpen));
}

std::unique_ptr<Mixer> CreateSdlMixer(std::string* error, const SdlMixerSettings& settings) {
    return OpenDevice(error, false, settings);
}

namespace {

std::unique_ptr<Mixer> OpenDevice(std::string* error, bool closeInBackground,
                                  const SdlMixerSettings& settings) {
    const auto fail = [&](const std::string& why) -> std::unique_ptr<Mixer> {
        if (error) {
            *error = why;
        }
        return nullptr;
    };
    WaitForClose();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return fail(std::string("no audio: ") + SDL_GetError());
    }
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        const std::string why = std::string("no audio device: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail(why);
    }
    auto mixer = std::make_unique<SdlMixer>(settings);
    mixer->closeInBackground = closeInBackground;
    Mix_AllocateChannels(kFirstChannels);
    return mixer;
}

} // namespace

} // namespace qv
