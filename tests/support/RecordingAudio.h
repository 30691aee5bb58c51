#pragma once
// The sound device double: every clip loaded answers, and every effect played and music track
// started is recorded by its file, so a test hears what the player would.
#include "platform/RenderBackend.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <vector>

namespace spotdiff::test {

class RecordingAudio : public AudioBackend {
public:
    std::vector<std::filesystem::path> effects;     // in the order played
    std::vector<std::filesystem::path> musicStarts; // in the order started
    int musicStops = 0;
    bool paused = false;

    // How often the effect of that resource (e.g. "sounds/right.wav") was played.
    int effectPlays(const std::string& resource) const
    {
        return static_cast<int>(std::count_if(effects.begin(), effects.end(),
                                               [&](const std::filesystem::path& p) { return endsWith(p, resource); }));
    }

    ClipId loadClip(const std::filesystem::path& file) override
    {
        auto [it, added] = m_ids.emplace(file, static_cast<ClipId>(m_ids.size() + 1));
        (void)added;
        m_files[it->second] = file;
        return it->second;
    }
    void playClip(ClipId clip, float) override { effects.push_back(m_files[clip]); }
    void playMusic(const std::filesystem::path& file, float) override { musicStarts.push_back(file); }
    void stopMusic() override { ++musicStops; }
    void setMusicPaused(bool p) override { paused = p; }
    bool hasDevice() const override { return true; }

private:
    static bool endsWith(const std::filesystem::path& file, const std::string& resource)
    {
        std::string f = file.generic_string();
        return f.size() >= resource.size() && f.compare(f.size() - resource.size(), resource.size(), resource) == 0;
    }
    std::map<std::filesystem::path, ClipId> m_ids;
    std::map<ClipId, std::filesystem::path> m_files;
};

} // namespace spotdiff::test
