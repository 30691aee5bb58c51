/*
 * Forwards each preference call to the store registered in Services, looking it up every time
 * instead of keeping a pointer. With no store, reads give 0, an empty string or false, and writes
 * are logged as failures, so callers need no check of their own.
 */
#include "core/Prefs.h"

#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Services.h"

namespace spotdiff::prefs {

namespace {

PreferenceStore* store() { return Services::get().prefs; }

// A failed write is logged with its key; the game carries on with the value it had.
void report(std::string_view key, const Status& written)
{
    if (!written)
        logError("preference " + std::string(key) + ": " + written.error());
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
    report(key, p ? p->setInt(key, value) : Status::failure("no preference store"));
}

void setString(std::string_view key, std::string_view value)
{
    PreferenceStore* p = store();
    report(key, p ? p->setString(key, value) : Status::failure("no preference store"));
}

void setIntIfChanged(std::string_view key, int value)
{
    // The hasKey test matters for 0: a missing key also reads as 0, so comparing values alone
    // would leave it unwritten.
    if (getInt(key) != value || !hasKey(key))
        setInt(key, value);
}

void addInt(std::string_view key, int delta)
{
    PreferenceStore* p = store();
    report(key, p ? p->addInt(key, delta) : Status::failure("no preference store"));
}

struct Transaction::Group {
    explicit Group(PreferenceStore& store) : transaction(store) {}
    PreferenceStore::Transaction transaction;
};

Transaction::Transaction()
{
    // Without a store the group stays empty and the destructor has nothing to commit.
    if (PreferenceStore* p = store())
        m_group = std::make_unique<Group>(*p);
}

Transaction::~Transaction()
{
    if (!m_group)
        return;
    // The commit happens at scope exit, so its failure can only be logged, not returned to the
    // caller.
    if (Status written = m_group->transaction.commit(); !written)
        logError("preferences: " + written.error());
}

} // namespace spotdiff::prefs
