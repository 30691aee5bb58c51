/*
 * Plays one background track after another by the clock: playTrack() chooses a file,
 * trackSeconds() works out its length from the file itself, and update() counts that time down and
 * calls playTrack() again at zero. The audio source is not asked whether it has finished, so the
 * length decides when the next choice is made. Enabling the object starts a track and disabling it
 * clears the countdown.
 */
#include "progress/MusicSelector.h"

#include "core/Prefs.h"
#include "core/ProgressKeys.h"
#include "platform/AudioSource.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Services.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

namespace spotdiff {

void MusicSelector::configure(const nlohmann::json& fields)
{
    // A missing field keeps the value already held; one of the wrong JSON type throws.
    NormalMusic = fields.value("NormalMusic", NormalMusic);
    if (fields.contains("ChristmasMusics"))
        ChristmasMusics = fields["ChristmasMusics"].get<std::vector<std::string>>();
}

void MusicSelector::awake()
{
    _audioSource = gameObject().getComponent<AudioSource>();
    if (!_audioSource)
        _audioSource = &gameObject().addComponent<AudioSource>();
    _audioSource->music = true;
    setProcess(true);
}

void MusicSelector::onEnable() { playTrack(); }

void MusicSelector::onDisable()
{
    // Zero makes playing() answer false at once.
    m_remaining = 0;
    if (_audioSource)
        _audioSource->stop();
}

void MusicSelector::update()
{
    m_remaining -= scene().deltaTime();
    if (m_remaining <= 0)
        playTrack();
}

void MusicSelector::playTrack()
{
    std::string christmas = prefs::getString(keys::kIsChristmas);
    if (christmas == "False" || ChristmasMusics.empty()) {
        m_current = NormalMusic;
    } else {
        // Both bounds are inclusive, hence the minus one; the emptiness test above keeps it from
        // wrapping around. The same track can come up twice running.
        std::uniform_int_distribution<size_t> pick(0, ChristmasMusics.size() - 1);
        m_current = ChristmasMusics[pick(m_random)];
    }
    // The 1e9 stand-by length does not run down: floats of that size are 64 apart, so subtracting
    // a frame's time rounds back to the same value.
    float length = trackSeconds(m_current);
    // A track whose length is unknown is left to loop (the music channel repeats it).
    m_remaining = length > 0 ? length : 1e9f;
    if (_audioSource) {
        _audioSource->clip = m_current;
        _audioSource->play();
    }
}

namespace {

// Starts at the highest byte: 44 AC 00 00 becomes 0xAC44, which is 44100.
std::uint64_t littleEndian(const unsigned char* p, int bytes)
{
    std::uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

// An Ogg Vorbis file: the sample rate from the identification header on the first page, the length
// in samples from the granule position of the last page.
float oggVorbisSeconds(std::ifstream& in)
{
    // 58 bytes cover a page header with a single segment entry (28) and the identification packet
    // (30), which puts the rate at 28 + 12 = 40.
    unsigned char first[58];
    if (!in.read(reinterpret_cast<char*>(first), sizeof first) || std::memcmp(first, "OggS", 4) != 0 ||
        std::memcmp(first + 28, "\x01vorbis", 7) != 0)
        return 0;
    const auto rate = static_cast<std::uint32_t>(littleEndian(first + 40, 4));
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // An Ogg page is shorter than 65536 bytes, so the start of the last one lies within this tail.
    const std::streamoff tail = std::min<std::streamoff>(size, 65536);
    std::vector<unsigned char> bytes(static_cast<size_t>(tail));
    in.seekg(size - tail);
    if (rate == 0 || !in.read(reinterpret_cast<char*>(bytes.data()), tail))
        return 0;
    // Searches backwards so that the last page is met first; the 14-byte margin keeps the granule
    // read inside the buffer.
    for (size_t at = bytes.size() >= 14 ? bytes.size() - 14 : 0; at-- > 0;) {
        if (std::memcmp(&bytes[at], "OggS", 4) == 0 && bytes[at + 4] == 0) {
            const std::uint64_t granule = littleEndian(&bytes[at + 6], 8);
            // All ones means that no packet ends on the page, so the length counts as unknown.
            // Otherwise 7938000 samples at 44100 per second give 180 seconds.
            return granule == ~std::uint64_t {0} ? 0 : static_cast<float>(static_cast<double>(granule) / rate);
        }
    }
    return 0;
}

} // namespace

float MusicSelector::trackSeconds(const std::string& resource)
{
    std::ifstream in(Services::get().resourceDir / resource, std::ios::binary);
    char riff[12];
    if (!in.read(riff, 12))
        return 0;
    if (std::memcmp(riff, "OggS", 4) == 0) {
        // The 12 bytes already read belong to the first page, so reading starts over.
        in.seekg(0);
        return oggVorbisSeconds(in);
    }
    if (std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0)
        return 0;
    std::uint32_t byteRate = 0;
    // Walks the chunks until "data" gives the answer or a read fails at the end of the file.
    for (;;) {
        char id[4];
        std::uint32_t size = 0;
        if (!in.read(id, 4) || !in.read(reinterpret_cast<char*>(&size), 4))
            return 0;
        if (std::memcmp(id, "fmt ", 4) == 0) {
            char fmt[16];
            if (size < 16 || !in.read(fmt, 16))
                return 0;
            std::memcpy(&byteRate, fmt + 8, 4);
            in.seekg(size - 16, std::ios::cur);
        } else if (std::memcmp(id, "data", 4) == 0) {
            // 1764000 bytes at 176400 bytes per second last 10 seconds. A "data" chunk met before
            // "fmt " leaves the rate at 0 and the length unknown.
            return byteRate ? static_cast<float>(size) / static_cast<float>(byteRate) : 0;
        } else {
            // Chunks are padded to an even length: one of 5 bytes is skipped as 6.
            in.seekg(size + (size & 1), std::ios::cur);
        }
    }
}

} // namespace spotdiff
