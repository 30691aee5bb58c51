/*
 * Forwards addresses and clipboard text to the window back end when there is one, describes the
 * machine from what the kernel reports, and turns a quit request into an input event. The queries
 * fall back to a fixed text when their source gives nothing.
 */
#include "platform/services/DesktopSystemServices.h"

#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/RenderBackend.h"

#include <sys/utsname.h>

#include <fstream>

#ifndef SPOTDIFF_VERSION
#define SPOTDIFF_VERSION "0"
#endif

namespace spotdiff {

bool DesktopSystemServices::openUrl(const std::string& url)
{
    if (url.empty() || !m_backend)
        return false;
    if (!m_backend->openUrl(url)) {
        logInfo("cannot open " + url);
        return false;
    }
    return true;
}

void DesktopSystemServices::setClipboardText(const std::string& text)
{
    if (m_backend)
        m_backend->setClipboardText(text);
}

std::string DesktopSystemServices::osDescription() const
{
    utsname u {};
    if (uname(&u) != 0)
        return "unknown";
    return std::string(u.sysname) + " " + u.release + " / " + u.machine;
}

std::string DesktopSystemServices::deviceModel() const
{
    // The firmware's product name where the kernel shows it; virtual machines and boards without
    // one get the plain word.
    std::ifstream in("/sys/devices/virtual/dmi/id/product_name");
    std::string model;
    // A file that cannot be opened and an empty first line both lead to the fallback; further
    // lines are ignored.
    if (in && std::getline(in, model) && !model.empty())
        return model;
    return "Desktop computer";
}

std::string DesktopSystemServices::appVersion() const { return SPOTDIFF_VERSION; }

void DesktopSystemServices::quit()
{
    // Nothing is torn down here: the request becomes a Quit event in the shared Input, and the
    // caller's code carries on after the call.
    InputEvent quit;
    quit.type = InputEvent::Type::Quit;
    Input::instance().feed(quit);
}

} // namespace spotdiff
