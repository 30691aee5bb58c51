#include "DurableFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace spotdiff {

namespace fs = std::filesystem;

namespace {

// Syncs a folder's own list of entries. A file system that cannot sync folders (EINVAL) keeps none
// of them apart from its files' data, so there is nothing more to do there.
bool syncFolder(const fs::path& folder, int& err) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        err = errno;
        return false;
    }
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
    err = synced ? 0 : errno;
    ::close(fd);
    return synced;
}

} // namespace

Result<int> createFolderDurably(const fs::path& folder) {
    using R = Result<int>;
    std::error_code ec;
    fs::path absolute = fs::absolute(folder, ec).lexically_normal();
    if (ec)
        return R::failure("cannot make the folder " + folder.string() + ": " + ec.message());
    if (!absolute.has_filename()) // "a/b/" normalises to "a/b/"
        absolute = absolute.parent_path();

    // The folders to make, outermost first.
    std::vector<fs::path> missing;
    for (fs::path at = absolute; !at.empty(); at = at.parent_path()) {
        struct stat info {};
        if (::stat(at.c_str(), &info) == 0) {
            if (!S_ISDIR(info.st_mode))
                return R::failure("cannot make the folder " + folder.string() + ": " + at.string() + " is not a folder");
            break;
        }
        if (errno != ENOENT && errno != ENOTDIR) // ENOTDIR: a file further up, named below
            return R::failure("cannot make the folder " + folder.string() + ": " + at.string() + ": " + std::strerror(errno));
        missing.insert(missing.begin(), at);
        if (at == at.parent_path())
            break;
    }

    int made = 0;
    std::vector<fs::path> toSync;
    for (const fs::path& at : missing) {
        if (::mkdir(at.c_str(), 0755) != 0) {
            if (errno == EEXIST) // another process made it meanwhile, and syncs it
                continue;
            return R::failure("cannot make the folder " + at.string() + ": " + std::strerror(errno));
        }
        ++made;
        toSync.push_back(at.parent_path());
    }
    for (const fs::path& parent : toSync) {
        int err = 0;
        if (!syncFolder(parent, err))
            return R::failure("cannot sync the folder " + parent.string() + ": " + std::strerror(err));
    }
    return R::success(made);
}

} // namespace spotdiff
