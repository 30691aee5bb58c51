#pragma once
// The desktop's system services: addresses and the clipboard through the window back end, the
// device described by uname(2) and the machine's firmware name, quitting as closing the window.
#include "platform/services/SystemServices.h"

namespace spotdiff {

class RenderBackend;

class DesktopSystemServices : public SystemServices {
public:
    // backend may be null (no window system): addresses are then not opened.
    explicit DesktopSystemServices(RenderBackend* backend) : m_backend(backend) {}

    bool openUrl(const std::string& url) override;
    void setClipboardText(const std::string& text) override;
    std::string osDescription() const override;
    std::string deviceModel() const override;
    std::string appVersion() const override;
    std::string productName() const override { return "Spotdiff"; }
    void quit() override;

private:
    RenderBackend* m_backend;
};

} // namespace spotdiff
