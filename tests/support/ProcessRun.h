#pragma once
// Runs a shell command to its end and keeps what it printed: the tests that start the real binary,
// the installed game or the system's tools.
#include <cstdio>
#include <string>

#include <sys/wait.h>

namespace spotdiff::test {

struct ProcessRun {
    int exitCode = -1;  // -1 when it could not be started or did not exit normally
    std::string output; // stdout and stderr
};

inline ProcessRun run(const std::string& command)
{
    ProcessRun r;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return r;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        r.output.append(buffer, n);
    int status = pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

} // namespace spotdiff::test
