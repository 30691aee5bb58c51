/*
 * Ties the chapter fetch to the loader display and the stored unlock state. A press takes the
 * chapter from the selected control's parent and starts the fetch, whose callbacks then drive the
 * counter and end in CheckCategoryDownloaded or failed. downloadTimeoutStep must be called each
 * frame, since it is what ends an attempt on which nothing more arrives. downloadingCategory marks
 * an attempt as running, and both endings clear it.
 */
#include "progress/ChapterDownload.h"

#include "core/GameScreens.h"
#include "core/ObjectOps.h"
#include "core/Prefs.h"
#include "core/ProgressKeys.h"
#include "platform/Component.h"
#include "platform/Image.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "progress/LevelUnlockChecker.h"
#include "progress/Navigation.h"
#include "progress/ObjectNames.h"

namespace spotdiff {

void ChapterDownload::resetLoader()
{
    if (m_screens.CatDownloadFiller && m_screens.CatDownloadFiller->image())
        m_screens.CatDownloadFiller->image()->fillAmount = 0;
    setLabel(m_screens.catDownloadCounter, "0 of 20");
}

void ChapterDownload::DownloadCategory()
{
    if (!Services::get().networkReachable()) {
        m_navigation.showMessage("Please check your internet connection...");
        return;
    }
    // The pressed button is a child of its chapter, so the parent's name identifies what to
    // download.
    GameObject* control = m_owner.scene().selected();
    GameObject* chapter = control ? control->parent() : nullptr;
    if (chapter) {
        int k = numberAfter(chapter->name(), "Chapter");
        if (k >= 4 && k <= 27) {
            catName = chapter->name();
            downloadingCategory = true;
            sessionTimeoutTime = 10;
        }
    }
    setShown(m_screens.DownloadCategoryLoader, true);
    resetLoader();
    if (!downloadingCategory)
        return;
    ChapterFetch::Callbacks callbacks;
    callbacks.progress = [this](int levels) {
        // A landed file restarts the 10 seconds even when it completes no level. A count of 5
        // reads "5 of 20" and fills a quarter of the bar.
        sessionTimeoutTime = 10;
        setLabel(m_screens.catDownloadCounter, std::to_string(levels) + " of 20");
        if (m_screens.CatDownloadFiller && m_screens.CatDownloadFiller->image())
            m_screens.CatDownloadFiller->image()->fillAmount = static_cast<float>(levels) / 20.f;
    };
    callbacks.done = [this](int first, int last) {
        // Lets go of the finished attempt; otherwise a later start for the same chapter would only
        // swap the callbacks on it and fetch nothing.
        m_fetch.abandon();
        catStartID = first;
        catEndID = last;
        CheckCategoryDownloaded();
    };
    callbacks.failed = [this](const std::string&) {
        m_fetch.abandon();
        failed();
    };
    m_fetch.start(catName, &m_owner.gameObject(), std::move(callbacks));
}

void ChapterDownload::downloadTimeoutStep(float deltaTime)
{
    if (!downloadingCategory || sessionTimeoutTime <= 0)
        return;
    sessionTimeoutTime -= deltaTime;
    if (sessionTimeoutTime > 0)
        return;
    // Abandoning comes first, so files that land late can no longer report progress or completion.
    m_fetch.abandon();
    failed();
}

void ChapterDownload::failed()
{
    setShown(m_screens.DownloadCategoryLoader, false);
    resetLoader();
    m_navigation.showMessage("Downloading failed. Please try again.");
    downloadingCategory = false;
}

void ChapterDownload::CheckCategoryDownloaded()
{
    // The n > 0 test keeps ids still at their initial 0 from writing a key. Difficult levels keep
    // their stored state.
    for (int n = catStartID; n <= catEndID && n > 0; ++n)
        if (!keys::isDifficultLevel(n))
            prefs::setInt(keys::levelLocked(n), keys::kSet);
    GameObject* chapters = m_screens.AllChaptersParent;
    GameObject* chapter = chapters ? chapters->findChild(catName) : nullptr;
    // Called after the level keys are written, so that a refresh reading them finds the new
    // values.
    if (chapter)
        if (auto* checker = chapter->getComponent<LevelUnlockChecker>())
            checker->UpdateLevelsData(false);
    setShown(m_screens.DownloadCategoryLoader, false);
    prefs::setInt(keys::categoryUnlock(catName), keys::kSet);
    if (chapter)
        setShown(chapter->findChild("btnDownloadCategory"), false);
    downloadingCategory = false;
}

} // namespace spotdiff
