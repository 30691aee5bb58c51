// Deleting cached files and showing them: delFile of a day, of one file, and LoadSprite.
#include "daily/DailyChallengeDownloads.h"
#include "daily/EventFileDownloads.h"
#include "platform/sdl/PictureDecoder.h"
#include "play/DownloadFile.h"
#include "progress/GameManager.h"
#include "services/RemoteConfigs.h"
#include "support/GameHarness.h"

#include <gtest/gtest.h>

#include <fstream>

namespace spotdiff::test {
namespace {

namespace fs = std::filesystem;

// Checks what goes and what stays when cached files are deleted by name, and what the two picture
// loaders return for usable and unusable files. Each test plants files in the data folder of its
// own GameHarness or takes a built-in level, calls the static functions of the download and
// manager classes, and looks at the folder or the returned picture. A day is deleted by its date
// key, so a picture name, the bare key and a name with several suffixes have the same effect.
TEST(ContentFiles, DeletingADayTakesItsThreeFilesWhicheverNameIsGiven)
{
    GameHarness h;
    for (const char* given : {"7_Mar_2024.png", "7_Mar_2024", "7_Mar_2024.jpg.9.fetch"}) {
        SCOPED_TRACE(given);
        // The five files are written anew for each name, as the round before removed three. The
        // last two are near misses: "17_Mar_2024" contains "7_Mar_2024", and "7_Mar_2025" differs
        // in its last digit, so matching part of a name would delete too much.
        for (const char* f : {"7_Mar_2024.jpg", "7_Mar_2024.png", "7_Mar_2024.json", "17_Mar_2024.jpg", "7_Mar_2025.json"})
            std::ofstream(h.dataDir() / f) << "x";
        DailyChallengeDownloads::delFile(given);
        for (const char* f : {"7_Mar_2024.jpg", "7_Mar_2024.png", "7_Mar_2024.json"})
            EXPECT_FALSE(fs::exists(h.dataDir() / f)) << f;
        for (const char* f : {"17_Mar_2024.jpg", "7_Mar_2025.json"})
            EXPECT_TRUE(fs::exists(h.dataDir() / f)) << f;
    }
    DailyChallengeDownloads::delFile("1_Jan_2000"); // nothing there: no error
    std::ofstream(h.dataDir() / "EventData.json") << "{}";
    std::ofstream(h.dataDir() / "Remote.json") << "{}";
    EventFileDownloads::delFile("EventData.json");
    RemoteConfigs::delFile("Remote.json");
    EXPECT_FALSE(fs::exists(h.dataDir() / "EventData.json"));
    EXPECT_FALSE(fs::exists(h.dataDir() / "Remote.json"));
}

TEST(ContentFiles, LoadSpriteGivesAPictureOfItsOwnSizeOrNothing)
{
    GameHarness h;
    const fs::path level = Game::defaultResourceDir() / "Levels_Internal/1";
    std::ofstream(h.dataDir() / "junk.jpg") << "<html>";
    // An empty path, a missing file and a file that is no picture all end in a null pointer, so
    // callers have one failure to test for.
    EXPECT_EQ(GameManager::LoadSprite(""), nullptr);
    EXPECT_EQ(GameManager::LoadSprite(h.dataDir() / "missing.jpg"), nullptr);
    EXPECT_EQ(DownloadFile::LoadSprite(h.dataDir() / "junk.jpg"), nullptr);
    for (const char* f : {"Org.jpg", "Diff.layer"}) {
        SCOPED_TRACE(f);
        PicturePtr a = GameManager::LoadSprite(level / f);
        PicturePtr b = DownloadFile::LoadSprite(level / f);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        // The expected size is read from the same file, so the test holds no picture sizes of its
        // own and survives a change of the artwork.
        auto header = PictureDecoder::readFile(level / f);
        ASSERT_TRUE(header.ok());
        EXPECT_EQ(a->width(), header.value().width);
        EXPECT_EQ(a->height(), header.value().height);
        EXPECT_NE(a->texture(), b->texture()) << "every call decodes anew";
    }
}

} // namespace
} // namespace spotdiff::test
