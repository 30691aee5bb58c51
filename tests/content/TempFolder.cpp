/*
 * Builds and removes the folder a test works in and lists or reads back what was written there,
 * with the constructor redirecting the environment of the whole process, so the folder has to
 * exist before the code under test looks up its home or XDG folders.
 */
#include "TempFolder.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace contenttest {

namespace fs = std::filesystem;

TempFolder::TempFolder()
{
    static std::atomic<int> counter { 0 };
    // The process id keeps parallel test programs apart, and the counter the folders within one,
    // such as 4711-0 and 4711-1.
    m_path = fs::temp_directory_path() / ("spotdiff-content-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(m_path);
    fs::create_directories(m_path / "home");
    for (const char* var : { "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR" }) {
        fs::path dir = m_path / "home" / var;
        fs::create_directories(dir);
        ::setenv(var, dir.c_str(), 1);
    }
    ::setenv("HOME", (m_path / "home").c_str(), 1);
}

TempFolder::~TempFolder()
{
    // This form reports failure through the code instead of throwing, which a destructor must not
    // do.
    std::error_code ec;
    fs::remove_all(m_path, ec);
}

std::vector<std::string> filesUnder(const fs::path& root)
{
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files.push_back(fs::relative(entry.path(), root).generic_string());
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::uint8_t> readBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

} // namespace contenttest
