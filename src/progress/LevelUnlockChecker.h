#pragma once
// One chapter of the level selection: keeps its level buttons' marks (lock, video badge,
// thumbnail cover, completion, play) and its "n/20" counter in step with the saved progress, and
// puts the level thumbnails on its buttons.
//
// Thumbnails are decoded when the chapter first comes into the level list's view, at the size
// they are shown at (a 1300x912 level picture becomes a quarter or an eighth of it), never at
// launch: the main menu opens without decoding any of them.
#include "platform/Component.h"

#include <filesystem>
#include <vector>

namespace spotdiff {

class GameObject;

class LevelUnlockChecker : public Component {
public:
    void awake() override;
    void start() override;
    void update() override;

    // Refreshes the marks and the counter. The flag changes nothing (callers pass true at launch).
    void UpdateLevelsData(bool downloadNewCat);
    // Reloads the thumbnails of this chapter's difficult levels from the data folder.
    void UpdateThumbnails();
    // Decodes every thumbnail of the chapter now, if it has not been done yet.
    void loadThumbnails();
    bool thumbnailsLoaded() const { return m_thumbnailsLoaded; }

    // Puts the picture of the file on the button's thumbnail image, decoded at its shown size.
    // With setSize the image takes the 650x456 size of a level thumbnail.
    static bool loadThumbnail(GameObject& button, const std::filesystem::path& file, bool setSize);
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
    };
    bool inView() const;
    std::vector<Marks> m_marks;
    bool m_thumbnailsLoaded = false;
};

} // namespace spotdiff
