#pragma once
// Values an operator or a content author sets rather than the player: where the content server is,
// the store pages, the support address and the authoring folder. Read from settings.json in the
// config folder; a missing file is written with the defaults so there is something to edit.
#include "platform/Result.h"

#include <filesystem>
#include <string>

namespace spotdiff {

struct Settings {
    // The content server's base address ("https://host/path/"); empty: the game's built-in source.
    std::string contentUrl;
    // A PEM file of CA certificates to trust for the content server instead of the system's.
    std::string contentCaFile;
    std::string storeUrlAndroid = "https://play.google.com/store/apps/details?id=app.spotdiff";
    std::string storeUrlIos = "https://apps.apple.com/app/spotdiff";
    // The developer's pages of the two stores (the "more games" button).
    std::string developerUrlAndroid = "https://play.google.com/store/apps/dev?id=spotdiff";
    std::string developerUrlIos = "https://apps.apple.com/developer/spotdiff";
    std::string supportEmail = "support@spotdiff.app";
    // Where the analytics events are also sent (POST, JSON); empty: they stay in the data folder.
    std::string analyticsUrl;
    std::filesystem::path authoringFolder; // empty: <data folder>/authoring

    static Settings& get();
    // Reads the file; absent keys keep their defaults. An unreadable or malformed file is reported
    // and left alone (the defaults are used).
    Status load(const std::filesystem::path& file);
    Status save(const std::filesystem::path& file) const;
};

// The XDG folders of the game: $XDG_DATA_HOME/spotdiff (~/.local/share/spotdiff) and
// $XDG_CONFIG_HOME/spotdiff (~/.config/spotdiff).
std::filesystem::path defaultDataDir();
std::filesystem::path defaultConfigDir();

} // namespace spotdiff
