#pragma once
// Sound through SDL2_mixer. The device is opened once, at creation; when there is none (a server, CI,
// a muted sandbox) every call quietly does nothing, so the game never has to ask.
#include "platform/RenderBackend.h"

#include <filesystem>
#include <unordered_map>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace spotdiff {

class SdlAudioBackend final : public AudioBackend {
public:
    SdlAudioBackend();
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    ClipId loadClip(const std::filesystem::path& file) override;
    // Plays on a free channel; with every channel busy, the one playing longest gives way.
    void playClip(ClipId clip, float volume) override;
    // The same file already playing only changes its volume, so going from screen to screen with the
    // same track does not restart it.
    void playMusic(const std::filesystem::path& file, float volume) override;
    void stopMusic() override;
    void setMusicPaused(bool paused) override;
    bool hasDevice() const override { return m_device; }

    static constexpr int kChannels = 16;

private:
    bool m_device = false;
    bool m_subsystem = false;
    int m_mixerFlags = 0;
    std::unordered_map<ClipId, Mix_Chunk*> m_clips;
    ClipId m_nextClip = 1;
    Mix_Music* m_music = nullptr;
    std::filesystem::path m_musicFile;
};

} // namespace spotdiff
