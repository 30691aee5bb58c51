#pragma once
// A fresh folder under the system's temporary folder for one test, removed afterwards, with
// HOME and the XDG folders pointed inside it for this process and every process it starts.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace contenttest {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::filesystem::path& p) const { return m_path / p; }

private:
    std::filesystem::path m_path;
};

// Every regular file under `root`, as paths relative to it with "/" between folders, sorted.
std::vector<std::string> filesUnder(const std::filesystem::path& root);
std::vector<std::uint8_t> readBytes(const std::filesystem::path& file);

} // namespace contenttest
