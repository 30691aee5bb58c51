// spotdiff-musicgen: synthesises the game's background music into Ogg Vorbis files (22050 Hz,
// mono, libvorbis's variable bit rate at quality 0.4: a tenth of the size of the 16-bit samples). The tunes are traditional, public-domain melodies, played by a soft lead voice over a
// plucked bass; nothing is sampled or downloaded.
//
//   spotdiff-musicgen OUTPUT_FOLDER
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Samples per second. Both the synthesis and the encoder setup read it, so pitch and tempo stay
// right if it changes.
constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

// One output file. The lead alone decides how long the piece lasts; the bass is looped beneath it
// and cut where the lead ends.
struct Tune {
    const char* file;
    double bpm;
    // Lead notes "E5:1" (pitch:beats), "R:1" is a rest; bass notes the same, one per chord.
    const char* lead;
    const char* bass;
};

// Pitch name ("C4", "F#5", "Bb3") to frequency; 0 for a rest.
double frequency(const std::string& name)
{
    // Zero marks silence: render() skips the sound of such a note but still lets its time pass.
    if (name == "R")
        return 0;
    // Semitones from A within one octave. Octave numbers change at C, so C to G lie below the A of
    // their octave and B lies above it.
    static const std::map<char, int> steps = {{'C', -9}, {'D', -7}, {'E', -5}, {'F', -4}, {'G', -2}, {'A', 0}, {'B', 2}};
    int semitone = steps.at(name[0]);
    size_t i = 1;
    if (name[i] == '#') {
        ++semitone;
        ++i;
    } else if (name[i] == 'b') {
        --semitone;
        ++i;
    }
    // What follows the letter and accidental must be a number, or stoi throws; an unknown letter
    // already throws in steps.at().
    int octave = std::stoi(name.substr(i));
    // Equal temperament around A4 = 440 Hz. "F#5" gives -4 + 1 + 12 = 9 semitones, about 740 Hz;
    // "Bb3" gives 2 - 1 - 12 = -11, about 233 Hz.
    return 440.0 * std::pow(2.0, (semitone + (octave - 4) * 12) / 12.0);
}

struct Note {
    double hz;
    double beats;
};

// Splits on whitespace, so the trailing space in each partial literal of a tune matters: without
// it the last note of one line and the first of the next would fuse into one token.
std::vector<Note> parse(const char* text)
{
    std::vector<Note> notes;
    std::istringstream in(text);
    std::string token;
    while (in >> token) {
        size_t colon = token.find(':');
        notes.push_back({frequency(token.substr(0, colon)), std::stod(token.substr(colon + 1))});
    }
    return notes;
}

// Adds one voice to the mix: a note is a sum of a few harmonics under an attack/decay envelope.
void render(std::vector<float>& mix, const std::vector<Note>& notes, double bpm, double gain, bool pluck, int repeats)
{
    double beat = 60.0 / bpm;
    // Position in samples where the current note starts; it runs on across repeats.
    size_t at = 0;
    for (int r = 0; r < repeats; ++r)
        for (const Note& n : notes) {
            // Rounded down to whole samples: one beat at 96 bpm is 0.625 s, or 13781.25 samples,
            // stored as 13781.
            size_t length = static_cast<size_t>(n.beats * beat * kRate);
            if (n.hz > 0)
                for (size_t s = 0; s < length && at + s < mix.size(); ++s) {
                    double t = static_cast<double>(s) / kRate;
                    // Ten milliseconds of fade-in, so that a note doesn't start with a click.
                    double attack = std::min(1.0, t / 0.01);
                    // Fades out over the last 30 ms (661.5 samples), so that the wave is near zero
                    // when the next note restarts its phase.
                    double release = std::min(1.0, static_cast<double>(length - s) / (0.03 * kRate));
                    // A plucked note dies away, to about 0.14 after half a second, while the lead
                    // settles towards a held level of 0.55 and is still at 0.65 by then.
                    double body = pluck ? std::exp(-t * 4.0) : 0.55 + 0.45 * std::exp(-t * 3.0);
                    double phase = 2 * kPi * n.hz * t;
                    // The highest lead note, C6, has its third harmonic near 3140 Hz, far below
                    // the 11025 Hz limit of this sample rate, so nothing aliases.
                    double tone = std::sin(phase) + 0.35 * std::sin(2 * phase) + 0.12 * std::sin(3 * phase);
                    // Added, not assigned, because the lead and the bass share one buffer. The sum
                    // may pass 1.0; writeOgg() limits it.
                    mix[at + s] += static_cast<float>(gain * attack * release * body * tone);
                }
            at += length;
        }
}

double totalBeats(const std::vector<Note>& notes)
{
    double b = 0;
    for (const Note& n : notes)
        b += n.beats;
    return b;
}

// One Ogg Vorbis stream of the mono mix, soft-limited as the samples always were.
bool writeOgg(const std::filesystem::path& file, const std::vector<float>& mix, int serial)
{
    std::ofstream out(file, std::ios::binary);
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 1, kRate, 0.4f) != 0) {
        vorbis_info_clear(&info);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "ENCODER", "spotdiff-musicgen");
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial); // fixed: the same tune makes the same bytes
    ogg_page page;
    ogg_packet packet;
    // The page points into memory owned by the stream, so it has to be written before the next
    // call on that stream.
    auto writePage = [&] {
        out.write(reinterpret_cast<const char*>(page.header), page.header_len);
        out.write(reinterpret_cast<const char*>(page.body), page.body_len);
    };

    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    // Flushing here ends the header pages, since Vorbis requires the audio to begin on a fresh
    // page.
    while (ogg_stream_flush(&stream, &page) != 0)
        writePage();

    constexpr size_t kChunk = 4096;
    bool ended = false;
    for (size_t at = 0; !ended;) {
        // `at` never passes mix.size(), so the unsigned subtraction can't wrap; it yields 0 once
        // all samples are handed over.
        const size_t count = std::min(kChunk, mix.size() - at);
        if (count > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
            // tanh bends loud peaks smoothly into -1..1, and the factor keeps them below about
            // 0.916. A mixed value of 1.0 comes out near 0.70.
            for (size_t i = 0; i < count; ++i)
                buffer[0][i] = static_cast<float>(std::tanh(mix[at + i]) * (30000.0 / 32768.0));
            at += count;
        }
        vorbis_analysis_wrote(&dsp, static_cast<int>(count)); // 0: the end of the stream
        // One chunk may complete no block or several, so each stage is drained before more samples
        // go in.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    writePage();
                    ended = ended || ogg_page_eos(&page) != 0;
                }
            }
        }
        // The end has been signalled and its blocks drained above, so the loop must stop even if
        // no page carrying the end mark came out yet; the flush below writes what remains.
        if (count == 0)
            ended = true;
    }
    while (ogg_stream_flush(&stream, &page) != 0)
        writePage();

    // Torn down in reverse order of setup: the block depends on the dsp state, which depends on
    // info, so info goes last.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    // The stream keeps its error state, so this one check also catches a failed open or an earlier
    // failed write.
    return static_cast<bool>(out);
}

// clang-format off
const Tune kTunes[] = {
    // Ode to Joy (L. van Beethoven), calm tempo.
    {"normal.ogg", 96,
     "E5:1 E5:1 F5:1 G5:1 G5:1 F5:1 E5:1 D5:1 C5:1 C5:1 D5:1 E5:1 E5:1.5 D5:0.5 D5:2 "
     "E5:1 E5:1 F5:1 G5:1 G5:1 F5:1 E5:1 D5:1 C5:1 C5:1 D5:1 E5:1 D5:1.5 C5:0.5 C5:2 "
     "D5:1 D5:1 E5:1 C5:1 D5:1 E5:0.5 F5:0.5 E5:1 C5:1 D5:1 E5:0.5 F5:0.5 E5:1 D5:1 C5:1 D5:1 G4:2 "
     "E5:1 E5:1 F5:1 G5:1 G5:1 F5:1 E5:1 D5:1 C5:1 C5:1 D5:1 E5:1 D5:1.5 C5:0.5 C5:2",
     "C3:4 G2:4 C3:4 G2:2 C3:2 C3:4 G2:4 C3:4 G2:2 C3:2 G2:4 C3:4 G2:4 G2:4 C3:4 G2:4 C3:4 G2:2 C3:2"},
    // Jingle Bells (J. Pierpont, 1857), chorus.
    {"seasonal_jingle.ogg", 132,
     "E5:1 E5:1 E5:2 E5:1 E5:1 E5:2 E5:1 G5:1 C5:1.5 D5:0.5 E5:4 "
     "F5:1 F5:1 F5:1.5 F5:0.5 F5:1 E5:1 E5:1 E5:0.5 E5:0.5 E5:1 D5:1 D5:1 E5:1 D5:2 G5:2 "
     "E5:1 E5:1 E5:2 E5:1 E5:1 E5:2 E5:1 G5:1 C5:1.5 D5:0.5 E5:4 "
     "F5:1 F5:1 F5:1.5 F5:0.5 F5:1 E5:1 E5:1 E5:0.5 E5:0.5 G5:1 G5:1 F5:1 D5:1 C5:4",
     "C3:4 C3:4 C3:4 C3:4 F2:4 C3:4 G2:4 G2:4 C3:4 C3:4 C3:4 C3:4 F2:4 C3:4 G2:4 C3:4"},
    // We Wish You a Merry Christmas (traditional), in 3/4.
    {"seasonal_carol.ogg", 150,
     "D5:1 G5:1 G5:0.5 A5:0.5 G5:0.5 F#5:0.5 E5:1 C5:1 E5:1 A5:1 A5:0.5 B5:0.5 A5:0.5 G5:0.5 F#5:1 D5:1 "
     "D5:1 B5:1 B5:0.5 C6:0.5 B5:0.5 A5:0.5 G5:1 E5:1 D5:0.5 D5:0.5 E5:1 A5:1 F#5:1 G5:2 R:1",
     "G2:3 C3:3 A2:3 D3:3 B2:3 E3:3 C3:1.5 D3:1.5 G2:3"},
    // Deck the Halls (traditional, Welsh).
    {"seasonal_bells.ogg", 120,
     "G5:1.5 F5:0.5 E5:1 D5:1 C5:1 D5:1 E5:1 C5:1 D5:0.5 E5:0.5 F5:0.5 D5:0.5 E5:1.5 D5:0.5 C5:1 B4:1 C5:2 R:2 "
     "G5:1.5 F5:0.5 E5:1 D5:1 C5:1 D5:1 E5:1 C5:1 D5:0.5 E5:0.5 F5:0.5 D5:0.5 E5:1.5 D5:0.5 C5:1 B4:1 C5:2 R:2",
     "C3:4 C3:4 G2:4 C3:2 G2:2 C3:4 R:0 C3:4 C3:4 G2:4 C3:2 G2:2 C3:4"},
};
// clang-format on

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: spotdiff-musicgen OUTPUT_FOLDER\n");
        return 2;
    }
    std::filesystem::path folder = argv[1];
    // Takes the error instead of an exception; if the folder is unusable, writing the first tune
    // fails and reports it.
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // Counts up per tune, so reordering kTunes changes the bytes of the files.
    int serial = 1;
    for (const Tune& tune : kTunes) {
        auto lead = parse(tune.lead);
        auto bass = parse(tune.bass);
        int repeats = 2;
        double seconds = totalBeats(lead) * repeats * 60.0 / tune.bpm;
        // Sized by the lead: the carol has 25 beats, so two passes at 150 bpm last 20 s, or 441000
        // samples.
        std::vector<float> mix(static_cast<size_t>(seconds * kRate), 0.f);
        render(mix, lead, tune.bpm, 0.32, false, repeats);
        // Rounded up so that the bass reaches the end: 50 lead beats over a 24-beat bass give 3
        // passes, the last one cut short. The minimum of 1.0 avoids dividing by zero for an empty
        // bass.
        int bassRepeats = static_cast<int>(std::ceil(totalBeats(lead) * repeats / std::max(1.0, totalBeats(bass))));
        render(mix, bass, tune.bpm, 0.28, true, bassRepeats);
        if (!writeOgg(folder / tune.file, mix, serial++)) {
            std::fprintf(stderr, "spotdiff-musicgen: cannot write %s\n", (folder / tune.file).c_str());
            return 1;
        }
    }
    return 0;
}
