#include "progress/ThumbnailLoader.h"

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "progress/GameManager.h"
#include "progress/LevelUnlockChecker.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace spotdiff {

ThumbnailLoader* ThumbnailLoader::Instance = nullptr;

ThumbnailLoader::ThumbnailLoader() { Instance = this; }

ThumbnailLoader::~ThumbnailLoader()
{
    if (Instance == this)
        Instance = nullptr;
}

void ThumbnailLoader::configure(const nlohmann::json& fields)
{
    if (fields.contains("perFrame") && fields["perFrame"].is_number_integer())
        perFrame = std::max(1, fields["perFrame"].get<int>());
}

namespace {

using Pending = LevelUnlockChecker::PendingThumbnail;

// The pending thumbnails around the level list's view: those in view first, then those within one
// screen below or above it, each group in list order. Empty while the list is hidden.
std::vector<Pending> pendingAroundView()
{
    std::vector<Pending> jobs;
    GameManager* gm = GameManager::Instance;
    if (!gm || !gm->levelSelectionShowing() || !gm->AllChaptersParent || !gm->LevelsScroller ||
        !gm->LevelsScroller->parent())
        return jobs;
    Rect view = gm->LevelsScroller->parent()->worldBounds();
    Rect nearby {view.x, view.y - view.h, view.w, view.h * 3};
    for (auto& chapter : gm->AllChaptersParent->children())
        if (auto* checker = chapter->getComponent<LevelUnlockChecker>())
            checker->pendingThumbnails(nearby, jobs);
    std::stable_partition(jobs.begin(), jobs.end(), [&](const Pending& job) { return !job.bounds.intersect(view).empty(); });
    return jobs;
}

} // namespace

int ThumbnailLoader::pendingNearView() const { return static_cast<int>(pendingAroundView().size()); }

int ThumbnailLoader::step()
{
    RenderBackend* render = Services::get().render;
    if (!render)
        return 0;
    std::vector<Pending> jobs = pendingAroundView();
    if (jobs.empty())
        return 0;
    if (jobs.size() > static_cast<size_t>(perFrame))
        jobs.resize(static_cast<size_t>(perFrame));
    // Every thumbnail has the same shown size, so one decode limit serves the whole batch, which
    // the back end may decode side by side.
    std::vector<std::filesystem::path> files;
    for (const Pending& job : jobs) {
        if (job.setSize)
            LevelUnlockChecker::thumbnailImage(*job.button)->rect().sizeDelta = {650, 456};
        files.push_back(job.file);
    }
    PictureHint hint = LevelUnlockChecker::shownSize(*LevelUnlockChecker::thumbnailImage(*jobs.front().button));
    auto pictures = render->loadPictures(files, hint);
    int decoded = 0;
    for (size_t i = 0; i < jobs.size(); ++i) {
        auto result = i < pictures.size() ? pictures[i] : Result<TextureInfo>::failure("not decoded");
        decoded += result.ok() ? 1 : 0;
        jobs[i].chapter->thumbnailDecoded(jobs[i], result);
    }
    decodedTotal += decoded;
    return decoded;
}

} // namespace spotdiff
