/*
 * Joins level and text, then under one mutex sends the line to stderr unless quiet, to the log
 * file if open, and to a bounded in-memory history that tests can copy or clear.
 */
#include "platform/Log.h"

#include <cstdio>
#include <fstream>
#include <mutex>

namespace spotdiff {

namespace {
std::vector<std::string> g_recent;
std::ofstream g_file;
bool g_quiet = false;
std::mutex g_mutex;

void write(const char* level, const std::string& line)
{
    std::string full = std::string(level) + " " + line;
    std::lock_guard lock(g_mutex);
    if (!g_quiet)
        std::fprintf(stderr, "%s\n", full.c_str());
    if (g_file.is_open()) {
        g_file << full << '\n';
        g_file.flush();
    }
    g_recent.push_back(std::move(full));
    // The 501st line drops the oldest 250 and leaves 251, so the costly erase at the front, which
    // shifts the rest, runs once per 250 lines.
    if (g_recent.size() > 500)
        g_recent.erase(g_recent.begin(), g_recent.begin() + 250);
}
} // namespace

void logInfo(const std::string& line) { write("[info]", line); }
void logError(const std::string& line) { write("[error]", line); }
void setLogFile(const std::filesystem::path& file)
{
    std::lock_guard lock(g_mutex);
    g_file.open(file, std::ios::app);
}
void setLogQuiet(bool quiet)
{
    std::lock_guard lock(g_mutex);
    g_quiet = quiet;
}
std::vector<std::string> recentLog()
{
    std::lock_guard lock(g_mutex);
    return g_recent;
}
void clearRecentLog()
{
    std::lock_guard lock(g_mutex);
    g_recent.clear();
}

} // namespace spotdiff
