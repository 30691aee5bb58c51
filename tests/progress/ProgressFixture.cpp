/*
 * Builds a throwaway resource folder holding tiny one-difference levels, and offers helpers that
 * place, inspect and finish such levels in a running game. The constructor fills the folder,
 * options() passes its path to a GameHarness, and the destructor deletes it, so a fixture must be
 * created before the harness that reads it and outlive it. placeFileLevel writes into the
 * harness's own data folder instead and needs no fixture.
 */
#include "ProgressFixture.h"

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/sdl/PngWriter.h"

#include <fstream>
#include <vector>

namespace spotdiff::test {

LevelFixture::LevelFixture(std::initializer_list<int> levels)
{
    m_dir = makeTempDir("spotdiff-progress-res");
    std::filesystem::path built = Game::defaultResourceDir();
    for (const char* part : {"layout", "music"})
        std::filesystem::create_directory_symlink(std::filesystem::absolute(built / part), m_dir / part);
    // One opaque colour fills 64 by 45 pixels, and a row is 64 * 4 = 256 bytes. Both pictures are
    // identical, so the difference exists only in the JSON.
    std::vector<std::uint32_t> pixels(64 * 45, 0xFF6699CCu);
    for (int n : levels) {
        std::filesystem::path folder = m_dir / "Levels_Internal" / std::to_string(n);
        std::filesystem::create_directories(folder);
        // PNG content under the .jpg name: the decoder goes by the bytes, not the name.
        (void)PngWriter::writeRgb(folder / "Org.jpg", pixels.data(), 64, 45, 64 * 4);
        (void)PngWriter::writeRgb(folder / "Diff.png", pixels.data(), 64, 45, 64 * 4);
        std::ofstream(folder / (std::to_string(n) + ".json"))
            << R"({"istimer":false,"time":0,"levelsData":[{"x":"0","y":"0"}]})";
    }
}

LevelFixture::~LevelFixture()
{
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    // remove_all deletes the symlinks themselves, so the build's layout and music stay.
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
}

void LevelFixture::setPositions(int level, const std::string& json) const
{
    std::string n = std::to_string(level);
    std::ofstream(m_dir / "Levels_Internal" / n / (n + ".json"), std::ios::trunc) << json;
}

HarnessOptions LevelFixture::options() const
{
    HarnessOptions o;
    o.resourceDir = m_dir;
    return o;
}

void placeFileLevel(GameHarness& h, int n)
{
    std::vector<std::uint32_t> pixels(64 * 45, 0xFF6699CCu);
    const std::string name = std::to_string(n);
    (void)PngWriter::writeRgb(h.dataDir() / (name + ".jpg"), pixels.data(), 64, 45, 64 * 4);
    (void)PngWriter::writeRgb(h.dataDir() / ("d" + name + ".png"), pixels.data(), 64, 45, 64 * 4);
    std::ofstream(h.dataDir() / (name + ".json")) << R"({"istimer":false,"time":0,"levelsData":[{"x":"0","y":"0"}]})";
}

bool markShown(GameHarness& h, int level, const char* mark)
{
    GameObject* button = h.scene().findIncludingInactive("btnLevel" + std::to_string(level));
    // A missing button or child reads as not shown, so a misspelt mark gives false and not a
    // crash.
    GameObject* child = button ? button->findChild(mark) : nullptr;
    return child && child->activeSelf();
}

void completeOpenLevel(GameHarness& h)
{
    h.seconds(1.6f); // the level opens for taps 1.5 s after it is shown
    h.tap("0_0");
    h.seconds(0.5f);
}

} // namespace spotdiff::test
