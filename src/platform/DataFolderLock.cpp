/*
 * Claims a data folder for one process through a non-blocking flock() whose descriptor the
 * returned object owns.
 */
#include "DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace spotdiff {

Result<std::unique_ptr<DataFolderLock>> DataFolderLock::acquire(const std::filesystem::path& dataDir)
{
    using R = Result<std::unique_ptr<DataFolderLock>>;
    const std::filesystem::path file = dataDir / fileName;
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return R::failure("cannot open the lock file " + file.string() + ": " + std::strerror(errno));
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Kept before close(), which may overwrite errno; both messages below depend on it.
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK)
            return R::failure("the game is already running on the data folder " + dataDir.string());
        return R::failure("cannot lock " + file.string() + ": " + std::strerror(err));
    }
    return R::success(std::unique_ptr<DataFolderLock>(new DataFolderLock(fd)));
}

// Closing the descriptor releases the lock; the file itself stays in the folder for the next
// open() to reuse.
DataFolderLock::~DataFolderLock() { ::close(m_fd); }

} // namespace spotdiff
