/*
 * Finds the resources folder by testing fixed places relative to the executable, the installed one
 * first.
 */
#include "app/ResourceDir.h"

namespace spotdiff {

std::filesystem::path findResourceDir(const std::filesystem::path& executable)
{
    if (executable.empty())
        return {};
    const std::filesystem::path dir = executable.parent_path();
    const std::filesystem::path candidates[] = {
        dir / ".." / "share" / "spotdiff",
        dir / ".." / ".." / "resources",
    };
    std::error_code ec;
    // With the error code given, a folder that cannot be examined counts as absent instead of
    // throwing, and the next candidate is tried.
    for (const auto& candidate : candidates) {
        if (std::filesystem::is_directory(candidate / "layout", ec))
            return candidate.lexically_normal();
    }
    return {};
}

std::filesystem::path currentExecutable()
{
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe;
}

} // namespace spotdiff
