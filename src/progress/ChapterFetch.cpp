/*
 * Brings the missing files of one chapter onto the device in a task that runs beside the game.
 * start creates an Attempt, and run polls its fetches once a frame and reports through the
 * callbacks until the chapter is complete, fails or is abandoned. The Attempt is shared: this
 * object can flag it as abandoned, while the task keeps it alive for as long as it needs it. Files
 * found present, not the number of finished fetches, decide which levels are complete.
 */
#include "progress/ChapterFetch.h"

#include "core/ContentFiles.h"
#include "platform/ContentDownloads.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Services.h"

#include <charconv>
#include <vector>

namespace spotdiff {

namespace {

// Level 7 has 7.jpg, d7.png and 7.json; these names serve both for the download path and for the
// local file.
std::vector<std::string> levelFiles(int n)
{
    const std::string s = std::to_string(n);
    return {s + ".jpg", "d" + s + ".png", s + ".json"};
}

bool levelPresent(int n)
{
    for (const std::string& file : levelFiles(n))
        if (!ContentFiles::present(file))
            return false;
    return true;
}

} // namespace

// The state of one download. run holds its own reference, so the state survives abandon and the
// start of another chapter.
struct ChapterFetch::Attempt {
    std::string name;
    int chapter = 0;
    Callbacks callbacks;
    bool abandoned = false;
    std::vector<std::shared_ptr<ContentFetch>> fetches;
};

int ChapterFetch::chapterNumber(const std::string& name)
{
    constexpr std::string_view prefix = "Chapter";
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
        return 0;
    int k = 0;
    auto [end, ec] = std::from_chars(name.data() + prefix.size(), name.data() + name.size(), k);
    // The whole remainder must be a number of at least 1: "Chapter12" gives 12, while "Chapter
    // 12", "Chapter12b" and "Chapter0" give 0, which start treats as no chapter.
    if (ec != std::errc() || end != name.data() + name.size() || k < 1)
        return 0;
    return k;
}

int ChapterFetch::levelsPresent(int chapter)
{
    int count = 0;
    for (int n = firstLevel(chapter); n <= lastLevel(chapter); ++n)
        count += levelPresent(n) ? 1 : 0;
    return count;
}

void ChapterFetch::start(const std::string& chapterName, GameObject* owner, Callbacks callbacks)
{
    // Asking for the same chapter again joins the attempt already held: only the callbacks change,
    // and no file is requested twice.
    if (m_attempt && m_attempt->name == chapterName) {
        m_attempt->callbacks = std::move(callbacks);
        return;
    }
    // An attempt for another chapter is silenced first, so only the newest one reports.
    abandon();
    auto attempt = std::make_shared<Attempt>();
    attempt->name = chapterName;
    attempt->chapter = chapterNumber(chapterName);
    attempt->callbacks = std::move(callbacks);
    m_attempt = attempt;
    Scene* scene = Scene::current();
    // No task starts in this case and no callback follows, so the caller's own time-out has to end
    // the wait.
    if (!scene || attempt->chapter == 0)
        return;
    scene->startTask(owner, run(attempt));
}

void ChapterFetch::abandon()
{
    // This only sets a flag: the task goes on without callbacks until its fetches have finished,
    // then does its cleanup.
    if (m_attempt)
        m_attempt->abandoned = true;
    m_attempt = nullptr;
}

Task ChapterFetch::run(std::shared_ptr<Attempt> attempt)
{
    Services& services = Services::get();
    const int first = firstLevel(attempt->chapter);
    const int last = lastLevel(attempt->chapter);
    const std::string folder = "Chapters/" + attempt->name + "/";
    if (services.content) {
        // Files already present are not requested, so a retry continues from the complete levels
        // that an earlier attempt kept.
        for (int n = first; n <= last; ++n)
            for (const std::string& file : levelFiles(n))
                if (!ContentFiles::present(file))
                    attempt->fetches.push_back(services.content->fetch(folder + file, file));
    }
    // No count equals -1, so the first pass without a failure reports progress even when no level
    // is present or no file had to be fetched.
    int reported = -1;
    size_t finishedBefore = 0;
    std::string failure;
    while (true) {
        bool allFinished = true;
        size_t finished = 0;
        for (const auto& f : attempt->fetches) {
            if (!f->finished()) {
                allFinished = false;
                continue;
            }
            ++finished;
            // The first error is kept as the reason; later ones do not replace it.
            if (!f->succeeded() && failure.empty())
                failure = f->error();
        }
        if (!services.content && failure.empty())
            failure = "there is no content source";
        if (!attempt->abandoned && failure.empty()) {
            int done = levelsPresent(attempt->chapter);
            // Every file that lands is progress, a level that completes shows on the counter.
            if (done != reported || finished != finishedBefore) {
                reported = done;
                finishedBefore = finished;
                if (attempt->callbacks.progress)
                    attempt->callbacks.progress(done);
            }
            // Finished fetches alone are not enough, because a file may have been removed
            // meanwhile. If levels are then missing, the failure set below is handled in this same
            // pass.
            if (allFinished && done == kLevelsPerChapter) {
                logInfo(attempt->name + " downloaded: levels " + std::to_string(first) + " to " + std::to_string(last));
                if (attempt->callbacks.done)
                    attempt->callbacks.done(first, last);
                co_return;
            }
            if (allFinished)
                failure = "files of " + attempt->name + " went missing while it downloaded";
        }
        if (!failure.empty() && !attempt->abandoned) {
            logError("chapter " + attempt->name + " failed: " + failure);
            // Set before the callback so that the failure is reported once, while the loop keeps
            // running for the fetches still open.
            attempt->abandoned = true;
            if (attempt->callbacks.failed)
                attempt->callbacks.failed(failure);
        }
        // Waits for the last fetch: leaving earlier would let a file land after the cleanup below
        // and stay behind.
        if (attempt->abandoned && allFinished)
            break;
        co_await NextFrame {};
    }
    // Failed or abandoned: what arrived for incomplete levels goes, complete levels stay.
    for (int n = first; n <= last; ++n)
        if (!levelPresent(n))
            for (const std::string& file : levelFiles(n))
                ContentFiles::deleteIfPresent(file);
}

} // namespace spotdiff
