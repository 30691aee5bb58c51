/*
 * Adds an AudioSource to the object being built and fills it from the "audio" object of the
 * layout. Keys are checked first, then each one present overwrites one setting. A key left out
 * keeps the value the AudioSource starts with, and a value of the wrong type fails the layout.
 */
#include "platform/AudioSource.h"
#include "platform/layout/PartReader.h"

namespace spotdiff {

namespace {

class AudioPart final : public PartReader {
public:
    const char* key() const override { return "audio"; }
    void read(const nlohmann::json& a, LayoutContext& context) const override
    {
        LayoutContext::checkKeys(a, "audio", {"clip", "volume", "music", "playOnEnable"});
        auto& audio = context.object().addComponent<AudioSource>();
        if (a.contains("clip"))
            audio.clip = context.string(a["clip"], "clip");
        if (a.contains("volume"))
            audio.volume = LayoutContext::number(a["volume"], "volume");
        if (a.contains("music"))
            audio.music = LayoutContext::boolean(a["music"], "music");
        if (a.contains("playOnEnable"))
            audio.playOnEnable = LayoutContext::boolean(a["playOnEnable"], "playOnEnable");
    }
};

} // namespace

const PartReader& audioPart()
{
    static const AudioPart part;
    return part;
}

} // namespace spotdiff
