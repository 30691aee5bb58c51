#include "services/MailingSupport.h"

#include "platform/Log.h"
#include "platform/Services.h"
#include "platform/Settings.h"
#include "platform/services/SystemServices.h"

#include <nlohmann/json.hpp>

namespace spotdiff {

namespace {

bool isUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == '~';
}

void appendEscaped(std::string& out, unsigned char c)
{
    static const char hex[] = "0123456789ABCDEF";
    out += '%';
    out += hex[c >> 4];
    out += hex[c & 15];
}

// The address part of a "mailto:" URL: an ordinary address goes through unchanged; a character
// that would end the address or start a header of its own ("?", "&", "#", "%", a space ...) is
// percent-encoded, so a setting can never add a recipient or a header to the mail.
std::string escapeAddress(const std::string& address)
{
    std::string out;
    for (unsigned char c : address) {
        bool keep = isUnreserved(c) || std::string_view("@!$'()*+,;:").find(static_cast<char>(c)) != std::string_view::npos;
        if (keep)
            out += static_cast<char>(c);
        else
            appendEscaped(out, c);
    }
    return out;
}

} // namespace

MailingSupport* MailingSupport::Instance = nullptr;

MailingSupport::MailingSupport()
{
    Instance = this;
    bindAction("ShowEmail", [this] { ShowEmail(); });
    bindAction("btnSupportPage", [this] { ShowEmail(); });
}

MailingSupport::~MailingSupport()
{
    if (Instance == this)
        Instance = nullptr;
}

void MailingSupport::configure(const nlohmann::json& fields)
{
    if (auto it = fields.find("Email"); it != fields.end() && it->is_string())
        Email = it->get<std::string>();
}

void MailingSupport::onEnable() { prepare(); }

void MailingSupport::prepare()
{
    if (m_prepared)
        return;
    m_prepared = true;
    if (Email.empty())
        Email = Settings::get().supportEmail;
    SystemServices* system = Services::get().system;
    if (!system) {
        logError("support mail: no system services");
        return;
    }
    std::string os = system->osDescription();
    std::string firstPiece = os.substr(0, os.find(" / "));
    Body = "This information will help us to find your issue.\nAndroid Version : " + firstPiece +
           "\n Device Type : " + system->deviceModel() + "\n Build Version: " + system->appVersion();
    Subject = system->productName();
}

std::string MailingSupport::MyEscapeURL(const std::string& url)
{
    std::string out;
    out.reserve(url.size() * 3);
    for (size_t i = 0; i < url.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(url[i]);
        if (isUnreserved(c))
            out += static_cast<char>(c);
        else if (c == '\n' && (i == 0 || url[i - 1] != '\r'))
            out += "%0D%0A"; // a mail's line break is CR LF
        else
            appendEscaped(out, c); // a space comes out as %20, a "+" as %2B
    }
    return out;
}

std::string MailingSupport::mailUrl() const
{
    return "mailto:" + escapeAddress(Email) + "?subject=" + MyEscapeURL(Subject) + "&body=" + MyEscapeURL(Body);
}

void MailingSupport::ShowEmail()
{
    prepare();
    if (SystemServices* system = Services::get().system)
        (void)system->openUrl(mailUrl()); // no mail handler: nothing is shown, the layer logs it
}

} // namespace spotdiff
