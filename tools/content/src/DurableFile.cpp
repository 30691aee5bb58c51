/*
 * Replaces a file's content in one step by writing a neighbour file, flushing it and renaming it
 * over the target. Each step that fails before or at the rename ends in `fail`, which returns
 * false so that the caller can report and leave in one statement.
 */
#include "DurableFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace content {

namespace {

bool fail(std::string* error, const std::string& what, int err)
{
    if (error)
        *error = what + ": " + std::strerror(err);
    return false;
}

} // namespace

bool writeDurably(const std::filesystem::path& path, std::span<const std::uint8_t> bytes, std::string* error)
{
    std::filesystem::path part = path;
    part += ".part";
    int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return fail(error, "cannot create " + part.string(), errno);
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that returns 0 sets no errno, so EIO is reported instead. The code is saved
            // first because close and unlink may overwrite errno.
            int err = n < 0 ? errno : EIO;
            ::close(fd);
            ::unlink(part.c_str());
            return fail(error, "cannot write " + part.string(), err);
        }
        done += static_cast<std::size_t>(n);
    }
    // The flush must come before the rename, or a power cut could leave the new name on incomplete
    // data.
    if (::fsync(fd) != 0) {
        int err = errno;
        ::close(fd);
        ::unlink(part.c_str());
        return fail(error, "cannot flush " + part.string(), err);
    }
    if (::close(fd) != 0) {
        int err = errno;
        ::unlink(part.c_str());
        return fail(error, "cannot close " + part.string(), err);
    }
    if (::rename(part.c_str(), path.c_str()) != 0) {
        int err = errno;
        ::unlink(part.c_str());
        return fail(error, "cannot rename " + part.string() + " to " + path.string(), err);
    }
    // A bare file name has no parent path; it lies in the current folder, hence ".".
    std::filesystem::path folder = path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

} // namespace content
