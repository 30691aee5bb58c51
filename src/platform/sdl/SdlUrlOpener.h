#pragma once
// Opens a web address in the desktop's browser. Headless it only logs: a scripted run must not
// open browsers.
#include <string>

namespace spotdiff {

class SdlUrlOpener {
public:
    explicit SdlUrlOpener(bool headless) : m_headless(headless) {}
    // False when the desktop could not open it (logged).
    bool open(const std::string& url) const;

private:
    bool m_headless;
};

} // namespace spotdiff
