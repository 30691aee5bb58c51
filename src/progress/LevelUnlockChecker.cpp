/*
 * Keeps one chapter's level buttons in step with the saved progress and puts pictures on them.
 * awake() turns the tagged child buttons into m_marks, which the other passes walk:
 * UpdateLevelsData() switches lock, badge, cover and play marks, and the thumbnail methods fill in
 * pictures. Pictures arrive either at once through loadThumbnails(), or in two steps, where
 * pendingThumbnails() hands out jobs and thumbnailDecoded() takes the results back. Both ways
 * share the thumbDone flag, so a picture finished by one is not fetched again by the other.
 */
#include "progress/LevelUnlockChecker.h"

#include "core/ObjectOps.h"
#include "core/ProgressKeys.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/Picture.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "progress/GameManager.h"
#include "progress/ObjectNames.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace spotdiff {

namespace {

// A name without a clean number gives 0, which awake() uses to pass the child over.
int levelOf(const GameObject& button) { return numberAfter(button.name(), "btnLevel"); }

// How many pixels one canvas unit covers in the window (the canvas is letterboxed into it).
float pixelsPerUnit()
{
    RenderBackend* render = Services::get().render;
    // Without a usable output size the scale is 1, so sizes in pixels equal sizes in canvas units.
    if (!render || render->outputWidth() <= 0 || render->outputHeight() <= 0)
        return 1;
    // The tighter direction decides: a window 2 times the canvas width and 3 times its height
    // gives 2.
    return std::min(render->outputWidth() / kCanvasWidth, render->outputHeight() / kCanvasHeight);
}

} // namespace

void LevelUnlockChecker::awake()
{
    // Both lists are rebuilt together and filled in the same order, so one index means the same
    // button in each; PendingThumbnail::index relies on that.
    LevelButtons.clear();
    m_marks.clear();
    for (auto& child : gameObject().children()) {
        if (child->tag() != "btnLevel" || levelOf(*child) <= 0)
            continue;
        LevelButtons.push_back(child.get());
        Marks m;
        m.button = child.get();
        m.level = levelOf(*child);
        m.cover = thumbnailCover(*child);
        m.locked = child->findChild("Locked");
        m.videoBadge = child->findChild("dLevelUnlock");
        m.completed = child->findChild("Completed");
        m.playNow = child->findChild("PlayNow");
        m_marks.push_back(m);
    }
    CategoryCompleteCounter = gameObject().findDescendant("CategoryCompleteCounter");
}

void LevelUnlockChecker::start()
{
    // The first chapter's covers come off whatever the progress says, which also makes its
    // thumbnails eligible for pendingThumbnails().
    if (gameObject().name() == "Chapter1")
        for (auto& m : m_marks)
            setShown(m.cover, false);
}

// The layout is positional: the button's first child is a frame, whose child 0 is the picture and
// child 1 the cover. Reordering them in the layout breaks both lookups.
GameObject* LevelUnlockChecker::thumbnailImage(const GameObject& button)
{
    GameObject* frame = button.child(0);
    return frame ? frame->child(0) : nullptr;
}

GameObject* LevelUnlockChecker::thumbnailCover(const GameObject& button)
{
    GameObject* frame = button.child(0);
    return frame ? frame->child(1) : nullptr;
}

PictureHint LevelUnlockChecker::shownSize(const GameObject& thumb)
{
    Rect shown = thumb.worldBounds();
    float scale = pixelsPerUnit();
    // Rounded up so that the limit is not below the shown size: 100.2 units at scale 1.5 are 150.3
    // pixels, giving 151.
    return {static_cast<int>(std::ceil(shown.w * scale)), static_cast<int>(std::ceil(shown.h * scale))};
}

namespace {

// The image must exist; callers check it before coming here.
void showPicture(GameObject& thumb, const TextureInfo& info, const std::filesystem::path& file)
{
    thumb.image()->setPicture(std::make_shared<Picture>(Services::get().render, info, file.stem().string()));
    thumb.image()->color = Color::white();
    thumb.image()->visible = true;
}

} // namespace

bool LevelUnlockChecker::loadThumbnail(GameObject& button, const std::filesystem::path& file, bool setSize)
{
    GameObject* thumb = thumbnailImage(button);
    Services& services = Services::get();
    if (!thumb || !thumb->image() || !services.render)
        return false;
    // The size has to be set before decoding, because shownSize() below measures this very object.
    if (setSize)
        thumb->rect().sizeDelta = {650, 456};
    auto loaded = services.render->loadPicture(file, shownSize(*thumb));
    // A failed decode leaves the image's present picture in place.
    if (!loaded.ok()) {
        logInfo("thumbnail: " + loaded.error());
        return false;
    }
    showPicture(*thumb, loaded.value(), file);
    return true;
}

// Fills in the outputs and returns whether there is something to decode. Level 12 reads from
// Levels_Internal/12 in the resource folder, level 140 reads 140.jpg from the data folder. The
// outputs may be partly filled when the result is false, and button may then be null.
bool LevelUnlockChecker::thumbnailSource(const Marks& m, std::filesystem::path& file, GameObject*& button,
                                         bool& setSize) const
{
    Services& services = Services::get();
    std::error_code ec;
    if (m.level <= 100) {
        std::filesystem::path level = services.resourceDir / "Levels_Internal" / std::to_string(m.level);
        button = m.button;
        setSize = false;
        // The shipped thumbnail has one pixel per canvas unit: in a larger window it would be
        // drawn enlarged, so there the picture is decoded scaled instead.
        file = level / "Thumb.jpg";
        // A missing Thumb.jpg also falls through to the full picture. The error-code form of
        // exists() reports a file system error as "not there" instead of throwing.
        if (pixelsPerUnit() <= 1 && std::filesystem::exists(file, ec))
            return true;
        file = level / "Org.jpg";
        return std::filesystem::exists(file, ec);
    }
    // A file level's thumbnail goes on the level's entry of the game's button list.
    assert(GameManager::Instance && "a chapter grid needs the game manager");
    file = services.dataDir / (std::to_string(m.level) + ".jpg");
    button = GameManager::Instance->levelButton(m.level);
    setSize = true;
    return button && std::filesystem::exists(file, ec);
}

void LevelUnlockChecker::loadThumbnails()
{
    for (auto& m : m_marks) {
        if (m.thumbDone)
            continue;
        // Set before the attempt, so a missing or unreadable file is not tried again on the next
        // call.
        m.thumbDone = true;
        std::filesystem::path file;
        GameObject* button = nullptr;
        bool setSize = false;
        if (thumbnailSource(m, file, button, setSize))
            loadThumbnail(*button, file, setSize);
    }
}

void LevelUnlockChecker::pendingThumbnails(const Rect& area, std::vector<PendingThumbnail>& out)
{
    // One test of the chapter's own bounds spares the test of each button while the chapter is
    // scrolled out of the area.
    if (gameObject().worldBounds().intersect(area).empty())
        return;
    for (size_t i = 0; i < m_marks.size(); ++i) {
        Marks& m = m_marks[i];
        // A covered thumbnail is skipped without being marked done, so it becomes pending once its
        // cover goes off.
        if (m.thumbDone || (m.cover && m.cover->activeSelf()))
            continue;
        Rect bounds = m.button->worldBounds();
        if (bounds.intersect(area).empty())
            continue;
        PendingThumbnail job;
        // The order matters: job.button may be dereferenced only after thumbnailSource() has
        // returned true.
        if (!thumbnailSource(m, job.file, job.button, job.setSize) || !thumbnailImage(*job.button) ||
            !thumbnailImage(*job.button)->image()) {
            m.thumbDone = true;
            continue;
        }
        // The mark stays not done here, so a further call lists the same thumbnail again until
        // thumbnailDecoded() reports it.
        job.chapter = this;
        job.index = i;
        job.bounds = bounds;
        out.push_back(std::move(job));
    }
}

void LevelUnlockChecker::thumbnailDecoded(const PendingThumbnail& job, const Result<TextureInfo>& picture)
{
    // The index is checked because m_marks can be rebuilt between handing out the job and getting
    // its result.
    if (job.index < m_marks.size())
        m_marks[job.index].thumbDone = true;
    if (!picture.ok()) {
        logInfo("thumbnail: " + picture.error());
        return;
    }
    // When no image can take the picture, the texture has no owner yet and is released here;
    // otherwise it would stay allocated.
    GameObject* thumb = thumbnailImage(*job.button);
    if (thumb && thumb->image())
        showPicture(*thumb, picture.value(), job.file);
    else if (Services::get().render)
        Services::get().render->releaseTexture(picture.value().id);
}

void LevelUnlockChecker::UpdateThumbnails()
{
    // Ignores thumbDone and leaves it alone, so a file that has since appeared or changed is
    // picked up on each call.
    for (auto& m : m_marks) {
        if (!keys::isDifficultLevel(m.level))
            continue;
        std::filesystem::path file = Services::get().dataDir / (std::to_string(m.level) + ".jpg");
        std::error_code ec;
        if (std::filesystem::exists(file, ec))
            loadThumbnail(*m.button, file, false);
    }
}

void LevelUnlockChecker::UpdateLevelsData(bool downloadNewCat)
{
    (void)downloadNewCat;
    // Counted afresh on each call, so repeated refreshes do not add up.
    completedLevels = 0;
    for (auto& m : m_marks) {
        bool difficult = keys::isDifficultLevel(m.level);
        if (LevelGrids::isLevelUnlocked(m.level)) {
            setShown(m.locked, false);
            setShown(m.videoBadge, false);
            // A difficult level shows its picture even while locked; another level keeps its cover
            // until it is completed, apart from what start() uncovers.
            if (difficult)
                setShown(m.cover, false);
            if (LevelGrids::isLevelCompleted(m.level)) {
                setShown(m.cover, false);
                setShown(m.completed, true);
                setShown(m.playNow, false);
                ++completedLevels;
            } else {
                setShown(m.completed, false);
                setShown(m.playNow, true);
            }
        } else {
            if (difficult) {
                setShown(m.videoBadge, true);
                setShown(m.cover, false);
            } else {
                setShown(m.locked, true);
            }
            setShown(m.playNow, false);
        }
    }
    // The total is a fixed 20, not the number of buttons found: 7 completed levels read "7/20".
    if (CategoryCompleteCounter && CategoryCompleteCounter->text())
        CategoryCompleteCounter->text()->setText(std::to_string(completedLevels) + "/20");
}

} // namespace spotdiff
