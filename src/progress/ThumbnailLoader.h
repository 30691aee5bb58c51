#pragma once
// Decodes the level thumbnails of the level list a few per frame: first those whose button is in
// the list's view, then those within one screen of it, so that opening or scrolling the list never
// decodes dozens of pictures in one frame. A thumbnail still under its cover is not shown, so it is
// not decoded until the cover goes (a completed level, an unlocked difficult one). Nothing is
// decoded while the list is hidden: the main menu opens without any thumbnail.
#include "platform/Component.h"

namespace spotdiff {

class ThumbnailLoader : public Component {
public:
    static ThumbnailLoader* Instance;
    ThumbnailLoader();
    ~ThumbnailLoader() override;

    void configure(const nlohmann::json& fields) override;
    void awake() override { setProcess(true); }
    void update() override { step(); }

    // Decodes up to perFrame pending thumbnails now (none while the level list is hidden);
    // returns how many pictures it decoded.
    int step();
    // Thumbnails that would show and are not decoded yet, in the list's view or within a screen of it.
    int pendingNearView() const;

    int perFrame = 4;
    int decodedTotal = 0; // this run
};

} // namespace spotdiff
