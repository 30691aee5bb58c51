#include "core/Prefs.h"

#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Services.h"

namespace spotdiff::prefs {

namespace {

PreferenceStore* store() { return Services::get().prefs; }

void report(std::string_view key, const std::string& error)
{
    logError("preference " + std::string(key) + ": " + error);
}

} // namespace

int getInt(std::string_view key)
{
    PreferenceStore* p = store();
    return p ? p->getInt(key) : 0;
}

std::string getString(std::string_view key)
{
    PreferenceStore* p = store();
    return p ? p->getString(key) : std::string();
}

bool hasKey(std::string_view key)
{
    PreferenceStore* p = store();
    return p && p->hasKey(key);
}

void setInt(std::string_view key, int value)
{
    PreferenceStore* p = store();
    if (!p) {
        report(key, "no preference store");
        return;
    }
    if (Status s = p->setInt(key, value); !s)
        report(key, s.error());
}

void setString(std::string_view key, std::string_view value)
{
    PreferenceStore* p = store();
    if (!p) {
        report(key, "no preference store");
        return;
    }
    if (Status s = p->setString(key, value); !s)
        report(key, s.error());
}

void setIntIfChanged(std::string_view key, int value)
{
    if (getInt(key) != value || !hasKey(key))
        setInt(key, value);
}

} // namespace spotdiff::prefs
