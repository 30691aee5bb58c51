/*
 * Turns the game's requests for sound into SDL_mixer calls. The constructor opens audio in steps
 * and records how far it got, so the destructor undoes just the steps that succeeded. Clips are
 * loaded once and played by id on a shared set of channels, while a single music track is held at
 * a time. Loading and playback do nothing unless m_device is set, which is the constructor's last
 * step.
 */
#include "platform/sdl/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace spotdiff {

namespace {

int mixerVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME)); }

} // namespace

std::unique_ptr<AudioBackend> createSdlAudio() { return std::make_unique<SdlAudioBackend>(); }

SdlAudioBackend::SdlAudioBackend()
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        SDL_LogInfo(SDL_LOG_CATEGORY_AUDIO, "no audio (%s); playing silently", SDL_GetError());
        return;
    }
    m_subsystem = true;
    m_mixerFlags = Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        SDL_LogInfo(SDL_LOG_CATEGORY_AUDIO, "no audio device (%s); playing silently", Mix_GetError());
        return;
    }
    Mix_AllocateChannels(kChannels);
    m_device = true;
}

SdlAudioBackend::~SdlAudioBackend()
{
    // Playback stops before anything is freed, and music and chunks are freed before the device
    // that plays them is closed.
    if (m_device) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
    }
    if (m_music)
        Mix_FreeMusic(m_music);
    for (auto& [id, chunk] : m_clips)
        Mix_FreeChunk(chunk);
    if (m_device)
        Mix_CloseAudio();
    if (m_mixerFlags)
        Mix_Quit();
    if (m_subsystem)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

ClipId SdlAudioBackend::loadClip(const std::filesystem::path& file)
{
    if (!m_device)
        return 0;
    Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
    if (!chunk) {
        SDL_LogWarn(SDL_LOG_CATEGORY_AUDIO, "cannot load sound '%s': %s", file.c_str(), Mix_GetError());
        return 0;
    }
    // Ids start at 1, which leaves 0 to mean a clip that did not load; playClip finds no entry for
    // it and returns.
    ClipId id = m_nextClip++;
    m_clips[id] = chunk;
    return id;
}

void SdlAudioBackend::playClip(ClipId clip, float volume)
{
    if (!m_device)
        return;
    auto found = m_clips.find(clip);
    if (found == m_clips.end())
        return;
    int channel = Mix_GroupAvailable(-1);
    if (channel < 0)
        channel = Mix_GroupOldest(-1);
    if (channel < 0)
        return;
    // The volume is set before the channel starts, so the first buffer already plays at it.
    Mix_Volume(channel, mixerVolume(volume));
    Mix_PlayChannel(channel, found->second, 0);
}

void SdlAudioBackend::playMusic(const std::filesystem::path& file, float volume)
{
    if (!m_device)
        return;
    // After stopMusic or a failed start the track is still held but not playing, so the same file
    // is loaded afresh.
    if (m_music && file == m_musicFile && Mix_PlayingMusic()) {
        Mix_VolumeMusic(mixerVolume(volume));
        return;
    }
    Mix_HaltMusic();
    if (m_music) {
        Mix_FreeMusic(m_music);
        m_music = nullptr;
        m_musicFile.clear();
    }
    m_music = Mix_LoadMUS(file.c_str());
    if (!m_music) {
        SDL_LogWarn(SDL_LOG_CATEGORY_AUDIO, "cannot load music '%s': %s", file.c_str(), Mix_GetError());
        return;
    }
    m_musicFile = file;
    Mix_VolumeMusic(mixerVolume(volume));
    if (Mix_PlayMusic(m_music, -1) != 0)
        SDL_LogWarn(SDL_LOG_CATEGORY_AUDIO, "cannot play music '%s': %s", file.c_str(), Mix_GetError());
}

void SdlAudioBackend::stopMusic()
{
    if (m_device)
        Mix_HaltMusic();
}

void SdlAudioBackend::setMusicPaused(bool paused)
{
    if (!m_device)
        return;
    if (paused)
        Mix_PauseMusic();
    else
        Mix_ResumeMusic();
}

} // namespace spotdiff
