// Settings (sound, music, vibration, theme), the music choice, decorations, coins and rating.
#include "ProgressFixture.h"

#include "platform/Animator.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Layout.h"
#include "platform/Text.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "platform/Settings.h"
#include "progress/Decorations.h"
#include "progress/GameManager.h"
#include "progress/MusicSelector.h"
#include "progress/ThemeManager.h"
#include "services/AdsManager.h"
#include "support/TestHttpServer.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <fstream>
#include <limits>

namespace spotdiff::test {
namespace {

// True only when the object and its ancestors are active, so an indicator inside a closed panel
// reads as inactive. A name that is not found also gives false.
bool active(GameHarness& h, const char* name)
{
    GameObject* o = h.scene().findIncludingInactive(name);
    return o && o->activeInHierarchy();
}

TEST(Settings, SwitchesFlipTheirKeysAndIndicators)
{
    GameHarness h;
    h.tap("btnSettingsMain");
    ASSERT_TRUE(GameManager::Instance->settingsDrawerOpen());
    struct Case {
        const char* button;
        const char* key;
        const char* on;
        const char* off;
    };
    for (Case c : {Case {"btnSound", "Sound", "SoundOnMain", "SoundOffMain"},
                   Case {"btnMusic", "Music", "MusicOnMain", "MusicOffMain"},
                   Case {"btnVibration", "Vibration", "VibrationOnMain", "VibrationOffMain"}}) {
        SCOPED_TRACE(c.button);
        EXPECT_TRUE(active(h, c.on));
        ASSERT_TRUE(h.tap(c.button));
        // The stored value is inverted: 1 means switched off and 0 means switched on. The first
        // tap therefore writes 1 and shows the off mark, and the second writes 0 and brings the on
        // mark back.
        EXPECT_EQ(h.prefs().getInt(c.key), 1);
        EXPECT_FALSE(active(h, c.on));
        EXPECT_TRUE(active(h, c.off));
        h.tap(c.button);
        EXPECT_EQ(h.prefs().getInt(c.key), 0);
        EXPECT_TRUE(active(h, c.on));
    }
}

TEST(Settings, SoundAndMusicOffDisableTheirPlayers)
{
    GameHarness h;
    GameManager* gm = GameManager::Instance;
    // The count is taken after launch, so the starts made by the launch itself do not matter and
    // only the one caused by switching music back on is measured.
    size_t started = h.audio().musicStarts.size();
    gm->btnSound();
    gm->btnMusic();
    EXPECT_FALSE(gm->soundManager && gm->soundManager->activeSelf());
    EXPECT_FALSE(gm->BGMusic->activeSelf());
    gm->btnMusic();
    EXPECT_TRUE(gm->BGMusic->activeSelf());
    EXPECT_EQ(h.audio().musicStarts.size(), started + 1) << "the music starts again when switched back on";
}

TEST(Settings, VibrationOnGivesOneTapOffGivesNone)
{
    GameHarness h;
    GameManager* gm = GameManager::Instance;
    // Vibration is on in a fresh store, so the first press turns it off and must stay silent. The
    // second press turns it on and gives the single pulse.
    gm->btnVibration(); // off
    EXPECT_EQ(h.haptics().count(HapticPulse::Light), 0);
    gm->btnVibration(); // on
    EXPECT_EQ(h.haptics().count(HapticPulse::Light), 1);
}

TEST(Settings, StoredSettingsApplyAtStart)
{
    HarnessOptions o;
    o.prefs = {{"Sound", 1}, {"Music", 1}, {"Vibration", 1}, {"ThemeID", 1}};
    GameHarness h(o);
    // This reads the object's own flag, not the hierarchy's, because the drawer is never opened
    // here and a closed parent would make every indicator look off. The result of the lookup is
    // used unchecked, so each name must exist in the scene.
    auto self = [&](const char* name) { return h.scene().findIncludingInactive(name)->activeSelf(); };
    for (const char* off : {"SoundOffMain", "MusicOffMain", "VibrationOffMain", "DarkThemeOn"})
        EXPECT_TRUE(self(off)) << off;
    for (const char* on : {"SoundOnMain", "MusicOnMain", "VibrationOnMain", "DarkThemeOff"})
        EXPECT_FALSE(self(on)) << on;
    EXPECT_FALSE(h.scene().findIncludingInactive("BGMusic")->activeSelf());
    ThemeManager* theme = ThemeManager::Instance;
    ASSERT_NE(theme, nullptr);
    Color bg = h.scene().findIncludingInactive("GameScreen")->image()->color;
    // Channels are floats from 0 to 1. Scaling by 255 and allowing 0.5 accepts just the values
    // that round to 41, about 0.161 as a float.
    EXPECT_NEAR(bg.r * 255, 41, 0.5);
    EXPECT_NEAR(bg.g * 255, 41, 0.5);
    EXPECT_NEAR(bg.b * 255, 41, 0.5);
    // Every listed element takes its dark colour.
    ASSERT_FALSE(theme->Items.empty());
    // The background is left out because its colour was checked above. The item's text flag
    // decides whether its colour is read from the text or from the image, so a flag that does not
    // match the object would read the wrong component.
    for (auto& item : theme->Items)
        if (item.uiObj != theme->Background) {
            Color c = item.text ? item.uiObj->text()->color() : item.uiObj->image()->color;
            EXPECT_EQ(c, item.DarkColor) << item.uiObj->name();
        }
}

TEST(Settings, ThemeSwitchFlipsAndPersists)
{
    GameHarness h;
    h.tap("btnSettingsMain");
    ASSERT_TRUE(h.tap("btnTheme"));
    EXPECT_EQ(h.prefs().getInt("ThemeID"), 1);
    GameObject* logo = h.scene().findIncludingInactive("Logo");
    // The dark colour is kept before the second tap so that the later comparison proves the text
    // was really recoloured, not just that the key changed.
    Color dark = logo->text()->color();
    h.tap("btnTheme");
    EXPECT_EQ(h.prefs().getInt("ThemeID"), 0);
    EXPECT_NE(logo->text()->color(), dark);
    EXPECT_EQ(h.scene().findIncludingInactive("GameScreen")->image()->color, *Layout::current()->paletteColor("background"));
}

TEST(Settings, DrawerOpensAndClosesAndHidesAbout)
{
    GameHarness h;
    GameManager* gm = GameManager::Instance;
    EXPECT_FALSE(gm->settingsDrawerOpen());
    h.tap("btnSettingsMain");
    EXPECT_TRUE(gm->settingsDrawerOpen());
    h.tap("btnAboutUs");
    EXPECT_TRUE(h.isShown("AboutUsPanel"));
    // The drawer is closed by a direct call while the About panel is still open. Opening it again
    // must show the drawer without that panel, which proves that closing also resets what was open
    // inside.
    gm->btnSettingsMain();
    EXPECT_FALSE(gm->settingsDrawerOpen());
    EXPECT_FALSE(h.isShown("SettingsMain"));
    gm->btnSettingsMain();
    EXPECT_TRUE(gm->settingsDrawerOpen());
    EXPECT_FALSE(h.isShown("AboutUsPanel"));
}

TEST(Music, SeasonalUnlessTheConfigurationSaysFalse)
{
    struct Case {
        std::optional<std::string> isChristmas;
        bool seasonal;
    };
    // Only the exact text "False" selects the normal track. A missing key, "True" and even the
    // lower-case "false" all keep the seasonal list, so the comparison is case-sensitive and
    // seasonal is the default.
    for (Case c : {Case {std::nullopt, true}, Case {std::string("False"), false}, Case {std::string("True"), true},
                   Case {std::string("false"), true}}) {
        SCOPED_TRACE(c.isChristmas.value_or("(missing)"));
        // Online with a configuration that fails to download: the store keeps what it held (offline,
        // the launch would write the defaults).
        test::TestHttpServer server;
        HarnessOptions o;
        o.offline = false;
        o.contentUrl = server.baseUrl();
        o.reachable = true;
        // The key is left out entirely in the missing case, since storing an empty string would
        // test something else.
        if (c.isChristmas)
            o.prefs = {{"isChristmas", *c.isChristmas}};
        GameHarness h(o);
        auto* music = h.scene().findIncludingInactive("BGMusic")->getComponent<MusicSelector>();
        if (c.seasonal) {
            // Any member of the seasonal list is accepted, because the test does not fix which of
            // them is picked first.
            EXPECT_NE(std::find(music->ChristmasMusics.begin(), music->ChristmasMusics.end(), music->currentTrack()),
                      music->ChristmasMusics.end());
        } else {
            EXPECT_EQ(music->currentTrack(), music->NormalMusic);
        }
        EXPECT_GT(MusicSelector::trackSeconds(music->currentTrack()), 5.f) << "the synthesised track is there";
    }
}

// Every track the layout names is compressed audio that SDL_mixer plays, and the length the
// playlist reads from the file is the length SDL_mixer decodes.
TEST(Music, EveryTrackDecodesAsLongAsItsHeaderSays)
{
    GameHarness h;
    auto* music = h.scene().findIncludingInactive("BGMusic")->getComponent<MusicSelector>();
    std::vector<std::string> tracks = music->ChristmasMusics;
    tracks.push_back(music->NormalMusic);
    // Three seasonal tracks and the normal one make four. The check also keeps the loop below from
    // passing without having tested anything.
    ASSERT_EQ(tracks.size(), 4u);
    // SDL picks its audio driver when the subsystem starts, so the hint has to be set before that
    // call. The dummy driver lets the test run on a machine without a sound device, and the hint
    // is reset straight afterwards so that later starts are not affected.
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    Mix_Init(MIX_INIT_OGG);
    ASSERT_EQ(Mix_OpenAudio(22050, MIX_DEFAULT_FORMAT, 1, 1024), 0) << Mix_GetError();
    for (const std::string& track : tracks) {
        SCOPED_TRACE(track);
        std::ifstream in(Services::get().resourceDir / track, std::ios::binary);
        // The buffer starts as zeros, so a missing or too short file fails the comparison below
        // and never reads uninitialised bytes. "OggS" is the mark that opens every Ogg page.
        char magic[4] = {};
        in.read(magic, 4);
        EXPECT_EQ(std::string(magic, 4), "OggS");
        Mix_Music* decoded = Mix_LoadMUS((Services::get().resourceDir / track).c_str());
        ASSERT_NE(decoded, nullptr) << Mix_GetError();
        EXPECT_EQ(Mix_GetMusicType(decoded), MUS_OGG);
        // SDL_mixer returns a negative duration on error, so the lower bound of 5 s also catches a
        // length that could not be determined. The two lengths may then differ by at most a
        // hundredth of a second.
        const double seconds = Mix_MusicDuration(decoded);
        EXPECT_GT(seconds, 5);
        EXPECT_NEAR(MusicSelector::trackSeconds(track), seconds, 0.01);
        // The music is released while the mixer is still open. The calls after the loop then undo
        // the setup in reverse: device, decoders, SDL subsystem.
        Mix_FreeMusic(decoded);
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

TEST(Music, ANewTrackStartsWhenOneEnds)
{
    HarnessOptions o;
    o.prefs = {{"isChristmas", std::string("True")}};
    GameHarness h(o);
    auto* music = h.scene().findIncludingInactive("BGMusic")->getComponent<MusicSelector>();
    // The first track is already playing at this point. Running 0.1 s past its length must add
    // exactly one start: none would mean silence after the first track, two would mean a double
    // start.
    size_t started = h.audio().musicStarts.size();
    float length = MusicSelector::trackSeconds(music->currentTrack());
    h.seconds(length + 0.1f);
    EXPECT_EQ(h.audio().musicStarts.size(), started + 1);
}

TEST(Decorations, PropsAreSquaresOf50To79AndRemoveThemselves)
{
    GameHarness h;
    GameObject* props = h.scene().findIncludingInactive("MenuProps");
    auto* generator = props->getComponent<PropsGenerator>();
    // Forty props are made so that the size range is sampled many times and not judged by one
    // value.
    for (int i = 0; i < 40; ++i)
        generator->makeProp();
    for (auto& prop : props->children()) {
        Vec2 size = prop->rect().sizeDelta;
        // Children whose name begins with PropAnchor are not props and follow no size rule. rfind
        // with position 0 matches only at the start of the name.
        if (prop->name().rfind("PropAnchor", 0) == 0)
            continue;
        EXPECT_EQ(size.x, size.y);
        EXPECT_GE(size.x, 50);
        EXPECT_LE(size.x, 79);
    }
    // The count still includes the anchors, so the test asks for fewer children after 7.2 s and
    // not for zero.
    size_t before = props->childCount();
    h.seconds(7.2f);
    EXPECT_LT(props->childCount(), before) << "AutoDestroy removes the props";
}

TEST(Coins, AddAndDeductRefreshEveryLabel)
{
    HarnessOptions o;
    o.prefs = {{"FT", 5}, {"TotalCoins", 7}};
    GameHarness h(o);
    GameManager* gm = GameManager::Instance;
    gm->AddCoins(0);
    EXPECT_EQ(h.prefs().getInt("TotalCoins"), 7);
    // 7 - 10 gives -3: a deduction may take the balance below zero, and both the stored value and
    // the labels must show the negative number.
    gm->DeductCoins(10);
    EXPECT_EQ(h.prefs().getInt("TotalCoins"), -3);
    for (const char* label : {"CoinTextMain", "CoinTextGP", "CoinsTextMain"}) {
        GameObject* o2 = h.scene().findIncludingInactive(label);
        ASSERT_NE(o2, nullptr) << label;
        EXPECT_EQ(o2->text()->text(), "-3") << label;
    }
}

TEST(Coins, TheBalanceSaturatesAtTheEndsOfItsRange)
{
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    // Rows cover both ends of the range and sums that just fit. 0 minus kMin would be 2147483648,
    // one more than an int can hold, so the result stays at kMax. -3 plus kMax is kMax - 3, which
    // fits and must come out exact, as must kMax - 25. A plain int sum would overflow in the first
    // five rows, which is undefined behaviour in C++.
    const struct {
        int stored;
        bool add;
        int coins;
        int expected;
    } cases[] = {
        {kMax - 5, true, 500, kMax},  {kMax, true, 1, kMax},      {kMin + 5, false, 25, kMin},
        {kMin, false, kMax, kMin},    {0, false, kMin, kMax},     {-3, true, kMax, kMax - 3},
        {kMax, false, 25, kMax - 25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + (c.add ? " + " : " - ") + std::to_string(c.coins));
        HarnessOptions o;
        o.prefs = {{"FT", 5}, {"TotalCoins", c.stored}};
        GameHarness h(o);
        if (c.add)
            GameManager::Instance->AddCoins(c.coins);
        else
            GameManager::Instance->DeductCoins(c.coins);
        EXPECT_EQ(h.prefs().getInt("TotalCoins"), c.expected);
        // The label is checked as well as the store, since a label computed apart from the
        // saturated balance could show a different number.
        EXPECT_EQ(h.scene().findIncludingInactive("CoinTextMain")->text()->text(), std::to_string(c.expected));
    }
}

TEST(Coins, MoreCoinsPopupVideoPays20)
{
    GameHarness h;
    h.tap("btnMoreCoins");
    ASSERT_TRUE(h.isShown("MoreCoinsPopup"));
    h.tap("btnAdMoreCoins");
    h.frames(2);
    // The test's name gives a payment of 20, so the expected 70 rests on a fresh store that holds
    // 50 coins. A change to the starting balance changes this number too.
    EXPECT_EQ(h.prefs().getInt("TotalCoins"), 70);
    EXPECT_FALSE(h.isShown("MoreCoinsPopup"));
}

TEST(Rating, PromptsOpenOnTheirCountsUntilRated)
{
    GameHarness h;
    GameManager* gm = GameManager::Instance;
    // The three prompts are asked in each round, and one press closes the panel whichever of them
    // opened it. The first opens on every completion, so the panel check alone cannot tell whether
    // the other two also came due.
    for (int completion = 1; completion <= 10; ++completion) {
        gm->ShowRateWithCounter1();
        gm->ShowRateWithCounter3();
        gm->ShowRateWithCounter10();
        EXPECT_TRUE(h.isShown("RatePanel")) << completion;
        gm->btnRatePanel();
        EXPECT_FALSE(h.isShown("RatePanel"));
    }
    // Ten rounds leave both counters at 10, so they keep running and are not reset when their
    // prompt comes due.
    EXPECT_EQ(h.prefs().getInt("RateCounter3"), 10);
    EXPECT_EQ(h.prefs().getInt("RateCounter10"), 10);
    gm->ShowRateOnDailyChallenge();
    EXPECT_TRUE(h.isShown("RatePanel"));
    gm->btnRatePanel();
    gm->ShowRateOnDailyChallenge();
    EXPECT_FALSE(h.isShown("RatePanel")) << "only the first daily completion of a run";

    // btnRatePanel toggles: in the loop it closed the open panel, and here, with the panel closed,
    // it opens it so that btnRate can be tapped.
    gm->btnRatePanel();
    h.tap("btnRate");
    EXPECT_EQ(h.prefs().getInt("isRated"), 5);
    EXPECT_FALSE(h.isShown("RatePanel"));
    EXPECT_EQ(h.system().lastUrl(), Settings::get().storeUrlAndroid);
    // The counter stood at 10 after the loop. Once a rating is stored, this call must neither open
    // the panel nor raise the counter to 11.
    gm->ShowRateWithCounter1();
    EXPECT_FALSE(h.isShown("RatePanel"));
    EXPECT_EQ(h.prefs().getInt("RateCounter1"), 10) << "rated: the counters stop";
}

TEST(StoreLinks, MoreGamesOpensTheDevelopersPage)
{
    GameHarness h;
    h.tap("btnSettingsMain");
    h.tap("btnMoreGames");
    EXPECT_EQ(h.system().lastUrl(), Settings::get().developerUrlAndroid);
}

} // namespace
} // namespace spotdiff::test
