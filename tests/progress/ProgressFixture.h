#pragma once
// A resources folder for the screens' tests: the build's layout and music, and a few small
// built-in levels (one difference each, at the picture's centre) so that levels can be opened,
// finished and left without the generated level set.
#include "support/GameHarness.h"

#include <filesystem>
#include <initializer_list>
#include <string>

namespace spotdiff::test {

class LevelFixture {
public:
    explicit LevelFixture(std::initializer_list<int> levels);
    ~LevelFixture();
    const std::filesystem::path& dir() const { return m_dir; }
    // Replaces the positions text of one of the fixture's levels.
    void setPositions(int level, const std::string& json) const;
    HarnessOptions options() const;

private:
    std::filesystem::path m_dir;
};

// Puts a small file level n (one difference, at the centre) into the game's data folder.
void placeFileLevel(GameHarness& h, int n);
// The shown state of a named child of level button n.
bool markShown(GameHarness& h, int level, const char* mark);
// Finds every difference of the open level (fixture levels have one, named "0_0").
void completeOpenLevel(GameHarness& h);

} // namespace spotdiff::test
