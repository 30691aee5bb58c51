#pragma once
// The one way game code reads and writes a preference. Reads give the store's defaults (0, "")
// when a key is missing; a write that fails is logged with its key and the store's error, and the
// game carries on with the value it had.
#include <memory>
#include <string>
#include <string_view>

namespace spotdiff::prefs {

int getInt(std::string_view key);
std::string getString(std::string_view key);
bool hasKey(std::string_view key);
void setInt(std::string_view key, int value);
void setString(std::string_view key, std::string_view value);
// Writes only when the stored int differs (every write is a synced commit).
void setIntIfChanged(std::string_view key, int value);
// Adds delta to the int under key inside the store, so that another game adding at the same moment
// loses nothing.
void addInt(std::string_view key, int delta);

// Groups the writes made while it lives into one transaction of the store: a kill leaves all of them
// or none (a level's completion and its coins, a first launch's seeding). Nests.
class Transaction {
public:
    Transaction();
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    struct Group;
    std::unique_ptr<Group> m_group;
};

} // namespace spotdiff::prefs
