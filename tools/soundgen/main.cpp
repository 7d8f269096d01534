// Synthesises the game's sound effects (footsteps, death, machinery) from recipes into 16-bit
// mono WAV files; music and instrument sounds come from tools/musicgen.
//   soundgen RECIPES.json OUTPUT_DIR
// A recipe named "step1" becomes OUTPUT_DIR/audio/step1.wav, the clip at resource path "step1".
// Deterministic: the same recipes give the same bytes.
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;
// Each recipe effect becomes one mono buffer: its voices are read with defaults for missing keys,
// synthesised sample by sample and summed, then scaled if too loud and written as a WAV. Voices
// within an effect may overlap or leave gaps, since each carries its own start time. A running
// seed gives every voice its own noise sequence. The first file that cannot be written ends the
// run.
constexpr double kPi = 3.14159265358979323846;

// Small deterministic noise source, so builds are reproducible.
struct Noise {
    uint32_t state;
    // The added 1 keeps seed 0 from giving state zero, which the shifts and xors in Next could
    // never leave.
    explicit Noise(uint32_t seed) : state(seed * 2654435761u + 1u) {}
    double Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return (state / 4294967295.0) * 2.0 - 1.0;
    }
};

// Phase counts cycles, not radians. The noise state and lowpass belong to the caller because they
// must carry over from sample to sample. A kind that matches no name below is played as noise.
double Wave(const std::string& kind, double phase, Noise& noise, double& lowpass, double cutoff,
            int rate) {
    const double p = phase - std::floor(phase);
    if (kind == "sine") {
        return std::sin(2 * kPi * p);
    }
    if (kind == "triangle") {
        return 4 * std::fabs(p - 0.5) - 1;
    }
    if (kind == "square") {
        return p < 0.5 ? 0.6 : -0.6;
    }
    if (kind == "saw") {
        return 2 * p - 1;
    }
    // Noise through a one-pole low-pass whose cutoff follows the glide.
    const double a = std::exp(-2 * kPi * cutoff / rate);
    lowpass = a * lowpass + (1 - a) * noise.Next();
    return lowpass * 2.5;
}

struct Voice {
    std::string kind = "sine";
    double f0 = 440, f1 = 440, at = 0, attack = 0.01, decay = 0.2, volume = 0.5;
};

Voice ReadVoice(const json& v) {
    Voice r;
    r.kind = v.value("wave", "sine");
    r.f0 = v.value("freq", 440.0);
    // Must follow the line that sets f0: without "to" the pitch stays constant.
    r.f1 = v.value("to", r.f0);
    r.at = v.value("at", 0.0);
    r.attack = v.value("attack", 0.01);
    r.decay = v.value("decay", 0.2);
    r.volume = v.value("volume", 0.5);
    return r;
}

// Adds one voice into the buffer.
void AddVoice(std::vector<double>& buf, const Voice& v, int rate, uint32_t seed) {
    const std::string& kind = v.kind;
    const double f0 = v.f0;
    const double f1 = v.f1;
    const double at = v.at;
    // These minimums keep the envelope's divisions below away from zero.
    const double attack = std::max(1e-4, v.attack);
    const double decay = std::max(1e-3, v.decay);
    const double volume = v.volume;
    const double length = attack + decay;
    const size_t start = static_cast<size_t>(at * rate);
    const size_t n = static_cast<size_t>(length * rate);
    // Only ever grows, so earlier voices stay intact and any gap before a late voice is silence.
    if (buf.size() < start + n) {
        buf.resize(start + n, 0.0);
    }
    Noise noise(seed);
    double phase = 0, lowpass = 0;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double k = std::min(1.0, t / length);
        // Both frequencies must be above zero. From 440 to 880 the halfway pitch is 622, equal
        // steps in pitch rather than in hertz.
        const double f = f0 * std::pow(f1 / f0, k); // exponential glide
        // Rises linearly to 1, then falls to exp(-5), about 0.007, by the end, so the cut-off
        // there is hardly heard.
        const double env = t < attack ? t / attack : std::exp(-5.0 * (t - attack) / decay);
        buf[start + i] += volume * env * Wave(kind, phase, noise, lowpass, f, rate);
        // Summing steps keeps the wave continuous while f glides; computing f * t would make the
        // phase jump ahead.
        phase += f / rate;
    }
}

bool WriteWav(const std::filesystem::path& file, const std::vector<double>& samples, int rate) {
    double peak = 0;
    for (double s : samples) {
        peak = std::max(peak, std::fabs(s));
    }
    // Only loud clips are scaled: a peak of 1.9 gives gain 0.5. Quiet ones keep their level, and
    // no sample can overflow 16 bits.
    const double gain = peak > 0.95 ? 0.95 / peak : 1.0;
    std::vector<int16_t> pcm(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        pcm[i] = static_cast<int16_t>(std::lround(samples[i] * gain * 32767.0));
    }
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t bytes = static_cast<uint32_t>(pcm.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size excludes its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate * 2));
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    out.write(reinterpret_cast<const char*>(pcm.data()), bytes);
    // Stream errors persist, so a failed open or earlier write is reported here.
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: soundgen RECIPES.json OUTPUT_DIR\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << "soundgen: cannot read " << argv[1] << "\n";
        return 1;
    }
    json recipes = json::parse(in, nullptr, false);
    if (recipes.is_discarded() || !recipes.is_object()) {
        std::cerr << "soundgen: " << argv[1] << " is not valid JSON\n";
        return 1;
    }
    const int rate = recipes.value("rate", 22050);
    const std::filesystem::path outDir = std::filesystem::path(argv[2]) / "audio";
    int written = 0;
    // Runs on across all effects, so inserting a voice changes the noise of every later one.
    uint32_t seed = 7;
    // Needs a name because items() only refers to the object, which must outlive the loop.
    const json effects = recipes.value("effects", json::object());
    for (auto& [name, voices] : effects.items()) {
        std::vector<double> buf;
        for (auto& v : voices) {
            AddVoice(buf, ReadVoice(v), rate, seed++);
        }
        if (!WriteWav(outDir / (name + ".wav"), buf, rate)) {
            std::cerr << "soundgen: cannot write " << name << "\n";
            return 1;
        }
        ++written;
    }
    std::printf("soundgen: %d sounds in %s\n", written, argv[2]);
    return 0;
}
