// What the preference store costs: a durable setInt, getInt on a key that exists and on one that does not,
// and beside them the floor the disk sets — one write plus fdatasync(), into blocks the file already owns
// and appended at its end.
//
// The store lives in a fresh folder under SPOTDIFF_BENCH_DIR, else under the data home ($XDG_DATA_HOME or
// ~/.local/share, where the game keeps prefs.sqlite), else under the temporary folder; the folder used is
// printed in the context. Writes are timed in real time: the cost is waiting for the disk, not the CPU.
#include "platform/PreferenceStore.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using spotdiff::PreferenceStore;

fs::path benchParent() {
    if (const char* dir = std::getenv("SPOTDIFF_BENCH_DIR"); dir && *dir)
        return dir;
    std::error_code ec;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data && fs::is_directory(data, ec))
        return data;
    if (const char* home = std::getenv("HOME"); home && *home && fs::is_directory(fs::path(home) / ".local/share", ec))
        return fs::path(home) / ".local/share";
    return fs::temp_directory_path();
}

// A fresh folder for one benchmark's files, removed afterwards.
class BenchFolder {
public:
    BenchFolder() {
        std::string pattern = (benchParent() / "spotdiff-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::perror(pattern.c_str());
            std::exit(1);
        }
        folder = pattern;
    }
    ~BenchFolder() {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    const fs::path& path() const { return folder; }

private:
    fs::path folder;
};

// A store the size of a played game's: a few hundred keys of both kinds.
std::unique_ptr<PreferenceStore> openSeededStore(const fs::path& folder, benchmark::State& state) {
    auto opened = PreferenceStore::open(folder / "prefs.sqlite");
    if (!opened.ok()) {
        state.SkipWithError(opened.error().c_str());
        return nullptr;
    }
    auto store = std::move(opened.value());
    for (int level = 1; level <= 300; ++level)
        (void)store->setInt("LevelLocked_" + std::to_string(level), 5);
    for (const char* key : {"ShowAds", "ShowBanner", "ShowInterstital", "ShowRewardedVideo", "isChristmas"})
        (void)store->setString(key, "True");
    return store;
}

// warmUpWrites > 0 first runs the WAL past a checkpoint, as any store that has been played a while (and
// whose WAL is kept between runs) has: its commits then overwrite WAL blocks instead of growing the file.
void setInt(benchmark::State& state, int warmUpWrites) {
    BenchFolder folder;
    auto store = openSeededStore(folder.path(), state);
    if (!store)
        return;
    for (int i = 0; i < warmUpWrites; ++i)
        (void)store->setInt("TotalCoins", i);
    int value = 0;
    for (auto _ : state) {
        spotdiff::Status written = store->setInt("TotalCoins", ++value);
        if (!written.ok()) {
            state.SkipWithError(written.error().c_str());
            break;
        }
    }
    state.counters["writes"] = value;
}

void BM_SetInt_FreshWal(benchmark::State& state) { setInt(state, 0); }
void BM_SetInt_WarmWal(benchmark::State& state) { setInt(state, 2500); }
BENCHMARK(BM_SetInt_FreshWal)->UseRealTime()->Iterations(600); // stays below the first checkpoint
BENCHMARK(BM_SetInt_WarmWal)->UseRealTime()->MinTime(3.0);

// A new player's first writes: a brand-new store (made outside the timing) and its first writesPerStore
// durable writes, each timed alone; every writesPerStore iterations the next store is made. first_write is
// the mean of the very first write of each store.
void BM_SetInt_NewStore(benchmark::State& state) {
    constexpr int writesPerStore = 50;
    std::unique_ptr<BenchFolder> folder;
    std::unique_ptr<PreferenceStore> store;
    int written = 0, stores = 0;
    double firstWrites = 0;
    for (auto _ : state) {
        if (written % writesPerStore == 0) {
            store.reset();
            folder = std::make_unique<BenchFolder>();
            auto opened = PreferenceStore::open(folder->path() / "prefs.sqlite");
            if (!opened.ok()) {
                state.SkipWithError(opened.error().c_str());
                break;
            }
            store = std::move(opened.value());
            ++stores;
        }
        const auto start = std::chrono::steady_clock::now();
        spotdiff::Status status = store->setInt("LevelCompleted_" + std::to_string(written % writesPerStore + 1), 5);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!status.ok()) {
            state.SkipWithError(status.error().c_str());
            break;
        }
        if (written % writesPerStore == 0)
            firstWrites += seconds;
        ++written;
        state.SetIterationTime(seconds);
    }
    store.reset();
    state.counters["stores"] = stores;
    state.counters["first_write_ms"] = stores ? firstWrites / stores * 1e3 : 0;
}
BENCHMARK(BM_SetInt_NewStore)->UseManualTime()->Iterations(50 * 20);

// Making a new store and closing it again: what preparing and closing the WAL costs.
void BM_CreateAndCloseStore(benchmark::State& state) {
    for (auto _ : state) {
        BenchFolder folder;
        auto opened = PreferenceStore::open(folder.path() / "prefs.sqlite");
        if (!opened.ok()) {
            state.SkipWithError(opened.error().c_str());
            break;
        }
        opened.value().reset();
    }
}
BENCHMARK(BM_CreateAndCloseStore)->UseRealTime()->Iterations(40);

void BM_GetInt_Hit(benchmark::State& state) {
    BenchFolder folder;
    auto store = openSeededStore(folder.path(), state);
    if (!store)
        return;
    const std::vector<std::string> keys = {"LevelLocked_1", "LevelLocked_57", "LevelLocked_123", "LevelLocked_300"};
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(store->getInt(keys[i++ % keys.size()]));
}
BENCHMARK(BM_GetInt_Hit);

void BM_GetInt_Miss(benchmark::State& state) {
    BenchFolder folder;
    auto store = openSeededStore(folder.path(), state);
    if (!store)
        return;
    const std::vector<std::string> keys = {"LevelCompleted_1", "LevelLocked_0", "LevelLocked_999", "Zzz"};
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(store->getInt(keys[i++ % keys.size()]));
}
BENCHMARK(BM_GetInt_Miss);

void BM_GetString_Hit(benchmark::State& state) {
    BenchFolder folder;
    auto store = openSeededStore(folder.path(), state);
    if (!store)
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(store->getString("ShowInterstital"));
}
BENCHMARK(BM_GetString_Hit);

// The disk's floor: one WAL frame's worth of bytes (a 4096-byte page and its 24-byte header) and
// fdatasync(). Overwrite cycles through blocks written once before; Append grows the file every time, so
// each sync also commits the new size.
void fdatasyncFloor(benchmark::State& state, bool append) {
    BenchFolder folder;
    const fs::path file = folder.path() / "floor";
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) {
        state.SkipWithError("cannot create the probe file");
        return;
    }
    const std::string frame(4120, 'f');
    constexpr off_t cycle = 1000;
    if (!append) {
        for (off_t i = 0; i < cycle; ++i)
            (void)!::pwrite(fd, frame.data(), frame.size(), i * static_cast<off_t>(frame.size()));
        ::fsync(fd);
    }
    off_t slot = 0;
    for (auto _ : state) {
        const off_t offset = (append ? slot : slot % cycle) * static_cast<off_t>(frame.size());
        if (::pwrite(fd, frame.data(), frame.size(), offset) != static_cast<ssize_t>(frame.size()) ||
            ::fdatasync(fd) != 0) {
            state.SkipWithError("write or fdatasync failed");
            break;
        }
        ++slot;
    }
    ::close(fd);
}

void BM_Fdatasync_Overwrite(benchmark::State& state) { fdatasyncFloor(state, false); }
void BM_Fdatasync_Append(benchmark::State& state) { fdatasyncFloor(state, true); }
BENCHMARK(BM_Fdatasync_Overwrite)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_Fdatasync_Append)->UseRealTime()->Iterations(1000);

const bool contextAdded = [] {
    benchmark::AddCustomContext("bench folder", benchParent().string());
    return true;
}();

} // namespace
