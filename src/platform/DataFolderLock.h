#pragma once
// One game per data folder: an exclusive flock() on "spotdiff.lock" in the folder, held for the life of
// this object. The kernel drops the lock with the process however it ends (a kill included), so a stale
// lock file never keeps the game out. Tools that only touch the store (`spotdiff prefs`) take no lock.
#include "Result.h"

#include <filesystem>
#include <memory>

namespace spotdiff {

class DataFolderLock {
public:
    static constexpr const char* fileName = "spotdiff.lock";

    // Takes the lock without waiting; fails naming the folder when another process holds it.
    static Result<std::unique_ptr<DataFolderLock>> acquire(const std::filesystem::path& dataDir);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

private:
    explicit DataFolderLock(int fd) : m_fd(fd) {}
    int m_fd;
};

} // namespace spotdiff
