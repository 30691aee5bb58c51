// The support mail: the address handed to the system's handler, read back from the system double.
#include "support/GameHarness.h"

#include "platform/Settings.h"
#include "services/MailingSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace spotdiff::test {
namespace {

// Percent-decoding of one query value, written independently of the game's encoder.
std::string decode(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A percent sign is decoded only when two characters follow it; a cut-off one at the end
        // is copied as it stands. Codes become single bytes, so "%C3%A9" yields the two bytes of
        // é. A plus sign stays a plus sign, which exposes an encoder that writes spaces that way.
        // Two characters that do not start a hex number make stoi throw.
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

struct MailUrl {
    std::string address;
    std::map<std::string, std::string> fields; // still encoded
};

MailUrl split(const std::string& url)
{
    MailUrl m;
    EXPECT_EQ(url.rfind("mailto:", 0), 0u) << url;
    size_t query = url.find('?');
    // Without a question mark, query is npos and the length is huge, which substr cuts to the end
    // of the string, so the whole rest becomes the address.
    m.address = url.substr(7, query - 7);
    if (query == std::string::npos)
        return m;
    std::string rest = url.substr(query + 1);
    // The bound includes the size itself, so a trailing ampersand yields one last field with an
    // empty name instead of being dropped unnoticed.
    for (size_t start = 0; start <= rest.size();) {
        size_t end = rest.find('&', start);
        std::string pair = rest.substr(start, end - start);
        size_t eq = pair.find('=');
        // A pair without an equals sign is stored under its full text with an empty value. A
        // repeated name overwrites the earlier value, so the map's size does not reveal
        // duplicates.
        m.fields[pair.substr(0, eq)] = eq == std::string::npos ? "" : pair.substr(eq + 1);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return m;
}

// Characters a mailto query value may carry as they are (RFC 3986 unreserved and percent signs).
bool onlySafeCharacters(const std::string& value)
{
    // The bytes are read as unsigned because isalnum is undefined for negative values, which
    // unescaped UTF-8 would give where char is signed.
    for (unsigned char c : value)
        if (!(std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~' || c == '%'))
            return false;
    return true;
}

TEST(SupportMail, TheSettingsEntryOpensAMailWithSubjectAndDeviceReportIntact)
{
    HarnessOptions options;
    options.osDescription = "Android OS 13 / API-33 (TP1A)";
    GameHarness h(options);
    // The device values are set after launch and are still expected in the mail, so the report
    // must not be built during boot.
    h.system().model = "Pixel 7 Pro";
    h.system().product = "Spot the Differences+";
    ASSERT_TRUE(h.tap("btnSettingsMain"));
    h.seconds(0.5f);
    ASSERT_TRUE(h.tap("btnSupportPage"));
    ASSERT_EQ(h.system().openedUrls.size(), 1u);
    MailUrl mail = split(h.system().lastUrl());
    EXPECT_EQ(mail.address, Settings::get().supportEmail);
    ASSERT_EQ(mail.fields.size(), 2u) << h.system().lastUrl();
    EXPECT_TRUE(onlySafeCharacters(mail.fields["subject"])) << mail.fields["subject"];
    EXPECT_TRUE(onlySafeCharacters(mail.fields["body"])) << mail.fields["body"];
    EXPECT_EQ(mail.fields["subject"], "Spot%20the%20Differences%2B");
    EXPECT_EQ(decode(mail.fields["subject"]), "Spot the Differences+");
    // The system description is cut at its separator: "Android OS 13 / API-33 (TP1A)" leaves
    // "Android OS 13". The version macro is a string literal, joined to the last line when
    // compiled.
    EXPECT_EQ(decode(mail.fields["body"]), "This information will help us to find your issue.\r\n"
                                           "Android Version : Android OS 13\r\n"
                                           " Device Type : Pixel 7 Pro\r\n"
                                           " Build Version: " SPOTDIFF_VERSION);
    // The report is made once a run: a later change of the device is not in the next mail.
    h.system().model = "Another Phone";
    ASSERT_TRUE(h.tap("btnSupportPage"));
    ASSERT_EQ(h.system().openedUrls.size(), 2u);
    EXPECT_EQ(h.system().openedUrls[0], h.system().openedUrls[1]);
}

TEST(SupportMail, EscapingTurnsSpacesAndReservedCharactersIntoPercentCodes)
{
    struct Case {
        const char* text;
        const char* escaped;
    };
    // Line breaks are normalised: a bare \n and a \r\n both become one %0D%0A, with no doubled
    // carriage return. Accented letters are escaped byte by byte, and a literal percent sign
    // becomes %25 so that decoding restores it.
    const Case cases[] = {
        {"Spot the Differences", "Spot%20the%20Differences"},
        {"1+1=2 & more?", "1%2B1%3D2%20%26%20more%3F"},
        {"50% #1", "50%25%20%231"},
        {"line\nnext", "line%0D%0Anext"},
        {"line\r\nnext", "line%0D%0Anext"},
        {"Café ü", "Caf%C3%A9%20%C3%BC"},
        {"a-b_c.d~e", "a-b_c.d~e"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MailingSupport::MyEscapeURL(c.text), c.escaped) << c.text;
}

TEST(SupportMail, ASystemDescriptionWithoutSeparatorIsTakenWholeAndAnAddressCannotAddHeaders)
{
    HarnessOptions options;
    options.osDescription = "Linux 6.1.0";
    GameHarness h(options);
    MailingSupport* support = MailingSupport::Instance;
    ASSERT_NE(support, nullptr);
    support->Email = "help@example.org?bcc=someone@example.net";
    support->ShowEmail();
    MailUrl mail = split(h.system().lastUrl());
    // The at sign stays readable, while the question mark and equals sign inside the address are
    // escaped. The first real question mark is then the one that opens the game's own query, so
    // bcc remains part of the address and never becomes a field.
    EXPECT_EQ(mail.address, "help@example.org%3Fbcc%3Dsomeone@example.net");
    EXPECT_EQ(mail.fields.count("bcc"), 0u);
    EXPECT_NE(decode(mail.fields["body"]).find("Android Version : Linux 6.1.0\r\n"), std::string::npos);
}

TEST(SupportMail, NoMailHandlerShowsNothing)
{
    GameHarness h;
    h.system().urlsOpen = false;
    ASSERT_TRUE(h.tap("btnSettingsMain"));
    h.seconds(0.5f);
    ASSERT_TRUE(h.tap("btnSupportPage"));
    // The double records the address it was handed even when it reports failure, so 1 shows that
    // the attempt was made. The player stays on the settings page with no message.
    EXPECT_EQ(h.system().openedUrls.size(), 1u);
    EXPECT_TRUE(h.isShown("SettingsMain"));
    EXPECT_FALSE(h.isShown("MessagePanel"));
}

} // namespace
} // namespace spotdiff::test
