// What fetching content costs, on nginx over HTTPS on 127.0.0.1 serving a tree made from the
// built-in levels:
//   event chapter   its 28 files (9 levels of three files and a postcard)
//   level chapter   its 60 files (20 levels of three files)
// each fetched by the game's client (the web client, the checks that a file is what it claims to be,
// the sync and rename into place) into an empty folder, against `curl --parallel` of the same
// addresses, in turns, median of the runs; beside it the same client checking each file only once
// it landed, and when the last file passed each step. Then the longest frame of the running game while a level
// chapter's 60 files arrive after a press on its download button.
//
// and a built-in source's daily challenge through the same path (the generator alone is in
// bench_content).
//
//   bench_downloads [RUNS]               everything above (RUNS 15 by default)
//   bench_downloads serve SECONDS        only the server: prints its address, CA and address lists
//   bench_downloads fetch CA LIST DIR    the game's client alone on a list of addresses (one a line)
#include "app/ContentValidator.h"
#include "app/Game.h"
#include "daily/BuiltInContent.h"
#include "daily/GeneratorContentSource.h"
#include "platform/ContentDownloads.h"
#include "platform/GameObject.h"
#include "platform/HttpClient.h"
#include "platform/Log.h"
#include "platform/Reachability.h"
#include "platform/Scene.h"
#include "platform/ScrollArea.h"
#include "platform/sdl/PictureDecoder.h"
#include "progress/GameManager.h"
#include "support/GameHarness.h"
#include "support/NginxServer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sys/wait.h>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace spotdiff::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::vector<std::string> eventPaths()
{
    std::vector<std::string> paths;
    for (int i = 1; i <= 9; ++i)
        for (auto [folder, ext] : {std::pair {"Original/", ".jpg"}, {"Differences/", ".png"}, {"Positions/", ".json"}})
            paths.push_back("Events/Chapter1/" + std::string(folder) + std::to_string(i) + ext);
    paths.push_back("Events/Chapter1/Postcard.jpg");
    return paths;
}

std::vector<std::string> chapterPaths()
{
    std::vector<std::string> paths;
    for (int n = 101; n <= 120; ++n)
        for (const std::string& f : {std::to_string(n) + ".jpg", "d" + std::to_string(n) + ".png", std::to_string(n) + ".json"})
            paths.push_back("Chapters/Chapter6/" + f);
    return paths;
}

// Where the game's client spends a run: when the first body landed and when the last file passed
// each step, in seconds from the start.
struct Steps {
    double firstLanded = 0, landed = 0, checked = 0, synced = 0, renamed = 0, folderSynced = 0, finished = 0;
};

Steps stepsOf(Clock::time_point start, const std::vector<std::shared_ptr<ContentFetch>>& fetches)
{
    auto seconds = [&](Clock::time_point t) { return std::chrono::duration<double>(t - start).count(); };
    Steps s;
    s.firstLanded = 1e9;
    for (const auto& f : fetches) {
        const ContentFetch::Timeline& t = f->timeline();
        s.firstLanded = std::min(s.firstLanded, seconds(t.landed));
        s.landed = std::max(s.landed, seconds(t.landed));
        s.checked = std::max(s.checked, seconds(t.checked));
        s.synced = std::max(s.synced, seconds(t.synced));
        s.renamed = std::max(s.renamed, seconds(t.renamed));
        s.folderSynced = std::max(s.folderSynced, seconds(t.folderSynced));
        s.finished = std::max(s.finished, seconds(t.finished));
    }
    return s;
}

// How the game's client checks bodies: as they arrive (the game), or each file once it landed.
enum class Hearing { WhileArriving, AfterLanding };

// The game's client: every path into dir, checked and renamed as the game does. Seconds taken.
double gameClient(const std::string& base, const fs::path& ca, const std::vector<std::string>& paths, const fs::path& dir,
                  Hearing hear = Hearing::WhileArriving, Steps* steps = nullptr)
{
    auto start = Clock::now();
    HttpClient http;
    http.setCaFile(ca);
    FixedReachability reachable(true);
    ContentDownloads content(std::make_unique<HttpContentSource>(http, base), reachable, dir, validateContentFile);
    if (hear == Hearing::WhileArriving)
        content.setBodyCheck(makeContentBodyCheck);
    std::vector<std::shared_ptr<ContentFetch>> fetches;
    for (size_t i = 0; i < paths.size(); ++i)
        fetches.push_back(content.fetch(paths[i], std::to_string(i) + "_" + fs::path(paths[i]).filename().string()));
    while (content.inFlight() > 0)
        content.waitForProgress(std::chrono::milliseconds(50));
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    for (auto& f : fetches)
        if (!f->succeeded())
            std::cerr << "failed: " << f->address() << ": " << f->error() << "\n";
    if (steps)
        *steps = stepsOf(start, fetches);
    return seconds;
}

// The web client alone: the transfers into files, no checks, no sync.
double webClientAlone(const std::string& base, const fs::path& ca, const std::vector<std::string>& paths, const fs::path& dir)
{
    auto start = Clock::now();
    HttpClient http;
    http.setCaFile(ca);
    std::vector<std::shared_ptr<Download>> downloads;
    for (size_t i = 0; i < paths.size(); ++i)
        downloads.push_back(http.get(base + paths[i], dir / (std::to_string(i) + "_" + fs::path(paths[i]).filename().string()),
                                     HttpClient::GetOptions {0, false}));
    while (http.running() > 0)
        http.pollWaiting(std::chrono::milliseconds(50));
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double curlParallel(const std::string& base, const fs::path& ca, const std::vector<std::string>& paths, const fs::path& dir)
{
    std::vector<std::string> args = {"curl", "--silent", "--no-progress-meter", "--fail", "--parallel", "--parallel-max", "50", "--cacert", ca.string()};
    for (size_t i = 0; i < paths.size(); ++i) {
        args.push_back("-o");
        args.push_back((dir / (std::to_string(i) + "_" + fs::path(paths[i]).filename().string())).string());
        args.push_back(base + paths[i]);
    }
    auto start = Clock::now();
    pid_t pid = ::fork();
    if (pid == 0) {
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execvp("curl", argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::cerr << "curl failed with status " << status << "\n";
    return seconds;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void fresh(const fs::path& dir)
{
    fs::remove_all(dir);
    fs::create_directories(dir);
}

// The longest frame (logic step, as the game's loop runs it) from the press on Chapter6's download
// button until its 60 files are in place; frames run back to back, as fast as they can.
double longestFrameWhileAChapterArrives(const NginxServer& nginx, int& frames)
{
    HarnessOptions o;
    o.offline = false;
    o.contentUrl = nginx.baseUrl();
    o.contentCaFile = nginx.caFile();
    o.reachable = true;
    GameHarness h(o);
    h.waitDownloads();
    h.tap("btnPlay");
    GameObject* button = h.scene().findIncludingInactive("Chapter6")->findChild("btnDownloadCategory");
    h.scene().findIncludingInactive("LevelsViewport")->getComponent<ScrollArea>()->scrollIntoView(*button);
    h.tapAt(button->worldBounds().center());
    double longest = 0;
    frames = 0;
    auto until = Clock::now() + std::chrono::seconds(60);
    while ((GameManager::Instance->downloadingCategory || h.game().content().inFlight() > 0) && Clock::now() < until) {
        auto start = Clock::now();
        h.frames(1);
        longest = std::max(longest, std::chrono::duration<double>(Clock::now() - start).count());
        ++frames;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (h.prefs().getInt("CategoryUnlock_Chapter6") != 5)
        std::cerr << "the chapter did not complete\n";
    return longest;
}

// A daily challenge from the built-in source through the game's download path (the generator on its
// workers, then the checks, sync and rename), from the three requests to the three files present,
// for eight dates in turn. Milliseconds, median.
double builtInDailyChallenge(int runs)
{
    std::vector<double> times;
    FixedReachability reachable(true);
    for (int r = 0; r < runs; ++r) {
        fs::path dir = makeTempDir("spotdiff-bench-builtin");
        {
            ContentDownloads content(std::make_unique<GeneratorContentSource<BuiltInContent>>(), reachable, dir,
                                     validateContentFile);
            const std::string d = std::to_string(1 + r % 8) + "_Mar_2027";
            auto start = Clock::now();
            std::vector<std::shared_ptr<ContentFetch>> fetches = {
                content.fetch("DailyChallenges/Original/" + d + ".jpg", d + ".jpg"),
                content.fetch("DailyChallenges/Differences/" + d + ".png", d + ".png"),
                content.fetch("DailyChallenges/Positions/" + d + ".json", d + ".json"),
            };
            while (content.inFlight() > 0)
                content.waitForProgress(std::chrono::milliseconds(50));
            times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
            for (auto& f : fetches)
                if (!f->succeeded())
                    std::cerr << "failed: " << f->address() << ": " << f->error() << "\n";
        }
        fs::remove_all(dir);
    }
    return median(times);
}

fs::path makeTree()
{
    fs::path tree = makeTempDir("spotdiff-bench-tree");
    writeContentTree(tree, Game::defaultResourceDir() / "Levels_Internal", "7_Mar_2027", R"({"ShowAds":"True"})");
    return tree;
}

int serve(int seconds)
{
    fs::path tree = makeTree();
    {
        NginxServer nginx(tree);
        for (auto [name, paths] : {std::pair {"event", eventPaths()}, {"chapter", chapterPaths()}}) {
            std::ofstream out(tree.parent_path() / (tree.filename().string() + "-" + name + ".txt"));
            for (const std::string& p : paths)
                out << nginx.baseUrl() << p << "\n";
        }
        std::cout << "base " << nginx.baseUrl() << "\nca " << nginx.caFile().string() << "\nlists "
                  << (tree.parent_path() / (tree.filename().string() + "-{event,chapter}.txt")).string() << std::endl;
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
    }
    fs::remove_all(tree);
    return 0;
}

int fetchList(const fs::path& ca, const fs::path& list, const fs::path& dir)
{
    std::ifstream in(list);
    std::vector<std::string> urls;
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            urls.push_back(line);
    if (urls.empty())
        return 2;
    const std::string base = urls[0].substr(0, urls[0].find('/', urls[0].find("://") + 3) + 1);
    std::vector<std::string> paths;
    for (auto& u : urls)
        paths.push_back(u.substr(base.size()));
    fresh(dir);
    gameClient(base, ca, paths, dir);
    return 0;
}

int benchAll(int runs)
{
    fs::path tree = makeTree();
    fs::path dir = makeTempDir("spotdiff-bench-out");
    {
        NginxServer nginx(tree);
        std::printf("content bench: nginx over HTTPS on %s, %d runs each, in turns\n", nginx.baseUrl().c_str(), runs);
        for (auto [name, paths] : {std::pair {"event chapter (28 files)", eventPaths()},
                                   {"level chapter (60 files)", chapterPaths()}}) {
            std::vector<double> game, after, web, curl, ratios, afterRatios;
            std::vector<Steps> steps, afterSteps;
            for (int r = 0; r < runs + 1; ++r) {
                fresh(dir);
                double w = webClientAlone(nginx.baseUrl(), nginx.caFile(), paths, dir);
                fresh(dir);
                Steps st, ast;
                double g = gameClient(nginx.baseUrl(), nginx.caFile(), paths, dir, Hearing::WhileArriving, &st);
                fresh(dir);
                double c = curlParallel(nginx.baseUrl(), nginx.caFile(), paths, dir);
                fresh(dir);
                double a = gameClient(nginx.baseUrl(), nginx.caFile(), paths, dir, Hearing::AfterLanding, &ast);
                if (r == 0)
                    continue; // warm-up
                game.push_back(g);
                after.push_back(a);
                steps.push_back(st);
                afterSteps.push_back(ast);
                web.push_back(w);
                curl.push_back(c);
                ratios.push_back(g / c);
                afterRatios.push_back(a / c);
            }
            std::printf("  %-26s game client %7.1f ms   curl --parallel %7.1f ms   ratio (median of pairs) %.2f   "
                        "web client alone %7.1f ms\n",
                        name, median(game) * 1e3, median(curl) * 1e3, median(ratios), median(web) * 1e3);
            std::printf("  %-26s the same client checking each file once it landed: %7.1f ms   ratio %.2f\n", "",
                        median(after) * 1e3, median(afterRatios));
            for (auto [label, all] : {std::pair {"checked while arriving", &steps}, {"checked after landing", &afterSteps}}) {
                auto step = [&](double Steps::*m) {
                    std::vector<double> v;
                    for (const Steps& s : *all)
                        v.push_back(s.*m);
                    return median(v) * 1e3;
                };
                std::printf("    %-22s last file (median, ms from the start): first body landed %.1f, last landed "
                            "%.1f, checked %.1f, file synced %.1f, renamed %.1f, folder synced %.1f, finished %.1f\n",
                            label, step(&Steps::firstLanded), step(&Steps::landed), step(&Steps::checked),
                            step(&Steps::synced), step(&Steps::renamed), step(&Steps::folderSynced),
                            step(&Steps::finished));
            }
        }
        // What the checks cost, one file at a time on one thread.
        for (auto [label, file, kind] : {std::tuple {"picture (JPEG)", "101.jpg", ContentKind::Picture},
                                         {"difference layer (PNG)", "d101.png", ContentKind::Picture},
                                         {"positions file", "101.json", ContentKind::Positions}}) {
            const fs::path path = tree / "Chapters/Chapter6" / file;
            std::vector<double> times;
            for (int r = 0; r < 21; ++r) {
                auto start = Clock::now();
                (void)validateContentFile(path, kind);
                times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
            }
            std::printf("  check of a %-24s %6.2f ms\n", label, median(times) * 1e3);
        }
        {
            // What checking the difference layer by a full decode into pixels would cost instead.
            std::vector<double> times;
            for (int r = 0; r < 21; ++r) {
                auto start = Clock::now();
                (void)PictureDecoder::decodeFile(tree / "Chapters/Chapter6/d101.png");
                times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
            }
            std::printf("  full decode of the PNG instead       %6.2f ms\n", median(times) * 1e3);
        }
        std::printf("  built-in daily challenge through the download path, request to three files: %.1f ms\n",
                    builtInDailyChallenge(std::max(8, runs)) * 1e3);
        int frames = 0;
        double longest = longestFrameWhileAChapterArrives(nginx, frames);
        std::printf("  longest frame while Chapter6's 60 files arrive: %.2f ms (over %d frames)\n", longest * 1e3, frames);
    }
    fs::remove_all(dir);
    fs::remove_all(tree);
    return 0;
}

} // namespace
} // namespace spotdiff::test

int main(int argc, char** argv)
{
    using namespace spotdiff::test;
    spotdiff::setLogQuiet(true);
    if (!NginxServer::available()) {
        std::cerr << "nginx or openssl is missing (scripts/setup.sh installs them)\n";
        return 2;
    }
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "serve")
        return serve(args.size() > 1 ? std::atoi(args[1].c_str()) : 600);
    if (!args.empty() && args[0] == "fetch" && args.size() == 4)
        return fetchList(args[1], args[2], args[3]);
    return benchAll(args.empty() ? 15 : std::max(1, std::atoi(args[0].c_str())));
}
