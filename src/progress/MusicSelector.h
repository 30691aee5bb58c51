#pragma once
// The background music: the normal track, or a seasonal one picked at random while "isChristmas"
// is anything but "False" (a missing key included). When a track ends another is picked; the
// music object is enabled only while music is on, so disabling it stops the music.
#include "platform/Component.h"

#include <random>
#include <string>
#include <vector>

namespace spotdiff {

class AudioSource;

class MusicSelector : public Component {
public:
    void configure(const nlohmann::json& fields) override;
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

    // Chooses and starts a track.
    void playTrack();
    const std::string& currentTrack() const { return m_current; }
    bool playing() const { return m_remaining > 0; }

    std::string NormalMusic;
    std::vector<std::string> ChristmasMusics;

    // The length of a WAV or Ogg Vorbis file in seconds; 0 when it cannot be read.
    static float trackSeconds(const std::string& resource);

private:
    AudioSource* _audioSource = nullptr;
    std::string m_current;
    float m_remaining = 0;
    std::mt19937 m_random {std::random_device {}()};
};

} // namespace spotdiff
