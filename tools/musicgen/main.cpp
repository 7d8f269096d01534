// Turns the game's text scores (assets/music/*.score) into Standard MIDI files for FluidSynth,
// and finishes FluidSynth's render into the clip the game plays.
//   musicgen midi SCORE OUT.mid          the score as a MIDI file
//   musicgen finish SCORE IN.wav OUT.wav a looping track's tail folded onto its start (or an
//                                        effect's silence trimmed), levelled to the score's
//                                        loudness, 16-bit stereo
//   musicgen silent SCORE OUT.wav        a short silent stand-in, for builds that skip rendering
//   musicgen check SCORE                 parse only; errors name file, line and token
//
// A score, one statement per line, '#' at the start or after a space begins a comment:
//   tempo 72               quarter notes per minute
//   meter 4                quarter notes per bar (bar lines '|' are checked against it)
//   mode loop              loop: a seamless loop; effect: a one-shot with its natural tail
//   tail 5                 seconds rendered after the end (a loop's tail wraps onto its start)
//   loudness -21           loop: RMS level in dBFS; effect: peak level in dBFS
//   voice NAME program=N [drums] volume= pan= reverb= chorus= velocity= legato= humanize=
//   section NAME ... end   lines "VOICE: notes" inside; several lines of one voice join up;
//                          "use OTHER" first takes OTHER's voices, and a voice line replaces
//                          one of them (an empty line silences it)
//   form A B A+2 C*2       the sections in order (+N/-N transposes, *N repeats)
// Notes: c d e f g a b, then '#' or 'b', then octave marks (c = C3, c' = C4, c'' = C5,
// c, = C2), then a duration (1 2 4 8 16 32, dots allowed; omitted: the previous one), '~' ties
// into the next note of that pitch. <c' e' g'>2 is a chord, r4 a rest, v80 sets the velocity,
// '|' checks that a bar ends here. On drums the pitch picks the instrument.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A whole note is 1920 ticks, so the shortest duration, 32, is 60 ticks and still takes two dots
// exactly (60 + 30 + 15); a third dot would truncate 7.5 to 7.
constexpr int kTicksPerQuarter = 480;
// Finish rejects a render at any other rate, because loop lengths are computed and WAV headers
// written with this value.
constexpr int kRate = 44100;

struct Note {
    // Relative to the section while held in Section::notes; Parse shifts the copies placed in
    // Voice::notes to positions in the whole piece.
    long start; // ticks
    long length;
    int pitch;
    int velocity;
};

struct Voice {
    std::string name;
    int program = 0;
    bool drums = false;
    int volume = 100;
    int pan = 64;
    int reverb = 40;
    int chorus = 0;
    // Starting velocity for each section's text of this voice, until a 'v' token changes it.
    int velocity = 80;
    // Share of the written length that sounds: a quarter of 480 ticks at 0.95 is released after
    // 456.
    double legato = 0.95;
    double humanize = 0.0; // milliseconds of timing spread
    // Assigned by Parse once all voices are known; it is not a setting in the score.
    int channel = 0;
    // Stays empty until Parse walks the form and copies each section's notes here.
    std::vector<Note> notes;
};

struct Section {
    std::map<std::string, std::vector<Note>> notes; // relative to the section's start
    std::map<std::string, int> line;                // where each voice's text begins
    // Ticks; 0 until the first non-empty voice is read, and then the length every other non-empty
    // voice must match.
    long length = 0;
};

struct Score {
    std::string file;
    double tempo = 80;
    int meter = 4;
    std::string mode = "loop";
    double tail = 5;
    double loudness = -21;
    std::vector<Voice> voices;
    std::map<std::string, Section> sections;
    long length = 0; // ticks of the whole piece
    // Playing time without the tail: four bars of 4 are 7680 ticks, or 16 quarters, which at tempo
    // 80 last 12 seconds.
    double seconds() const { return length / double(kTicksPerQuarter) * 60.0 / tempo; }
};

// Ends the process with status 1. Being noreturn, it lets callers use a value after a failed check
// without a fallback, and lets ReadStereo end on it without returning anything.
[[noreturn]] void Fail(const std::string& where, const std::string& why) {
    std::cerr << "musicgen: " << where << ": " << why << "\n";
    std::exit(1);
}

std::string Where(const Score& s, int line) {
    return s.file + ":" + std::to_string(line);
}

// Small deterministic random source: the same score gives the same bytes.
struct Random {
    uint32_t state;
    // The xorshift in Next maps a zero state to zero for good, so the added constant keeps seed 0
    // from producing a constant stream.
    explicit Random(uint32_t seed) : state(seed * 2654435761u + 12345u) {}
    double Next() { // -1..1
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Dividing by the largest 32-bit value gives at most 1, so the result stays within -1..1
        // after scaling.
        return (state / 4294967295.0) * 2.0 - 1.0;
    }
};

// The pointer refers into s.voices and goes stale when another voice is added, so use it at once
// or after all voices are declared. An unknown name gives null.
Voice* FindVoice(Score& s, const std::string& name) {
    for (Voice& v : s.voices) {
        if (v.name == name) {
            return &v;
        }
    }
    return nullptr;
}

// One voice's text of a section into notes.
class NoteReader {
public:
    // The output vector is held by reference and must outlive the reader. The line is where the
    // voice's text begins, so errors in later joined lines are reported there too.
    NoteReader(const Score& s, int line, std::vector<Note>& out, int velocity)
        : s_(s), line_(line), out_(out), velocity_(velocity) {}

    long position() const { return pos_; }

    // Walks the text with one index that the helpers advance past whatever they consume. Each
    // note, chord or rest moves the position on by its length; velocity, duration and ties carry
    // over between tokens and across joined lines.
    void Read(const std::string& text) {
        size_t i = 0;
        while (i < text.size()) {
            if (std::isspace(static_cast<unsigned char>(text[i]))) {
                ++i;
                continue;
            }
            // Remembered so that an error can quote the whole token even after the index has moved
            // into it.
            const size_t begin = i;
            if (text[i] == '|') {
                // With meter 4 the position must be a multiple of 1920 ticks. Position 0 passes as
                // well, so a bar line may open the text.
                if (pos_ % (long(s_.meter) * kTicksPerQuarter) != 0) {
                    Fail(Where(s_, line_), "bar line at beat " +
                                               std::to_string(double(pos_) / kTicksPerQuarter) +
                                               " is not at the end of a bar");
                }
                ++i;
                continue;
            }
            if (text[i] == 'v') {
                ++i;
                // A 'v' without digits gives -1 here and fails the range check below.
                const int v = Number(text, i);
                if (v < 1 || v > 127) {
                    Fail(Where(s_, line_),
                         "velocity out of 1..127 in '" + Token(text, begin) + "'");
                }
                velocity_ = v;
                continue;
            }
            std::vector<int> pitches;
            bool rest = false;
            if (text[i] == 'r') {
                rest = true;
                ++i;
            } else if (text[i] == '<') {
                ++i;
                while (i < text.size() && text[i] != '>') {
                    if (std::isspace(static_cast<unsigned char>(text[i]))) {
                        ++i;
                        continue;
                    }
                    // Pitch either advances the index or exits, so this loop ends. Spaces between
                    // chord notes are optional.
                    pitches.push_back(Pitch(text, i, begin));
                }
                if (i >= text.size()) {
                    Fail(Where(s_, line_), "chord without '>' in '" + Token(text, begin) + "'");
                }
                ++i;
                if (pitches.empty()) {
                    Fail(Where(s_, line_), "empty chord");
                }
            } else {
                pitches.push_back(Pitch(text, i, begin));
            }
            // One duration covers the whole chord and stands after '>'. Rests use the same rule,
            // including reuse of the previous duration.
            const long length = Duration(text, i, begin);
            bool tie = false;
            if (i < text.size() && text[i] == '~') {
                tie = true;
                ++i;
            }
            // A token must end at a space, a bar line or the end of the text, so notes run
            // together such as 'c4e4' are rejected.
            if (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])) &&
                text[i] != '|') {
                Fail(Where(s_, line_), "unexpected '" + std::string(1, text[i]) + "' in '" +
                                           Token(text, begin) + "'");
            }
            if (!rest) {
                // Collects the ties leaving this chord. Replacing the old map afterwards drops
                // every held pitch that is missing here: in '<c e>4~ c4' the c grows to 960 ticks
                // and the e stays at 480.
                std::map<int, size_t> nextTied;
                for (int p : pitches) {
                    if (auto it = tied_.find(p); it != tied_.end()) {
                        // A tied pitch lengthens the note already stored instead of adding one, so
                        // 'c4~ c8' is a single note of 720 ticks that keeps its first velocity.
                        out_[it->second].length += length;
                        if (tie) {
                            nextTied[p] = it->second;
                        }
                        continue;
                    }
                    // All notes of a chord share one start, because the position moves only after
                    // the loop.
                    out_.push_back({pos_, length, p, velocity_});
                    if (tie) {
                        nextTied[p] = out_.size() - 1;
                    }
                }
                tied_ = std::move(nextTied);
            } else {
                // A rest breaks pending ties, so the same pitch after it starts a new note.
                tied_.clear();
            }
            pos_ += length;
        }
    }

private:
    static std::string Token(const std::string& text, size_t begin) {
        size_t end = begin;
        while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) {
            ++end;
        }
        return text.substr(begin, end - begin);
    }
    // Reads digits only, without a sign, and leaves the index on the first other character. The -1
    // for no digits lets the velocity check report a missing number.
    int Number(const std::string& text, size_t& i) {
        int v = 0;
        bool any = false;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
            v = v * 10 + (text[i] - '0');
            ++i;
            any = true;
        }
        return any ? v : -1;
    }
    int Pitch(const std::string& text, size_t& i, size_t begin) {
        // Semitones above c, indexed from 'a', which is why the first two entries are the highest.
        static const int kSteps[] = {9, 11, 0, 2, 4, 5, 7}; // a b c d e f g
        const char c = text[i];
        if (c < 'a' || c > 'g') {
            Fail(Where(s_, line_), "not a note: '" + Token(text, begin) + "'");
        }
        // 48 is the unmarked c, so an unmarked a is 57.
        int pitch = 48 + kSteps[c - 'a'];
        ++i;
        if (i < text.size() && text[i] == '#') {
            ++pitch;
            ++i;
        } else if (i < text.size() && text[i] == 'b' &&
                   (i + 1 == text.size() ||
                    !std::isalpha(static_cast<unsigned char>(text[i + 1])))) {
            // A 'b' counts as a flat only when no letter follows it. In '<cbd>' it is read as a
            // note of its own, while 'eb4' and 'eb' before a space are e flat.
            --pitch;
            ++i;
        }
        // Marks add up, one octave each: c is 48, c'' is 72 and c, is 36.
        while (i < text.size() && (text[i] == '\'' || text[i] == ',')) {
            pitch += text[i] == '\'' ? 12 : -12;
            ++i;
        }
        // MIDI note numbers have seven bits, so a pitch outside 0..127 has no valid encoding.
        if (pitch < 0 || pitch > 127) {
            Fail(Where(s_, line_), "pitch out of range in '" + Token(text, begin) + "'");
        }
        return pitch;
    }
    long Duration(const std::string& text, size_t& i, size_t begin) {
        if (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
            const int d = Number(text, i);
            if (d != 1 && d != 2 && d != 4 && d != 8 && d != 16 && d != 32) {
                Fail(Where(s_, line_),
                     "duration must be 1, 2, 4, 8, 16 or 32 in '" + Token(text, begin) + "'");
            }
            long ticks = 4L * kTicksPerQuarter / d;
            // Each dot adds half of what the one before it added: '4..' is 480 + 240 + 120 = 840
            // ticks.
            long add = ticks / 2;
            while (i < text.size() && text[i] == '.') {
                ticks += add;
                add /= 2;
                ++i;
            }
            // The dotted length is what gets remembered, so in 'c4. d' both notes last 720 ticks.
            last_ = ticks;
        }
        return last_;
    }

    const Score& s_;
    int line_;
    std::vector<Note>& out_;
    int velocity_;
    // Ticks from the start of the section.
    long pos_ = 0;
    // A text that opens without a duration starts in quarters; nothing carries over from another
    // voice or section.
    long last_ = kTicksPerQuarter;
    // Pitches tied into the next note, mapped to their index in the output. Indices are used
    // because growing the vector can move its elements and break pointers.
    std::map<int, size_t> tied_;
};

// Splits the remaining words at their first '='. Words without one go to flags, and a repeated key
// keeps its last value.
std::map<std::string, std::string> KeyValues(std::istringstream& in,
                                             std::vector<std::string>& flags) {
    std::map<std::string, std::string> kv;
    std::string word;
    while (in >> word) {
        const auto eq = word.find('=');
        if (eq == std::string::npos) {
            flags.push_back(word);
        } else {
            kv[word.substr(0, eq)] = word.substr(eq + 1);
        }
    }
    return kv;
}

// Accepts the text only if strtod consumes all of it, so '72x' fails. The empty check is separate
// because strtod leaves the end pointer on the terminator there as well. A leading sign is
// accepted, which the form's transposition relies on.
double ToNumber(const Score& s, int line, const std::string& key, const std::string& text) {
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0') {
        Fail(Where(s, line), "'" + key + "' needs a number, not '" + text + "'");
    }
    return v;
}

// Works in two passes: the lines are first gathered into voices, section texts and form items,
// then notes are read, channels assigned and sections laid out. Notes therefore use the final
// meter wherever it stands in the file.
Score Parse(const std::string& file) {
    std::ifstream in(file);
    if (!in) {
        Fail(file, "cannot read the score");
    }
    Score s;
    s.file = file;
    std::string raw;
    int lineNo = 0;
    // Points at the section being read, or null outside one. Elements of a std::map do not move,
    // so adding sections leaves it valid.
    Section* open = nullptr;
    std::string openName;
    std::vector<std::pair<std::string, int>> form;
    int formLine = 0;
    // Voice text is collected per section first, so lines of one voice can join up.
    std::map<std::string, std::map<std::string, std::string>> text;
    // Voices taken through 'use' in the current section and not yet replaced by a line of its own.
    std::map<std::string, bool> inherited;
    while (std::getline(in, raw)) {
        ++lineNo;
        // '#' after a note is a sharp; a comment's '#' starts the line or follows a space.
        size_t hash = 0;
        // Stops at the first '#' that begins a comment: in 'c#4 # low' the sharp is passed over
        // and the text is cut at the second one. Without any, the whole line is kept.
        while ((hash = raw.find('#', hash)) != std::string::npos && hash > 0 &&
               !std::isspace(static_cast<unsigned char>(raw[hash - 1]))) {
            ++hash;
        }
        const std::string line = raw.substr(0, hash);
        std::istringstream words(line);
        std::string head;
        if (!(words >> head)) {
            continue;
        }
        // Until 'end', only 'use' and voice lines are understood, so a setting such as tempo
        // inside a section is an error.
        if (open) {
            if (head == "end") {
                open = nullptr;
                continue;
            }
            if (head == "use") {
                // Starts from another section's voices; a voice line here replaces that voice.
                std::string other;
                words >> other;
                // The text map gains an entry only when a section receives voice text, so a name
                // found here has something to copy.
                if (!text.count(other) || other == openName) {
                    Fail(Where(s, lineNo), "'use' names no earlier section '" + other + "'");
                }
                // Text is copied rather than notes, so each section reads its own copy later. A
                // voice already written in this section is overwritten, which is why 'use' belongs
                // first.
                for (auto& [voice, t] : text[other]) {
                    text[openName][voice] = t;
                    // Keeps the original line number, so an error in inherited notes points to
                    // where they were written.
                    open->line[voice] = s.sections[other].line[voice];
                    inherited[voice] = true;
                }
                continue;
            }
            const auto colon = line.find(':');
            if (colon == std::string::npos) {
                Fail(Where(s, lineNo), "expected 'VOICE: notes' or 'end' in section " + openName);
            }
            std::string voice = line.substr(0, colon);
            voice.erase(0, voice.find_first_not_of(" \t"));
            voice.erase(voice.find_last_not_of(" \t") + 1);
            // Voices must be declared above the sections that use them; the second pass relies on
            // this when it dereferences FindVoice unchecked.
            if (!FindVoice(s, voice)) {
                Fail(Where(s, lineNo), "unknown voice '" + voice + "'");
            }
            // Only the first line after 'use' discards the inherited text; clearing the mark makes
            // further lines of that voice join up as usual.
            if (inherited[voice]) {
                inherited[voice] = false;
                text[openName][voice].clear();
                open->line[voice] = lineNo;
            }
            if (!open->line.count(voice)) {
                open->line[voice] = lineNo;
            }
            // The added space keeps the last token of one line from merging with the first of the
            // next. A voice line with nothing after the colon leaves only spaces, which count as
            // silence later.
            text[openName][voice] += " " + line.substr(colon + 1);
            continue;
        }
        std::vector<std::string> flags;
        if (head == "tempo" || head == "meter" || head == "tail" || head == "loudness") {
            std::string value;
            words >> value;
            const double v = ToNumber(s, lineNo, head, value);
            if (head == "tempo") {
                s.tempo = v;
            } else if (head == "meter") {
                s.meter = static_cast<int>(v);
            } else if (head == "tail") {
                s.tail = v;
            } else {
                s.loudness = v;
            }
            if ((head == "tempo" || head == "meter") && v <= 0) {
                Fail(Where(s, lineNo), "'" + head + "' must be above 0");
            }
        } else if (head == "mode") {
            words >> s.mode;
            if (s.mode != "loop" && s.mode != "effect") {
                Fail(Where(s, lineNo), "mode is 'loop' or 'effect', not '" + s.mode + "'");
            }
        } else if (head == "voice") {
            Voice v;
            if (!(words >> v.name) || FindVoice(s, v.name)) {
                Fail(Where(s, lineNo), "a voice needs a new name");
            }
            // These tables point into the local voice, so the settings must be applied before it
            // is copied into the score below.
            const std::map<std::string, int*> ints{
                {"program", &v.program}, {"volume", &v.volume}, {"pan", &v.pan},
                {"reverb", &v.reverb},   {"chorus", &v.chorus}, {"velocity", &v.velocity}};
            const std::map<std::string, double*> reals{{"legato", &v.legato},
                                                       {"humanize", &v.humanize}};
            for (auto& [k, value] : KeyValues(words, flags)) {
                const double n = ToNumber(s, lineNo, k, value);
                if (auto i = ints.find(k); i != ints.end()) {
                    // All integer settings end up as MIDI data bytes, which hold 0..127.
                    if (n < 0 || n > 127) {
                        Fail(Where(s, lineNo), "'" + k + "' out of 0..127");
                    }
                    *i->second = static_cast<int>(n);
                } else if (auto r = reals.find(k); r != reals.end()) {
                    *r->second = n;
                } else {
                    Fail(Where(s, lineNo), "unknown voice setting '" + k + "'");
                }
            }
            for (const std::string& f : flags) {
                if (f != "drums") {
                    Fail(Where(s, lineNo), "unknown voice flag '" + f + "'");
                }
                v.drums = true;
            }
            s.voices.push_back(v);
        } else if (head == "section") {
            if (!(words >> openName) || s.sections.count(openName)) {
                Fail(Where(s, lineNo), "a section needs a new name");
            }
            open = &s.sections[openName];
            // Inheritance belongs to one section; a mark left from the previous one would wrongly
            // clear text here.
            inherited.clear();
        } else if (head == "form") {
            formLine = lineNo;
            std::string item;
            while (words >> item) {
                // Names are not looked up yet, so the form may stand above its sections. Several
                // form lines add up, each item keeping its line for errors.
                form.emplace_back(item, lineNo);
            }
        } else {
            Fail(Where(s, lineNo), "unknown statement '" + head + "'");
        }
    }
    if (open) {
        Fail(file, "section " + openName + " has no 'end'");
    }
    if (form.empty()) {
        Fail(file, "no 'form' line");
    }
    // Sections: each voice read, all voices of a section equally long, in whole bars.
    const long bar = long(s.meter) * kTicksPerQuarter;
    // Notes are read per section and voice, with a new reader each time, so velocity, duration and
    // ties start afresh.
    for (auto& [name, sec] : s.sections) {
        for (auto& [voice, t] : text[name]) {
            NoteReader r(s, sec.line[voice], sec.notes[voice], FindVoice(s, voice)->velocity);
            r.Read(t);
            if (r.position() == 0) {
                continue; // a voice left empty is silent in this section
            }
            // The first non-empty voice sets the length and the rest are compared with it; a voice
            // that rests throughout still has to fill the full length.
            if (sec.length && r.position() != sec.length) {
                Fail(Where(s, sec.line[voice]),
                     "voice '" + voice + "' of section " + name + " lasts " +
                         std::to_string(double(r.position()) / kTicksPerQuarter) +
                         " beats, the others " +
                         std::to_string(double(sec.length) / kTicksPerQuarter));
            }
            sec.length = r.position();
        }
        // With meter 4, five beats are 2400 ticks and leave 480 over, so the section is refused. A
        // section whose voices are all empty is refused by the zero test.
        if (sec.length == 0 || sec.length % bar != 0) {
            Fail(file, "section " + name + " is not a whole number of bars");
        }
    }
    // The form lays the sections end to end.
    int channel = 0;
    for (Voice& v : s.voices) {
        if (v.drums) {
            // Channel 9, counted from zero, is the General MIDI percussion channel, so all drum
            // voices share it.
            v.channel = 9;
        } else {
            // Melodic voices get 0 to 8 and then 10 to 15, which is where the limit of 15 comes
            // from.
            if (channel == 9) {
                ++channel;
            }
            if (channel > 15) {
                Fail(file, "more than 15 melodic voices");
            }
            v.channel = channel++;
        }
    }
    for (auto& [item, line] : form) {
        std::string name = item;
        int repeat = 1;
        int transpose = 0;
        // The repeat is cut off before the transposition, so 'A+2*3' becomes repeat 3, then +2,
        // then A. Written as 'A*3+2', the text after '*' is not a plain number and fails.
        if (const auto star = name.find('*'); star != std::string::npos) {
            repeat = static_cast<int>(ToNumber(s, line, "*", name.substr(star + 1)));
            name.resize(star);
        }
        if (const auto sign = name.find_first_of("+-"); sign != std::string::npos) {
            transpose =
                static_cast<int>(ToNumber(s, line, name.substr(sign, 1), name.substr(sign)));
            name.resize(sign);
        }
        const auto it = s.sections.find(name);
        if (it == s.sections.end()) {
            Fail(Where(s, line), "form names unknown section '" + name + "'");
        }
        for (int k = 0; k < repeat; ++k) {
            for (auto& [voice, notes] : it->second.notes) {
                Voice* v = FindVoice(s, voice);
                // Copied by value, because the section's own notes must stay relative and
                // untransposed for its next use.
                for (Note n : notes) {
                    n.start += s.length;
                    // Drum pitches select instruments, so transposing them would change the kit
                    // sound instead of the key.
                    n.pitch += v->drums ? 0 : transpose;
                    v->notes.push_back(n);
                }
            }
            // Advances once per repeat, after all voices are placed, so a voice silent in this
            // section stays aligned in the next.
            s.length += it->second.length;
        }
    }
    (void)formLine;
    return s;
}

// ---- MIDI ----

void PutVar(std::string& out, uint32_t v) {
    // Holds 32 bits in groups of seven, lowest group first; the loop at the end writes them in
    // reverse. Every byte but the last written has its top bit set: 480 becomes 0x83 0x60.
    uint8_t bytes[5];
    int n = 0;
    bytes[n++] = v & 0x7F;
    while ((v >>= 7) != 0) {
        bytes[n++] = static_cast<uint8_t>((v & 0x7F) | 0x80);
    }
    while (n > 0) {
        out.push_back(static_cast<char>(bytes[--n]));
    }
}
// MIDI files store numbers with the highest byte first, unlike the WAV code further down.
void Put32(std::string& out, uint32_t v) {
    for (int i = 3; i >= 0; --i) {
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
}
void Put16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v >> 8));
    out.push_back(static_cast<char>(v & 0xFF));
}

struct Event {
    long tick;
    int order; // note-offs before note-ons at the same tick
    // The message alone; Track puts the delta time in front of it.
    std::string bytes;
};

// Turns events at absolute ticks, in any order, into a complete track chunk. The stable sort keeps
// events with equal tick and order as they were added, so a voice's setup messages stay ahead of
// its notes.
std::string Track(std::vector<Event> events) {
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        // With legato 1, a repeated pitch ends and starts on the same tick; sending the note-on
        // first would let the old note's release cut off the new one.
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    std::string body;
    long now = 0;
    for (const Event& e : events) {
        // MIDI stores the distance from the previous event; sorting first keeps it from going
        // negative.
        PutVar(body, static_cast<uint32_t>(e.tick - now));
        body += e.bytes;
        now = e.tick;
    }
    PutVar(body, 0);
    // The end-of-track event contains a zero byte, so the length is given explicitly; otherwise
    // the string would stop before it.
    body += std::string("\xFF\x2F\x00", 3);
    std::string track = "MTrk";
    // Counts the end-of-track event but not the eight bytes of chunk header.
    Put32(track, static_cast<uint32_t>(body.size()));
    return track + body;
}

// Takes ints so that expressions such as 0x90 | ch need no casts; only the low eight bits of each
// are kept.
std::string Bytes(std::initializer_list<int> b) {
    std::string s;
    for (int x : b) {
        s.push_back(static_cast<char>(x));
    }
    return s;
}

std::string Midi(const Score& s) {
    // The tail is given in seconds, so its ticks depend on tempo: 5 seconds at tempo 80 are 3200
    // ticks.
    const long tailTicks = static_cast<long>(s.tail * s.tempo / 60.0 * kTicksPerQuarter);
    std::vector<std::string> tracks;
    {
        std::vector<Event> meta;
        // MIDI states tempo as microseconds per quarter, in three bytes: tempo 80 is 750000,
        // written as 0x0B 0x71 0xB0.
        const uint32_t usPerQuarter = static_cast<uint32_t>(60000000.0 / s.tempo);
        meta.push_back({0, 0,
                        Bytes({0xFF, 0x51, 3, int(usPerQuarter >> 16) & 0xFF,
                               int(usPerQuarter >> 8) & 0xFF, int(usPerQuarter) & 0xFF})});
        // The denominator is stored as a power of two, so 2 means quarters, matching how the score
        // counts a bar.
        meta.push_back({0, 0, Bytes({0xFF, 0x58, 4, s.meter, 2, 24, 8})});
        // A marker at the end of the tail keeps the render going while the last notes ring.
        meta.push_back({s.length + tailTicks, 0, Bytes({0xFF, 0x06, 1, 'E'})});
        tracks.push_back(Track(meta));
    }
    // Converts the humanize setting: at tempo 80 a millisecond is 0.64 ticks, so a spread of 10 ms
    // moves a note by at most 6.
    const double ticksPerMs = s.tempo / 60.0 * kTicksPerQuarter / 1000.0;
    for (const Voice& v : s.voices) {
        // Seeded from the voice's name, so adding or editing other voices leaves this one's timing
        // and velocity variations as they were.
        Random rnd(static_cast<uint32_t>(std::hash<std::string>{}(v.name) & 0xFFFF));
        const int ch = v.channel;
        std::vector<Event> ev;
        // Drum voices send no program change, so a program set on one has no effect.
        if (!v.drums) {
            ev.push_back({0, 0, Bytes({0xC0 | ch, v.program})});
        }
        ev.push_back({0, 0, Bytes({0xB0 | ch, 7, v.volume})});
        ev.push_back({0, 0, Bytes({0xB0 | ch, 10, v.pan})});
        ev.push_back({0, 0, Bytes({0xB0 | ch, 91, v.reverb})});
        ev.push_back({0, 0, Bytes({0xB0 | ch, 93, v.chorus})});
        for (const Note& n : v.notes) {
            const long jitter =
                n.start == 0 ? 0 : static_cast<long>(rnd.Next() * v.humanize * ticksPerMs);
            // A shift to the left must not pass the start of the track.
            const long on = std::max(0L, n.start + jitter);
            // The release is measured from the written start, not the shifted one: a quarter at
            // 960 moved by 5 ticks sounds from 965 to 1416 at legato 0.95. The lower bound gives
            // even the shortest note one tick.
            const long off = std::max(on + 1, n.start + static_cast<long>(n.length * v.legato));
            // Varies velocity by at most 5. The lower limit is 1 because a note-on with velocity 0
            // means note-off in MIDI.
            const int vel = std::clamp(n.velocity + static_cast<int>(rnd.Next() * 5), 1, 127);
            ev.push_back({on, 1, Bytes({0x90 | ch, n.pitch, vel})});
            ev.push_back({off, 0, Bytes({0x80 | ch, n.pitch, 0})});
        }
        tracks.push_back(Track(ev));
    }
    std::string out = "MThd";
    Put32(out, 6);
    // Format 1: the tracks play simultaneously, and the first one carries tempo and meter for all
    // of them.
    Put16(out, 1);
    // Includes the tempo track, so this is one more than the number of voices.
    Put16(out, static_cast<uint16_t>(tracks.size()));
    Put16(out, kTicksPerQuarter);
    for (const std::string& t : tracks) {
        out += t;
    }
    return out;
}

// ---- Audio ----

uint32_t Le32(const unsigned char* p) {
    // Built byte by byte, so neither the alignment of the data nor the machine's byte order
    // matters.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// A 16-bit or 32-bit float PCM WAV file as interleaved stereo floats.
std::vector<float> ReadStereo(const std::string& file, int& rate) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    // A file that cannot be opened yields no bytes and is reported here too.
    if (bytes.size() < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0) {
        Fail(file, "not a WAV file");
    }
    int channels = 0, bits = 0, format = 0;
    size_t pos = 12;
    // Visits the chunks in file order, skipping unknown ones, and returns at the first 'data'
    // chunk.
    while (pos + 8 <= bytes.size()) {
        const uint32_t size = Le32(p + pos + 4);
        const size_t body = pos + 8;
        if (std::memcmp(p + pos, "fmt ", 4) == 0 && size >= 16 && body + 16 <= bytes.size()) {
            format = p[body] | p[body + 1] << 8;
            channels = p[body + 2] | p[body + 3] << 8;
            rate = static_cast<int>(Le32(p + body + 4));
            bits = p[body + 14] | p[body + 15] << 8;
        } else if (std::memcmp(p + pos, "data", 4) == 0) {
            // Channels are still 0 if 'data' comes before 'fmt ', so this also refuses samples of
            // unknown layout. It follows that the rate is set whenever the function returns.
            if (channels < 1 || channels > 2) {
                Fail(file, "expected a mono or stereo render");
            }
            // A size field larger than the file is cut to the bytes present, and the loop then
            // takes whole frames only.
            const size_t end = std::min(bytes.size(), body + size);
            std::vector<float> out;
            const size_t step = static_cast<size_t>(bits / 8);
            for (size_t i = body; i + step * channels <= end; i += step * channels) {
                float frame[2];
                for (int c = 0; c < channels; ++c) {
                    const unsigned char* q = p + i + step * c;
                    // Format 3 is IEEE float, copied with memcpy because the bytes may not be
                    // aligned for a float.
                    if (format == 3 && bits == 32) {
                        std::memcpy(&frame[c], q, 4);
                    } else if (bits == 16) {
                        frame[c] = static_cast<int16_t>(q[0] | q[1] << 8) / 32768.0f;
                    } else {
                        Fail(file, "unsupported sample format");
                    }
                }
                out.push_back(frame[0]);
                // For mono this is the first sample again, so both sides receive the same signal.
                out.push_back(frame[channels - 1]);
            }
            return out;
        }
        // RIFF chunks are padded to an even length, so a chunk of 5 bytes occupies 6.
        pos = body + size + (size & 1);
    }
    Fail(file, "no data chunk");
}

void WriteStereo(const std::string& file, const std::vector<float>& samples) {
    std::string out = "RIFF";
    auto le32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        }
    };
    auto le16 = [&](uint16_t v) {
        out.push_back(static_cast<char>(v & 0xFF));
        out.push_back(static_cast<char>(v >> 8));
    };
    const uint32_t data = static_cast<uint32_t>(samples.size() * 2);
    // What follows the size field besides the samples: 4 bytes 'WAVE', 24 for the format chunk and
    // 8 for the data header.
    le32(36 + data);
    out += "WAVEfmt ";
    le32(16);
    le16(1);
    le16(2);
    le32(kRate);
    le32(kRate * 4);
    le16(4);
    le16(16);
    out += "data";
    le32(data);
    for (float x : samples) {
        // Clamping first keeps a sample beyond full scale from wrapping to the opposite sign when
        // narrowed to 16 bits.
        const long v = std::lround(std::clamp(x, -1.0f, 1.0f) * 32767.0f);
        le16(static_cast<uint16_t>(static_cast<int16_t>(v)));
    }
    std::ofstream f(file, std::ios::binary);
    f << out;
    if (!f) {
        Fail(file, "cannot write");
    }
}

// Expects interleaved stereo, so sizes count samples and a frame is two of them. Loop mode folds
// and sets the RMS level; effect mode trims, fades and sets the peak level.
std::vector<float> Finish(const Score& s, std::vector<float> in, int rate) {
    if (rate != kRate) {
        Fail(s.file, "the render is at " + std::to_string(rate) + " Hz, expected 44100");
    }
    std::vector<float> out;
    if (s.mode == "loop") {
        // The loop is exactly the piece; what rings past its end sounds again at its start,
        // as it would when the piece repeats, so the seam is continuous.
        const size_t frames = static_cast<size_t>(std::llround(s.seconds() * kRate));
        // A render shorter than the piece is padded with silence, so the copy below can take the
        // full length.
        in.resize(std::max(in.size(), frames * 2), 0.0f);
        out.assign(in.begin(), in.begin() + static_cast<long>(frames * 2));
        for (size_t i = frames * 2; i < in.size(); ++i) {
            // The modulo lets a tail longer than the piece wrap more than once. The offset is a
            // multiple of two samples, so left stays on left.
            out[(i - frames * 2) % (frames * 2)] += in[i];
        }
        double sum = 0;
        float peak = 0;
        // Measured after folding, since the added tail changes both the RMS and the peak.
        for (float x : out) {
            sum += double(x) * x;
            peak = std::max(peak, std::fabs(x));
        }
        const double rms = std::sqrt(sum / std::max<size_t>(1, out.size()));
        double gain = rms > 0 ? std::pow(10.0, s.loudness / 20.0) / rms : 1.0;
        // The cap wins over the requested loudness: at -21 dBFS with rms 0.05 and peak 0.9, the
        // wanted gain of 1.78 drops to 0.78 and the clip ends up quieter than asked.
        gain = std::min(gain, peak > 0 ? 0.7 / peak : 1.0); // keep 3 dB of headroom
        for (float& x : out) {
            x = static_cast<float>(x * gain);
        }
        // Prints the level actually reached, which shows when the cap took effect. The tiny addend
        // keeps the logarithm finite for a silent clip.
        std::printf("musicgen: %s: %.1f s, rms %.1f dBFS\n", s.file.c_str(), s.seconds(),
                    20 * std::log10(rms * gain + 1e-12));
    } else {
        // An effect ends where its sound has died away, with a short fade against a click.
        size_t last = 0;
        float peak = 0;
        for (float x : in) {
            peak = std::max(peak, std::fabs(x));
        }
        for (size_t i = 0; i < in.size(); ++i) {
            // The threshold is relative to the peak, about 54 dB below it, so it works before
            // levelling. In a silent render nothing exceeds it and the last index stays 0.
            if (std::fabs(in[i]) > peak * 0.002f) {
                last = i;
            }
        }
        // The written length is kept even if the sound dies sooner, so rests at the end of an
        // effect survive.
        const size_t minimum = static_cast<size_t>(std::llround(s.seconds() * kRate)) * 2;
        // Rounds up to whole frames: a last audible sample at index 6 or 7 both keep 8 samples.
        // The cut cannot go past the end of the render.
        out.assign(in.begin(),
                   in.begin() + static_cast<long>(
                                    std::min(in.size(), std::max(minimum, last + 2) & ~size_t(1))));
        // At most 882 frames, or 20 ms; a shorter clip fades over its whole length.
        const size_t fade = std::min<size_t>(out.size() / 2, kRate / 50);
        for (size_t k = 0; k < fade; ++k) {
            const float g = float(k) / fade;
            // Counts back from the end, so the very last frame is multiplied by 0 and the gain
            // rises towards the start of the fade.
            out[out.size() - 2 * k - 1] *= g;
            out[out.size() - 2 * k - 2] *= g;
        }
        // The peak was taken before trimming and fading; a silent effect keeps gain 1 instead of
        // dividing by zero.
        const double gain = peak > 0 ? std::pow(10.0, s.loudness / 20.0) / peak : 1.0;
        for (float& x : out) {
            x = static_cast<float>(x * gain);
        }
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    const std::string cmd = argc > 1 ? argv[1] : "";
    if (cmd == "check" && argc == 3) {
        const Score s = Parse(argv[2]);
        std::printf("%s: %.1f s, %zu voices\n", argv[2], s.seconds(), s.voices.size());
        return 0;
    }
    if (cmd == "midi" && argc == 4) {
        const Score s = Parse(argv[2]);
        std::ofstream out(argv[3], std::ios::binary);
        out << Midi(s);
        if (!out) {
            Fail(argv[3], "cannot write");
        }
        return 0;
    }
    if (cmd == "finish" && argc == 5) {
        const Score s = Parse(argv[2]);
        int rate = 0;
        std::vector<float> render = ReadStereo(argv[3], rate);
        WriteStereo(argv[4], Finish(s, std::move(render), rate));
        return 0;
    }
    if (cmd == "silent" && argc == 4) {
        // The score is still parsed, so its errors stop a build even when nothing is rendered.
        const Score s = Parse(argv[2]);
        const double seconds = s.mode == "loop" ? 2.0 : std::min(0.3, s.seconds());
        WriteStereo(argv[3], std::vector<float>(static_cast<size_t>(seconds * kRate) * 2, 0.0f));
        return 0;
    }
    std::cerr << "usage: musicgen midi SCORE OUT.mid | finish SCORE IN.wav OUT.wav |"
                 " silent SCORE OUT.wav | check SCORE\n";
    // A wrong command or argument count gives status 2, distinct from the 1 that Fail uses.
    return 2;
}
