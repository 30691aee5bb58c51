/*
 * Turns the "animator" object of a layout into an Animator on the object being built. Each entry
 * under "clips" is checked, read into a fresh AnimationClip and stored under its state name. The
 * optional "state" is played after that, so it can name a clip from the same block. Bad input ends
 * in layoutFail, which throws, so reading stops at the first mistake.
 */
#include "platform/Animator.h"
#include "platform/layout/PartReader.h"

#include <map>

namespace spotdiff {

namespace {

ClipKind readClipKind(const std::string& s)
{
    // Built once, on the first call. The match is exact, so "Pulse" is unknown while "pulse" is
    // found.
    static const std::map<std::string, ClipKind> kinds = {
        {"none", ClipKind::None},        {"pulse", ClipKind::Pulse}, {"bob", ClipKind::Bob},
        {"spin", ClipKind::Spin},        {"blink", ClipKind::Blink}, {"appear", ClipKind::Appear},
        {"slide-in", ClipKind::SlideIn}, {"shake", ClipKind::Shake}, {"tap", ClipKind::Tap},
    };
    auto it = kinds.find(s);
    if (it == kinds.end())
        layoutFail("unknown clip kind \"" + s + "\"");
    return it->second;
}

class AnimatorPart final : public PartReader {
public:
    const char* key() const override { return "animator"; }
    void read(const nlohmann::json& a, LayoutContext& context) const override
    {
        LayoutContext::checkKeys(a, "animator", {"state", "clips"});
        auto& animator = context.object().addComponent<Animator>();
        if (a.contains("clips")) {
            if (!a["clips"].is_object())
                layoutFail("\"clips\" must be an object of named clips");
            for (auto& [state, c] : a["clips"].items()) {
                // Runs before any member is read, so an entry that is not an object fails here,
                // and a misspelt key is reported rather than ignored.
                LayoutContext::checkKeys(c, "clips", {"kind", "period", "amount", "direction", "loop", "repeats"});
                AnimationClip clip;
                if (c.contains("kind"))
                    clip.kind = readClipKind(context.string(c["kind"], "kind"));
                if (c.contains("period"))
                    clip.period = LayoutContext::number(c["period"], "period");
                if (c.contains("amount"))
                    clip.amount = LayoutContext::number(c["amount"], "amount");
                if (c.contains("direction"))
                    clip.direction = LayoutContext::vec2(c["direction"], "direction");
                if (c.contains("loop"))
                    clip.loop = LayoutContext::boolean(c["loop"], "loop");
                if (c.contains("repeats")) {
                    const double repeats = LayoutContext::number(c["repeats"], "repeats");
                    // The range is tested first, so the cast only sees values from 1 to 1000. 2.5
                    // casts to 2, differs and fails; 3.0 passes as 3.
                    if (repeats < 1 || repeats > 1000 || repeats != static_cast<int>(repeats))
                        layoutFail("\"repeats\" must be a whole number of cycles from 1 to 1000");
                    clip.repeats = static_cast<int>(repeats);
                }
                animator.clips[state] = clip;
            }
        }
        if (a.contains("state"))
            animator.play(context.string(a["state"], "state"));
    }
};

} // namespace

const PartReader& animatorPart()
{
    static const AnimatorPart part;
    return part;
}

} // namespace spotdiff
