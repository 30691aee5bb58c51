#pragma once
// The support mail: a "mailto:" address with the game's name as subject and a short report of the
// device and app as body, handed to the system's mail handler. Subject and body are worked out
// once, when the component is first enabled, and stay for the rest of the run.
#include "platform/Component.h"

#include <string>

namespace spotdiff {

class MailingSupport : public Component {
public:
    static MailingSupport* Instance;
    MailingSupport();
    ~MailingSupport() override;

    std::string Subject;
    std::string Body;
    std::string Email; // the support address; the settings file's when the layout leaves it empty

    // Opens the prepared mail with the system's default handler.
    void ShowEmail();
    // Percent-encodes text for a mail address query: every byte but the unreserved ones as %XX
    // (UTF-8 bytes one by one), a space as "%20", and a line break as "%0D%0A".
    static std::string MyEscapeURL(const std::string& url);
    // The whole address ShowEmail opens.
    std::string mailUrl() const;

    void configure(const nlohmann::json& fields) override;
    void onEnable() override;

private:
    void prepare();
    bool m_prepared = false;
};

} // namespace spotdiff
