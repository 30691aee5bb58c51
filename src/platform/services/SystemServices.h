#pragma once
// What the operating system does for the game: open an address with its default handler (web
// pages, store pages, "mailto:"), the clipboard, what the device is, and closing the app.
#include <string>

namespace spotdiff {

class SystemServices {
public:
    virtual ~SystemServices() = default;

    // False when no handler took the address (nothing is shown to the player).
    virtual bool openUrl(const std::string& url) = 0;
    virtual void setClipboardText(const std::string& text) = 0;
    // The system's name and version, then " / " and more detail ("Linux 6.1.0-18-amd64 / x86_64").
    virtual std::string osDescription() const = 0;
    virtual std::string deviceModel() const = 0;
    virtual std::string appVersion() const = 0;
    virtual std::string productName() const = 0;
    // Asks the app to close; the frame loop ends after the current frame.
    virtual void quit() = 0;
};

} // namespace spotdiff
