#pragma once
// One chapter of the level selection: keeps its level buttons' marks (lock, video badge,
// thumbnail cover, completion, play) and its "n/20" counter in step with the saved progress, and
// knows which of its thumbnails still wait to be decoded.
//
// Thumbnails are decoded when they would show, never at launch, and at the size they are shown at.
// A built-in level ships its thumbnail (Thumb.jpg, the grid's size at one pixel per canvas unit),
// which serves every window up to the canvas's size; a larger window, and every file level, decode
// the 1300x912 level picture scaled (a quarter or an eighth of it). ThumbnailLoader spreads the
// decoding over frames.
#include "platform/Component.h"
#include "platform/Geometry.h"
#include "platform/RenderBackend.h"

#include <filesystem>
#include <vector>

namespace spotdiff {

class GameObject;

class LevelUnlockChecker : public Component {
public:
    void awake() override;
    void start() override;

    // Refreshes the marks and the counter. The flag changes nothing (callers pass true at launch).
    void UpdateLevelsData(bool downloadNewCat);
    // Reloads the thumbnails of this chapter's difficult levels from the data folder.
    void UpdateThumbnails();
    // Decodes every thumbnail of the chapter now, covered or not, if not done yet.
    void loadThumbnails();

    // A thumbnail that would show (its cover is off) and is not decoded yet.
    struct PendingThumbnail {
        LevelUnlockChecker* chapter = nullptr;
        size_t index = 0;              // the button's place in LevelButtons
        GameObject* button = nullptr;  // the button whose thumbnail image takes the picture
        std::filesystem::path file;
        bool setSize = false;          // a file level's thumbnail takes the 650x456 thumbnail size
        Rect bounds;                   // the button, in canvas units
    };
    // Appends this chapter's pending thumbnails whose buttons overlap the area, in button order. A
    // file that does not exist is given up at once (the layout's thumbnail stays).
    void pendingThumbnails(const Rect& area, std::vector<PendingThumbnail>& out);
    // Shows a decoded picture on a pending thumbnail (a failed decode is given up, not retried).
    void thumbnailDecoded(const PendingThumbnail& job, const Result<TextureInfo>& picture);

    // Puts the picture of the file on the button's thumbnail image, decoded at its shown size.
    // With setSize the image takes the 650x456 size of a level thumbnail.
    static bool loadThumbnail(GameObject& button, const std::filesystem::path& file, bool setSize);
    // The decoder's size limit for a thumbnail image: its size on the screen, in pixels.
    static PictureHint shownSize(const GameObject& thumb);
    static GameObject* thumbnailImage(const GameObject& button);
    static GameObject* thumbnailCover(const GameObject& button);

    std::vector<GameObject*> LevelButtons;
    GameObject* CategoryCompleteCounter = nullptr;
    int completedLevels = 0;

private:
    struct Marks {
        GameObject* button = nullptr;
        int level = 0;
        GameObject* cover = nullptr;
        GameObject* locked = nullptr;
        GameObject* videoBadge = nullptr;
        GameObject* completed = nullptr;
        GameObject* playNow = nullptr;
        bool thumbDone = false; // decoded, or given up
    };
    // Where the thumbnail of a level comes from, and the button that shows it.
    bool thumbnailSource(const Marks& m, std::filesystem::path& file, GameObject*& button, bool& setSize) const;
    std::vector<Marks> m_marks;
};

} // namespace spotdiff
