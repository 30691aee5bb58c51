#pragma once
// The system services double: records the addresses opened, the clipboard and quit requests, and
// describes whatever device the test sets.
#include "platform/services/SystemServices.h"

#include <string>
#include <vector>

namespace spotdiff::test {

class RecordingSystemServices : public SystemServices {
public:
    std::vector<std::string> openedUrls;
    bool urlsOpen = true; // what openUrl answers
    std::string clipboard;
    int quits = 0;
    std::string os = "Android OS 13 / API-33 (TP1A)";
    std::string model = "Test Phone";
    std::string version = SPOTDIFF_VERSION;
    std::string product = "Spotdiff";

    std::string lastUrl() const { return openedUrls.empty() ? std::string() : openedUrls.back(); }

    bool openUrl(const std::string& url) override
    {
        openedUrls.push_back(url);
        return urlsOpen;
    }
    void setClipboardText(const std::string& text) override { clipboard = text; }
    std::string osDescription() const override { return os; }
    std::string deviceModel() const override { return model; }
    std::string appVersion() const override { return version; }
    std::string productName() const override { return product; }
    void quit() override { ++quits; }
};

} // namespace spotdiff::test
