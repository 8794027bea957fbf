// Reads clip files: every key checked, every number held to the range that makes a sound.
#include "platform/audio/ClipFormat.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <sstream>
#include <string_view>

#include "platform/audio/AudioClip.h"
#include "platform/audio/NoteSequence.h"
#include "platform/audio/Pitch.h"
#include "platform/runtime/DataError.h"

namespace trainsim {

namespace {

// Turns a clip's JSON into an AudioClip, or throws a DataError naming the file and the path of the
// faulty value. ParseAudioClip reads the sample rate, tempo and length first, because the track
// readers use them for frequency limits, for turning file times into seconds and for end checks.
// Each track then picks its wave and takes either explicit notes or a sequence that is unrolled
// into notes. The finished clip is measured once more, since its length may follow from its notes.
constexpr std::int64_t kLowestRate = 8000;
constexpr std::int64_t kHighestRate = 48000;
constexpr double kLongestClip = 30.0;  ///< seconds; music loops are a few seconds, not minutes
constexpr std::size_t kMostTracks = 16;
// With 16 tracks at most, a clip holds no more than 65536 notes.
constexpr std::size_t kMostNotes = 4096;  ///< per track
constexpr double kLongestStage = 10.0;    ///< seconds, for each envelope stage
// Keeps single values bounded before they are multiplied by the time unit; the 30 s limit is
// checked later, in seconds.
constexpr double kLongestTime = 10000.0;  ///< in the file's unit, before the clip's own limit
constexpr std::int64_t kMostRepeats = 256;

// Stream formatting drops trailing zeros, so 30.0 reads "30" in a message where std::to_string
// would give "30.000000".
std::string Show(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// The root's path is empty, so its keys come out as "/tempo" and deeper ones as
// "/tracks/0/notes/2".
std::string Path(const std::string& parent, std::string_view key) {
    return parent + "/" + std::string(key);
}

// One file's reader: knows the file and the clip's rate and time unit for its messages.
class ClipReader {
public:
    // Keeps a reference to the name, not a copy, so the string must outlive the reader; in
    // ParseAudioClip it is the caller's argument.
    explicit ClipReader(const std::string& file) : file_(file) {}

    // As this never returns, callers can go on as if the check had passed, with no value to give
    // back for a bad file.
    [[noreturn]] void Fail(const std::string& path, const std::string& reason) const {
        throw DataError(file_, path, reason);
    }

    void Keys(const Json& json, const std::string& path,
              std::initializer_list<std::string_view> allowed, const char* what) const {
        // Checked first, so code that runs after Keys can use contains and look up keys knowing it
        // has an object.
        if (!json.is_object()) {
            Fail(path, "expected " + std::string(what) + " (an object), got " + JsonTypeName(json));
        }
        for (const auto& [key, value] : json.items()) {
            // Unknown keys are refused because a misspelt optional one, say "volum", would
            // otherwise quietly leave the default in place.
            if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
                std::string known;
                for (std::string_view k : allowed) {
                    known += (known.empty() ? "" : ", ") + std::string(k);
                }
                Fail(Path(path, key),
                     "unknown key \"" + key + "\" (" + what + " has " + known + ")");
            }
        }
    }

    // An optional number from `min` to `max` (above `min` when `aboveMin`).
    double Number(const Json& object, const char* key, const std::string& path, double fallback,
                  double min, double max, bool aboveMin = false) const {
        // The fallback is returned without a range check, so a caller can pass a default outside
        // the range to mean "not given", as Track does for the lowpass.
        if (!object.contains(key)) {
            return fallback;
        }
        const Json& value = object[key];
        if (!value.is_number()) {
            Fail(Path(path, key), "expected a number, got " + JsonTypeName(value));
        }
        const double x = value.get<double>();
        // Written as negated comparisons so that a NaN, for which every comparison is false, is
        // refused too.
        if ((aboveMin ? !(x > min) : !(x >= min)) || !(x <= max)) {
            Fail(Path(path, key),
                 (aboveMin ? "expected a number above " + Show(min) + " and at most " + Show(max)
                           : "expected a number from " + Show(min) + " to " + Show(max)) +
                     ", got " + value.dump());
        }
        return x;
    }

    std::int64_t Integer(const Json& object, const char* key, const std::string& path,
                         std::int64_t fallback, std::int64_t min, std::int64_t max) const {
        if (!object.contains(key)) {
            return fallback;
        }
        const Json& value = object[key];
        const std::string range =
            "a whole number from " + std::to_string(min) + " to " + std::to_string(max);
        // The JSON library types a number by how it is written, so 22050.0 is refused here
        // although its value is whole.
        if (!value.is_number_integer()) {
            Fail(Path(path, key), "expected " + range + ", got " + JsonTypeName(value));
        }
        // Unsigned first: a value past the signed range must not wrap into it.
        const bool fits =
            value.is_number_unsigned()
                ? value.get<std::uint64_t>() <= static_cast<std::uint64_t>(max) &&
                      static_cast<std::int64_t>(value.get<std::uint64_t>()) >= min
                : value.get<std::int64_t>() >= min && value.get<std::int64_t>() <= max;
        if (!fits) {
            Fail(Path(path, key), "expected " + range + ", got " + value.dump());
        }
        return value.get<std::int64_t>();
    }

    AudioClip::Track Track(const Json& json, const std::string& path) const;

    // ParseAudioClip sets these members before it reads any track; Nyquist, the note times and the
    // end checks all depend on them.
    int rate = 22050;
    double unit = 1.0;        ///< seconds per time unit of the file: 60 / tempo, or 1
    // Stays 0 when the file gives no length, and the checks against the clip's end are then
    // skipped.
    double clipLength = 0.0;  ///< seconds, when the file gives it
    std::string unitName = "s";

private:
    // Half the sample rate, 11025 Hz for 22050. A tone at or above it cannot be represented and
    // would fold back to a lower pitch.
    double Nyquist() const { return static_cast<double>(rate) / 2.0; }
    std::string TooHigh(double hz) const {
        return Show(hz) + " Hz is too high for " + std::to_string(rate) +
               " samples a second (below " + Show(Nyquist()) + " Hz)";
    }
    AudioClip::Envelope Envelope(const Json& json, const std::string& path) const;
    double Pitch(const Json& json, const std::string& path) const;
    void Notes(const Json& json, const std::string& path, AudioClip::Track& track) const;
    void Sequence(const Json& json, const std::string& path, AudioClip::Track& track) const;

    const std::string& file_;
};

AudioClip::Envelope ClipReader::Envelope(const Json& json, const std::string& path) const {
    Keys(json, path, {"attack", "decay", "sustain", "release"}, "an envelope");
    // The struct's own defaults serve as fallbacks, so a file can give one stage and leave the
    // rest. Stage times are seconds whatever the tempo: a release of 0.5 is not scaled by the time
    // unit.
    AudioClip::Envelope envelope;
    envelope.attack = Number(json, "attack", path, envelope.attack, 0.0, kLongestStage);
    envelope.decay = Number(json, "decay", path, envelope.decay, 0.0, kLongestStage);
    envelope.sustain = Number(json, "sustain", path, envelope.sustain, 0.0, 1.0);
    envelope.release = Number(json, "release", path, envelope.release, 0.0, kLongestStage);
    return envelope;
}

double ClipReader::Pitch(const Json& json, const std::string& path) const {
    double hz = 0.0;
    if (json.is_string()) {
        // An unknown name gives an empty result, which becomes an error at this note's path.
        const std::optional<double> named = NoteFrequency(json.get<std::string>());
        if (!named) {
            Fail(path, "expected a note name like C5, F#4 or Bb3, got " + json.dump());
        }
        hz = *named;
    } else if (json.is_number()) {
        hz = json.get<double>();
        if (!(hz > 0.0)) {
            Fail(path, "a frequency is above 0 Hz, got " + json.dump());
        }
    } else {
        Fail(path, "expected a note name or a frequency in Hz, got " + JsonTypeName(json));
    }
    // Applies to names and plain numbers alike, since a named note can also be too high when the
    // sample rate is low.
    if (!(hz < Nyquist())) {
        Fail(path, TooHigh(hz));
    }
    return hz;
}

void ClipReader::Notes(const Json& json, const std::string& path, AudioClip::Track& track) const {
    const std::string notesPath = Path(path, "notes");
    // An empty list is an error, so a track that parses has at least one note.
    if (!json.is_array() || json.empty()) {
        Fail(notesPath, "expected an array of notes, got " +
                            (json.is_array() ? std::string("an empty one") : JsonTypeName(json)));
    }
    const bool noise = track.wave == AudioClip::Wave::Noise;
    for (std::size_t i = 0; i < json.size(); ++i) {
        const std::string notePath = Path(notesPath, std::to_string(i));
        const Json& entry = json[i];
        Keys(entry, notePath, {"pitch", "start", "length", "volume"}, "a note");
        AudioClip::Note note;
        if (noise && entry.contains("pitch")) {
            Fail(Path(notePath, "pitch"), "a noise track plays hits: leave the pitch out");
        }
        if (!noise && !entry.contains("pitch")) {
            Fail(notePath, "a note needs its \"pitch\" (a name like C5, or Hz)");
        }
        // The pitch is known to be present here for a tonal track; a noise note gets 0 as a
        // placeholder, as its frequency is ignored.
        note.frequency = noise ? 0.0 : Pitch(entry["pitch"], Path(notePath, "pitch"));
        if (!entry.contains("length")) {
            Fail(notePath, "a note needs its \"length\"");
        }
        // Kept in the file's unit for the message below, while the note stores seconds: start 2 at
        // tempo 120 has a unit of 0.5 and becomes 1 s.
        const double start = Number(entry, "start", notePath, 0.0, 0.0, kLongestTime);
        note.start = start * unit;
        // The fallback of 0 is never used because a missing length has failed above; a given one
        // must be above 0.
        note.length = Number(entry, "length", notePath, 0.0, 0.0, kLongestTime, true) * unit;
        note.volume = static_cast<float>(Number(entry, "volume", notePath, 1.0, 0.0, 1.0));
        // A note must start before the end, and one exactly at it is refused. Its held time and
        // release may run past the end, which is what a wrapping clip carries round to its start.
        if (clipLength > 0.0 && note.start >= clipLength) {
            Fail(Path(notePath, "start"), "starts at " + Show(start) + " " + unitName +
                                              ", not before the clip's end at " +
                                              Show(clipLength / unit) + " " + unitName);
        }
        track.notes.push_back(note);
    }
}

void ClipReader::Sequence(const Json& json, const std::string& path,
                          AudioClip::Track& track) const {
    const std::string sequencePath = Path(path, "sequence");
    const Json& text = json["sequence"];
    if (!text.is_string()) {
        Fail(sequencePath, "expected a string of notes, got " + JsonTypeName(text));
    }
    Result<std::vector<SequenceStep>> parsed = ParseSequence(text.get<std::string>());
    if (!parsed) {
        // The parser's message has no file or path, so they are added here.
        Fail(sequencePath, parsed.error());
    }
    const std::vector<SequenceStep> steps = std::move(parsed).value();
    if (steps.empty()) {
        Fail(sequencePath, "a sequence with no steps");
    }
    const bool noise = track.wave == AudioClip::Wave::Noise;
    // All steps are checked once before any note is placed, so an error names the token and its
    // index in the text, whatever the repeat count.
    for (const SequenceStep& step : steps) {
        const std::string token =
            "token " + std::to_string(step.index) + " \"" + step.token + "\": ";
        if (noise && step.kind == SequenceStep::Kind::Notes) {
            Fail(sequencePath, token + "a noise track plays hits ('x'), not notes");
        }
        if (!noise && step.kind == SequenceStep::Kind::Hit) {
            Fail(sequencePath, token + "a hit ('x') is for noise tracks; give a note");
        }
        // A step can carry several frequencies, and each one has to stay below half the sample
        // rate.
        for (double hz : step.frequencies) {
            if (!(hz < Nyquist())) {
                Fail(sequencePath, token + TooHigh(hz));
            }
        }
    }
    // Length of one step in the file's unit. With step 0.5 a token of 2 steps lasts 1 beat, or 0.5
    // s at tempo 120.
    const double stepLength = Number(json, "step", path, 1.0, 0.0, kLongestTime, true);
    const double start = Number(json, "start", path, 0.0, 0.0, kLongestTime);
    const std::int64_t repeat = Integer(json, "repeat", path, 1, 1, kMostRepeats);
    // Runs in the file's unit over all repeats. Two one-step tokens with step 0.5, start 1 and
    // repeat 2 begin at 1, 1.5, 2 and 2.5 and leave this at 3, which is then compared with the
    // clip's end; ending exactly there is allowed.
    double at = start;
    for (std::int64_t r = 0; r < repeat; ++r) {
        for (const SequenceStep& step : steps) {
            const double length = step.steps * stepLength;
            if (step.kind == SequenceStep::Kind::Hit) {
                track.notes.push_back({0.0, at * unit, length * unit, 1.0f});
            }
            // The frequencies of one step share a start and length, so they sound together. A step
            // with none that is not a hit adds no note and just moves the time on.
            for (double hz : step.frequencies) {
                track.notes.push_back({hz, at * unit, length * unit, 1.0f});
            }
            at += length;
            // Tested after each step, so a long text with many repeats stops soon after the limit
            // and not after being unrolled in full.
            if (track.notes.size() > kMostNotes) {
                Fail(sequencePath, "more than " + std::to_string(kMostNotes) + " notes");
            }
        }
    }
    // Slack for the rounding of beats to seconds.
    if (clipLength > 0.0 && at * unit > clipLength * (1.0 + 1e-9)) {
        Fail(sequencePath, "runs to " + Show(at) + " " + unitName + ", past the clip's end at " +
                               Show(clipLength / unit) + " " + unitName);
    }
}

AudioClip::Track ClipReader::Track(const Json& json, const std::string& path) const {
    // The sequence keys are accepted for every track here; whether they fit is decided below,
    // where the message can say why.
    Keys(json, path,
         {"wave", "volume", "envelope", "lowpass", "seed", "notes", "sequence", "step", "start",
          "repeat"},
         "a track");
    AudioClip::Track track;
    if (!json.contains("wave")) {
        Fail(path, "a track needs its \"wave\" (sine, square, triangle, saw or noise)");
    }
    static const std::pair<const char*, AudioClip::Wave> kWaves[] = {
        {"sine", AudioClip::Wave::Sine},
        {"square", AudioClip::Wave::Square},
        {"triangle", AudioClip::Wave::Triangle},
        {"saw", AudioClip::Wave::Saw},
        {"noise", AudioClip::Wave::Noise}};
    const Json& wave = json["wave"];
    // A wave that is not a string matches no entry, so it ends in the same error as an unknown
    // name.
    const auto found = std::find_if(std::begin(kWaves), std::end(kWaves), [&](const auto& w) {
        return wave.is_string() && wave.get<std::string>() == w.first;
    });
    if (found == std::end(kWaves)) {
        Fail(Path(path, "wave"),
             "expected sine, square, triangle, saw or noise, got " + wave.dump());
    }
    // Set before the seed, notes and sequence are read, as each of them is checked against whether
    // the track is noise.
    track.wave = found->second;
    track.volume = static_cast<float>(Number(json, "volume", path, track.volume, 0.0, 1.0));
    if (json.contains("envelope")) {
        track.envelope = Envelope(json["envelope"], Path(path, "envelope"));
    }
    // Leaving the key out gives 0, meaning no filter, while writing 0 in the file is refused
    // because a given cut-off must be above 0.
    track.lowpass = Number(json, "lowpass", path, 0.0, 0.0, Nyquist(), true);
    if (json.contains("seed") && track.wave != AudioClip::Wave::Noise) {
        Fail(Path(path, "seed"), "only a noise track has a seed");
    }
    // The upper bound is the largest 32-bit unsigned value, so the cast loses nothing.
    track.seed = static_cast<std::uint32_t>(Integer(json, "seed", path, 1, 0, 4294967295LL));

    const bool notes = json.contains("notes");
    const bool sequence = json.contains("sequence");
    // Equal flags mean both are present or both missing, and exactly one is required.
    if (notes == sequence) {
        Fail(path, notes ? "a track has \"notes\" or a \"sequence\", not both"
                         : "a track needs its \"notes\" or a \"sequence\"");
    }
    if (notes) {
        for (const char* key : {"step", "start", "repeat"}) {
            if (json.contains(key)) {
                Fail(Path(path, key), "\"" + std::string(key) + "\" belongs to a sequence");
            }
        }
        // Refuses a huge list before any note is read. A plain value has a size of 0 or 1 and
        // passes on to Notes, which reports its type.
        if (json["notes"].size() > kMostNotes) {
            Fail(Path(path, "notes"), "more than " + std::to_string(kMostNotes) + " notes");
        }
        Notes(json["notes"], path, track);
    } else {
        Sequence(json, path, track);
    }
    return track;
}

}  // namespace

std::unique_ptr<Asset> ParseAudioClip(const std::string& name, const std::string& file,
                                      const Json& json) {
    ClipReader reader(file);
    reader.Keys(json, "", {"sampleRate", "tempo", "length", "wrap", "tracks"}, "a clip");
    auto clip = std::make_unique<AudioClip>(name, file);
    // Read before the tracks, since the highest allowed pitch and lowpass follow from it.
    reader.rate = static_cast<int>(
        reader.Integer(json, "sampleRate", "", clip->sampleRate, kLowestRate, kHighestRate));
    clip->sampleRate = reader.rate;
    if (json.contains("tempo")) {
        // Seconds per beat: 60 / 120 gives 0.5. The range from 20 to 400 keeps the divisor away
        // from 0 and the unit between 0.15 and 3 s.
        reader.unit = 60.0 / reader.Number(json, "tempo", "", 120.0, 20.0, 400.0);
        reader.unitName = "beats";
    }
    if (json.contains("length")) {
        const double length = reader.Number(json, "length", "", 0.0, 0.0, kLongestTime, true);
        reader.clipLength = length * reader.unit;
        // Compared in seconds, so the tempo matters: at 120, a length of 60 beats is 30 s and
        // passes, while 64 beats is 32 s and fails.
        if (reader.clipLength > kLongestClip) {
            reader.Fail("/length", Show(reader.clipLength) + " s is longer than a clip may be (" +
                                       Show(kLongestClip) + " s)");
        }
    }
    if (json.contains("wrap")) {
        if (!json["wrap"].is_boolean()) {
            reader.Fail("/wrap", "expected true or false, got " + JsonTypeName(json["wrap"]));
        }
        clip->wrap = json["wrap"].get<bool>();
        // The loop point cannot be taken from the notes, because the ringing that should wrap
        // would then lengthen the clip instead.
        if (clip->wrap && reader.clipLength <= 0.0) {
            reader.Fail("/wrap", "a clip that wraps needs its \"length\": where the loop ends");
        }
    }
    if (!json.contains("tracks")) {
        reader.Fail("", "a clip needs its \"tracks\"");
    }
    const Json& tracks = json["tracks"];
    if (!tracks.is_array() || tracks.empty() || tracks.size() > kMostTracks) {
        reader.Fail("/tracks",
                    "expected an array of 1 to " + std::to_string(kMostTracks) + " tracks, got " +
                        (tracks.is_array() ? "an array of " + std::to_string(tracks.size())
                                           : JsonTypeName(tracks)));
    }
    // Tracks are read in file order, and the first fault ends the whole load: the exception leaves
    // no half-read clip behind.
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        clip->tracks.push_back(reader.Track(tracks[i], "/tracks/" + std::to_string(i)));
    }
    // Must be set before Length is called below, which otherwise measures to the last release even
    // when the file gives a shorter length.
    clip->length = reader.clipLength;
    // Catches clips without a given length: a note at 29 s held for 1 s with a release of 2 s
    // rings until 32 s and is refused.
    if (clip->Length() > kLongestClip) {
        reader.Fail("", "the notes ring until " + Show(clip->Length()) +
                            " s, longer than a clip may be (" + Show(kLongestClip) + " s)");
    }
    return clip;
}

}  // namespace trainsim
