#pragma once
// The desktop's clipboard. Headless it only logs: a scripted run must not overwrite the clipboard.
#include <string>

namespace spotdiff {

class SdlClipboard {
public:
    explicit SdlClipboard(bool headless) : m_headless(headless) {}
    void setText(const std::string& text) const; // a failure is logged

private:
    bool m_headless;
};

} // namespace spotdiff
