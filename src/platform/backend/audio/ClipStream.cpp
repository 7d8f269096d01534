/*
 * Plays a clip file in small pieces instead of decoding it whole: a source yields raw samples from
 * an Ogg or WAV file, an SDL audio stream converts them to the wanted format, and Read hands the
 * converted bytes out. Fill decodes ahead to build a reserve, and Read decodes for itself when
 * that runs short; both go through DecodeSome under one mutex. A pass ends when the source returns
 * 0: the converter is flushed and drained, and then the stream either ends or rewinds for the next
 * loop.
 */
#include "platform/backend/audio/ClipStream.h"

#include "platform/audio/Wav.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vorbis/vorbisfile.h>

namespace qv {

// The raw side of a stream. A subclass sets format, channels and rate in its Open, and the
// converter is built from them afterwards.
class ClipStream::Source {
public:
    virtual ~Source() = default;
    // Up to `bytes` of samples, whole frames; 0 at the end, below 0 when decoding fails.
    virtual long Read(uint8_t* out, int bytes) = 0;
    // Back to the first sample; false (and why) when that fails.
    virtual bool Rewind(std::string& error) = 0;

    SDL_AudioFormat format = AUDIO_S16SYS;
    int channels = 0;
    int rate = 0;
};

namespace {

// Decoded to signed 16 bits in the machine's byte order, as the whole-file decoder does. Each
// pass opens the file afresh, so every pass decodes exactly as the first.
class OggSource final : public ClipStream::Source {
public:
    ~OggSource() override { Close(); }

    bool Open(const std::string& file, std::string& error) {
        file_ = file;
        if (const int r = ov_fopen(file.c_str(), &vf_); r != 0) {
            error = "not a readable Ogg Vorbis file (" + std::to_string(r) + ")";
            return false;
        }
        // Set only once ov_fopen has succeeded, so that Close does not clear a file that was never
        // opened.
        open_ = true;
        const vorbis_info* vi = ov_info(&vf_, -1);
        if (!vi || vi->channels <= 0 || vi->rate <= 0) {
            error = "the Vorbis stream has no channels or rate";
            return false;
        }
        channels = vi->channels;
        rate = static_cast<int>(vi->rate);
        return true;
    }

    long Read(uint8_t* out, int bytes) override {
        int section = 0;
        const long n = ov_read(&vf_, reinterpret_cast<char*>(out), bytes,
                               SDL_BYTEORDER == SDL_BIG_ENDIAN, 2, 1, &section);
        // Every negative code, a gap in the data included, becomes -1, which ends the stream as a
        // failure.
        return n < 0 ? -1 : n;
    }

    bool Rewind(std::string& error) override {
        Close();
        return Open(file_, error);
    }

private:
    void Close() {
        if (open_) {
            ov_clear(&vf_);
            open_ = false;
        }
    }

    std::string file_;
    OggVorbis_File vf_{};
    bool open_ = false;
};

// The data chunk of an integer or float PCM WAV file, read as stored.
class WavSource final : public ClipStream::Source {
public:
    ~WavSource() override {
        if (file_) {
            std::fclose(file_);
        }
    }

    bool Open(const std::string& file, std::string& error) {
        if (!ReadWavInfo(file, info_, error)) {
            return false;
        }
        const int bits = info_.bitsPerSample;
        // Samples reach SDL as stored, so only layouts with a matching SDL format pass. 24-bit PCM
        // and the extensible tag end in the error below.
        if (info_.formatTag == 1 && bits == 8) {
            format = AUDIO_U8;
        } else if (info_.formatTag == 1 && bits == 16) {
            format = AUDIO_S16LSB;
        } else if (info_.formatTag == 1 && bits == 32) {
            format = AUDIO_S32LSB;
        } else if (info_.formatTag == 3 && bits == 32) {
            format = AUDIO_F32LSB;
        } else {
            error = "samples of " + std::to_string(bits) + " bits in format " +
                    std::to_string(info_.formatTag) + " are not streamed";
            return false;
        }
        // Read counts in blockAlign, while the converter works out the frame size from format and
        // channels, so the two must agree: 2 channels of 16 bits need 4 bytes.
        if (info_.blockAlign != info_.channels * bits / 8) {
            error = "frames of " + std::to_string(info_.blockAlign) + " bytes are not streamed";
            return false;
        }
        channels = info_.channels;
        rate = info_.sampleRate;
        file_ = std::fopen(file.c_str(), "rb");
        if (!file_) {
            error = "cannot open the file";
            return false;
        }
        // Also sets left_, without which the first Read would report the end.
        return Rewind(error);
    }

    long Read(uint8_t* out, int bytes) override {
        const auto frame = static_cast<uint64_t>(info_.blockAlign);
        // Rounded down to whole frames: 4096 bytes hold 682 frames of 6 bytes, so 4092 are read.
        const uint64_t want = std::min<uint64_t>(left_, static_cast<uint64_t>(bytes)) / frame;
        if (want == 0) {
            return 0;
        }
        const size_t got = std::fread(out, 1, static_cast<size_t>(want * frame), file_);
        if (got < frame) {
            return -1; // the file shrank under us
        }
        const uint64_t whole = got / frame * frame;
        left_ -= whole;
        return static_cast<long>(whole);
    }

    bool Rewind(std::string& error) override {
        if (std::fseek(file_, static_cast<long>(info_.dataOffset), SEEK_SET) != 0) {
            error = "cannot seek to the samples";
            return false;
        }
        left_ = info_.frames * static_cast<uint64_t>(info_.blockAlign);
        return true;
    }

private:
    WavInfo info_;
    std::FILE* file_ = nullptr;
    uint64_t left_ = 0;
};

bool EndsWithOgg(const std::string& file) {
    return file.size() >= 4 && file.compare(file.size() - 4, 4, ".ogg") == 0;
}

// Raw bytes asked of the source per step, before conversion; this bounds how long one turn of Fill
// holds the lock.
constexpr int kPieceBytes = 4096;

} // namespace

std::unique_ptr<ClipStream> ClipStream::Open(const std::string& file, int rate,
                                             SDL_AudioFormat format, int channels, bool loop,
                                             std::string& error) {
    std::unique_ptr<Source> source;
    if (EndsWithOgg(file)) {
        auto ogg = std::make_unique<OggSource>();
        if (!ogg->Open(file, error)) {
            return nullptr;
        }
        source = std::move(ogg);
    } else {
        auto wav = std::make_unique<WavSource>();
        if (!wav->Open(file, error)) {
            return nullptr;
        }
        // The converter resamples Ogg files, but a WAV file at another rate is refused, and the
        // caller gets null with the reason.
        if (wav->rate != rate) {
            error = "a WAV file at " + std::to_string(wav->rate) + " Hz";
            return nullptr;
        }
        source = std::move(wav);
    }
    SDL_AudioStream* stream =
        SDL_NewAudioStream(source->format, static_cast<Uint8>(source->channels), source->rate,
                           format, static_cast<Uint8>(channels), rate);
    if (!stream) {
        error = std::string("no converter to the device's format: ") + SDL_GetError();
        return nullptr;
    }
    // The new object takes over the SDL stream and frees it in its destructor.
    return std::unique_ptr<ClipStream>(new ClipStream(std::move(source), stream, loop, format));
}

// Unsigned 8-bit audio rests at 0x80, not at 0, so the filler byte depends on the format.
ClipStream::ClipStream(std::unique_ptr<Source> source, SDL_AudioStream* stream, bool loop,
                       SDL_AudioFormat format)
    : source_(std::move(source)), stream_(stream), piece_(kPieceBytes), loop_(loop),
      silence_(format == AUDIO_U8 ? 0x80 : 0) {}

ClipStream::~ClipStream() {
    SDL_FreeAudioStream(stream_);
}

// Counts converted bytes, not raw ones. It does not look past the end of a pass: once draining_ is
// set, Read uses up the rest and starts the next pass.
void ClipStream::Fill(size_t bytes) {
    // A piece at a time, so the audio thread never waits for more than one.
    for (;;) {
        std::lock_guard lock(mutex_);
        if (ended_ || draining_ ||
            static_cast<size_t>(SDL_AudioStreamAvailable(stream_)) >= bytes) {
            return;
        }
        if (!DecodeSome()) {
            return;
        }
    }
}

// Writes all of len whatever happens: if the stream ends after 300 of 1024 bytes, the other 724
// are silence.
void ClipStream::Read(uint8_t* out, int len) {
    std::lock_guard lock(mutex_);
    int done = 0;
    while (done < len) {
        const int got = SDL_AudioStreamGet(stream_, out + done, len - done);
        if (got < 0) {
            Fail(std::string("converting the samples failed: ") + SDL_GetError());
            break;
        }
        done += got;
        // A successful step may add no bytes yet, so the loop asks the converter again.
        if (done < len && !DecodeSome()) {
            break;
        }
    }
    if (done < len) {
        std::memset(out + done, silence_, static_cast<size_t>(len - done));
    }
    // Notices the end in the call that hands out the last bytes, rather than after a further
    // buffer of pure silence.
    if (!loop_ && draining_ && SDL_AudioStreamAvailable(stream_) == 0) {
        ended_ = true;
    }
    if (ended_) {
        // ended_ is used under the mutex; finished_ lets the end be seen without taking it.
        finished_.store(true, std::memory_order_release);
    }
}

std::string ClipStream::TakeError() {
    std::lock_guard lock(mutex_);
    // Leaves error_ empty, so one failure is handed out once.
    return std::exchange(error_, std::string());
}

// Moves the stream on by one step and tells whether to continue; the caller holds mutex_. A step
// puts one piece into the converter, flushes it at the end of the source, or rewinds for the next
// pass.
bool ClipStream::DecodeSome() {
    if (ended_) {
        return false;
    }
    if (draining_) {
        // Bytes of the old pass must go out first, since the clear further down would discard
        // them.
        if (SDL_AudioStreamAvailable(stream_) > 0) {
            return true;
        }
        // The pass is out: end, or start the next one as a fresh decode would.
        if (!loop_ || passBytes_ == 0) {
            // A pass that gave no bytes also ends a looping stream; otherwise Read would rewind
            // for ever with the lock held.
            ended_ = true;
            return false;
        }
        SDL_AudioStreamClear(stream_);
        std::string why;
        if (!source_->Rewind(why)) {
            Fail(why);
            return false;
        }
        draining_ = false;
        passBytes_ = 0;
        return true;
    }
    const long n = source_->Read(piece_.data(), static_cast<int>(piece_.size()));
    if (n < 0) {
        Fail("decoding failed");
        return false;
    }
    if (n == 0) {
        // The converter may hold samples back for resampling; the flush releases them, so the tail
        // of the clip is heard.
        SDL_AudioStreamFlush(stream_);
        draining_ = true;
        return true;
    }
    if (SDL_AudioStreamPut(stream_, piece_.data(), static_cast<int>(n)) < 0) {
        Fail(std::string("converting the samples failed: ") + SDL_GetError());
        return false;
    }
    passBytes_ += static_cast<uint64_t>(n);
    return true;
}

// Called with mutex_ held. A failure ends a looping stream too, and the reason waits for
// TakeError.
void ClipStream::Fail(const std::string& why) {
    error_ = why;
    ended_ = true;
}

} // namespace qv
