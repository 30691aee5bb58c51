/*
 * Carries one level from its pictures to its completion. showLevelPictures() puts up the pictures,
 * and loadLevel() turns the positions record held by DownloadFile into markers, hearts, icons and
 * a caption, then schedules StartPlaying(). Each find goes through recordFind(), whose answer
 * tells the caller when levelComplete() is due. ResetGameplay() clears the objects, the counters
 * and the record, so it belongs before the next record is read. The lives, hints and zoom parts
 * work on this same object, and the host is told when the level is shown, completed or reset.
 */
#include "play/LevelInPlay.h"

#include "core/GameScreens.h"
#include "core/Vibration.h"
#include "core/ObjectOps.h"
#include "core/Prefs.h"
#include "core/ProgressKeys.h"
#include "platform/Component.h"
#include "platform/Image.h"
#include "platform/Layout.h"
#include "platform/Log.h"
#include "platform/Picture.h"
#include "platform/Scene.h"
#include "platform/SceneRenderer.h"
#include "platform/Services.h"
#include "platform/ZoomView.h"
#include "play/DownloadFile.h"
#include "play/Dragable.h"
#include "play/InternalLevels.h"
#include "play/LevelHost.h"
#include "play/ParticlesGen.h"
#include "play/SoundManager.h"
#include "services/AdsManager.h"

#include <cmath>
#include <cstdio>

namespace spotdiff {

namespace {

// Behind current(), not owning: the level constructed or awakened last holds it.
LevelInPlay* g_current = nullptr;

} // namespace

LevelInPlay::LevelInPlay(Component& owner, GameScreens& screens, Vibration& vibration, LevelHost& host)
    : lives(*this), hints(*this), zoom(*this), m_owner(owner), m_screens(screens), m_vibration(vibration), m_host(host)
{
    g_current = this;
}

LevelInPlay::~LevelInPlay()
{
    // Cleared only while it still points here, so destroying an older level cannot unregister a
    // newer one.
    if (g_current == this)
        g_current = nullptr;
}

LevelInPlay* LevelInPlay::current() { return g_current; }

void LevelInPlay::awake()
{
    g_current = this;
    GameScreens& s = m_screens;
    _downloader = DownloadFile::Instance;
    if (!_downloader)
        logError("the game screen has no DownloadFile: levels cannot be read");
    _dragable = s.Picture1Content ? s.Picture1Content->getComponent<Dragable>() : nullptr;
    if (s.Picture1)
        if (auto* z = s.Picture1->getComponent<ZoomView>())
            z->onMoved.push_back([this] { zoom.MovePicture2(); });
    // The lambdas capture this and read isTutorial and leveltype when called, so the ads manager
    // sees the state of the level then open, not the state at awake(). They are valid only as long
    // as this object lives.
    if (AdsManager* ads = AdsManager::Instance) {
        ads->setGrant(AdsManager::RewardType::MoreLiveGP, [this] { lives.giveExtraLive(); });
        ads->setGrant(AdsManager::RewardType::MoreTimeGP, [this] { lives.giveExtraTime(); });
        ads->setGrant(AdsManager::RewardType::Hint, [this] { hints.giveHints(); });
        ads->setScreens(&m_screens);
        ads->setPlayState([this] { return isTutorial; }, [this] { return leveltype == "DailyChallenge"; });
    }
}

void LevelInPlay::update()
{
    hints.developerKey();
    zoom.updateLabels();
    hints.followRings();
    lives.update();
}

SoundManager* LevelInPlay::sounds() const
{
    return m_screens.soundManager ? m_screens.soundManager->getComponent<SoundManager>() : nullptr;
}

DownloadFile* LevelInPlay::positions() const { return _downloader.get(); }

GameObject& LevelInPlay::make(const Template& prefab, GameObject& parent, Vec2 localPosition)
{
    // A layout must be current, since the pointer is used unchecked; loadLevel() tests for one
    // before it lays its first marker.
    GameObject& o = Layout::current()->instantiate(prefab, parent);
    m_host.themeObject(o); // icons and hearts take the current theme
    o.setLocalPosition(localPosition);
    o.setLocalScale(1);
    return o;
}

void LevelInPlay::removeTagged(const char* tag)
{
    for (GameObject* o : m_owner.scene().findAllWithTag(tag))
        o->destroy();
}

// =============================================================================================
// Set-up and reset
// =============================================================================================

Status LevelInPlay::showLevelPictures(const std::filesystem::path& picture, const std::filesystem::path& differences)
{
    // Tested before the old pictures are let go, so without a renderer the screen keeps what it
    // was showing.
    RenderBackend* render = Services::get().render;
    if (!render)
        return Status::failure("no renderer to show pictures with");
    GameScreens& s = m_screens;
    // NOTE: no frame is drawn between letting the old pictures go and showing the new ones (both
    // happen in this step), so a reused texture never shows blank or half decoded. A level that
    // cannot be shown is refused and its screen left anyway.
    for (GameObject* o : {s.Picture1Content, s.Picture2Content, s.LCPictureContent1, s.LCPictureContent2, s.Picture2DiffImage})
        if (o && o->image())
            o->image()->setPicture(nullptr);
    // One decode each, side by side: the four pictures of a level share one texture.
    const std::filesystem::path files[2] = {picture, differences};
    auto loaded = render->loadPictures({picture, differences});
    // The code below indexes entries 0 and 1, so any other number of results is refused first.
    if (loaded.size() != 2)
        return Status::failure("the renderer loaded " + std::to_string(loaded.size()) + " of 2 pictures");
    PicturePtr shown[2]; // owning what did load, so that a failure releases it
    for (size_t i = 0; i < 2; ++i)
        if (loaded[i].ok())
            shown[i] = std::make_shared<Picture>(render, loaded[i].value(), files[i].stem().string());
    // Both files must have loaded before either is shown. If only the difference layer fails, the
    // picture is not put up alone: the objects stay empty, as their old pictures are already gone.
    for (const auto& result : loaded)
        if (!result.ok())
            return Status::failure(result.error());
    for (GameObject* o : {s.Picture1Content, s.Picture2Content, s.LCPictureContent1, s.LCPictureContent2})
        if (o && o->image())
            o->image()->setPicture(shown[0]);
    if (s.Picture2DiffImage && s.Picture2DiffImage->image())
        s.Picture2DiffImage->image()->setPicture(shown[1]);
    return Status::success();
}

Task LevelInPlay::prepareFirstOpen()
{
    co_await WaitSeconds {kPrepareAfterSeconds};
    RenderBackend* render = Services::get().render;
    if (!render)
        co_return;
    if (const InternalLevels* table = InternalLevels::Instance; table && !table->levels.empty())
        render->preparePictures({table->levels.front().ImageOrg, table->levels.front().ImageDifference});
    // Splits the work over two frames, so that the picture textures and the text rasterising do
    // not add up to one long frame.
    co_await NextFrame {};
    if (m_screens.GameplayPanel)
        SceneRenderer::prepareTexts(*m_screens.GameplayPanel, *render);
}

Status LevelInPlay::loadLevel(int levelNumber)
{
    GameScreens& s = m_screens;
    Layout* layout = Layout::current();
    DownloadFile* downloader = _downloader.get();
    // Everything the later steps use unchecked is tested here, before any object is made.
    if (!layout || !downloader || !s.DifferenceButton)
        return Status::failure("the game screen is not wired (layout, positions record or marker template missing)");
    const DownloadFile::LevelsList& record = downloader->ServerData;

    // Every position is read before the first marker is laid: a bad one refuses the whole level.
    std::vector<Vec2> positions;
    positions.reserve(record.levelsData.size());
    for (const DownloadFile::LevelsData& entry : record.levelsData) {
        auto x = DownloadFile::parseCoordinate(entry.x);
        auto y = DownloadFile::parseCoordinate(entry.y);
        if (!x.ok() || !y.ok())
            return Status::failure("a difference position " + (x.ok() ? y.error() : x.error()));
        positions.push_back({x.value(), y.value()});
    }
    // Cleared only once the record has proved readable; a refused level leaves the flag as it was.
    completed = false;

    // Four markers per difference: both play pictures, both completion pictures.
    for (Vec2 at : positions) {
        // The name is made from the coordinates, so the four markers of one difference share it
        // and recordFind() can look up the twin on the other picture. Two differences whose
        // coordinates format alike could not be told apart.
        std::string name = DownloadFile::formatCoordinate(at.x) + "_" + DownloadFile::formatCoordinate(at.y);
        GameObject* onPicture[2] = {nullptr, nullptr};
        int index = 0;
        for (GameObject* parent : {s.Picture1Content, s.Picture2Content, s.LCPictureContent1, s.LCPictureContent2}) {
            if (parent) {
                GameObject& marker = make(*s.DifferenceButton, *parent, at);
                marker.setName(name);
                // Indices 0 and 1 are the play pictures, whose markers keep the template's alpha
                // until found; 2 and 3 are the completion pictures, which show every difference at
                // once. The index advances past a missing picture too, so that it keeps this
                // meaning.
                if (index >= 2)
                    setAlpha(&marker, 1);
                else
                    onPicture[index] = &marker;
            }
            ++index;
        }
        // handCounter is the number of differences that still get guiding hands. With 1 and three
        // positions, the first difference gets a hand on each play picture, the counter drops to 0
        // and the other two get none.
        if (isTutorial && handCounter > 0 && s.HandClickAnim) {
            for (GameObject* marker : onPicture)
                if (marker)
                    make(*s.HandClickAnim, *marker->parent(), marker->localPosition());
            --handCounter;
        }
    }
    // Counter, hearts, icons.
    DiffCount = static_cast<int>(record.levelsData.size());
    LivesCount = livesAtStart();
    if (s.HeartsParent && s.HeartsPrefab) {
        for (int i = 0; i < LivesCount; ++i)
            make(*s.HeartsPrefab, *s.HeartsParent, {});
        layOutHearts();
    }
    setLabel(s.DiffCountText, std::to_string(FoundDiffCount) + "/" + std::to_string(DiffCount));
    genDiffIcons();
    for (GameObject* heart : liveChildren(s.HeartsParent))
        heart->setActive(true);
    // Caption.
    if (leveltype == "Internal")
        setLabel(s.LevelNumberTextGP, "Level " + std::to_string(levelNumber + 1));
    else if (leveltype == "Server")
        setLabel(s.LevelNumberTextGP, "Level " + std::to_string(levelNumber));
    else if (leveltype == "DailyChallenge")
        setLabel(s.LevelNumberTextGP, "Daily Challenge");
    else if (leveltype == "Event")
        setLabel(s.LevelNumberTextGP, currentEventTitle);
    selectedlevel = levelNumber;
    // Lives or clock.
    if (record.istimer) {
        setLabel(s.RemainingTimeText, timeWithFormat(record.time));
        _timer = record.time;
        setShown(s.Lives, false);
        setShown(s.Timer, true);
    } else {
        setShown(s.Lives, true);
        setShown(s.Timer, false);
    }
    if (prefs::getInt(keys::kInterCounterResume) != 0) // (each write is a synced commit)
        prefs::setInt(keys::kInterCounterResume, 0);
    // From the menus to the game screen.
    m_host.levelShown();
    if (s.TopNotch && s.TopNotch->image())
        s.TopNotch->image()->color = s.TopNotchPlayColor;
    // The tutorial starts with a free hint.
    if (isTutorial) {
        hints.btnHint();
        setShown(s.HintCounterBG, false);
    } else {
        setShown(s.HintCounterBG, true);
    }
    // Runs by name on the owner, so the owner must know this action. Until it fires, startPlaying
    // keeps the false that ResetGameplay() gave it.
    m_owner.invoke("StartPlaying", 1.5f);
    return Status::success();
}

void LevelInPlay::ResetGameplay()
{
    GameScreens& s = m_screens;
    Scene& sc = m_owner.scene();
    std::vector<GameObject*> doomed;
    for (const char* tag : {"HintAnim", "DiffButton", "WrongImg"})
        for (GameObject* o : sc.findAllWithTag(tag))
            doomed.push_back(o);
    // The completion pictures keep theirs, and with it the shared texture, until the next
    // showLevelPictures() lets them go.
    for (GameObject* o : {s.Picture1Content, s.Picture2Content, s.Picture2DiffImage})
        if (o && o->image())
            o->image()->setPicture(nullptr);
    for (GameObject* o : {s.Picture1Content, s.Picture2Content})
        if (o)
            o->setLocalScale(1);
    if (s.TopNotch && s.TopNotch->image())
        s.TopNotch->image()->color = s.TopNotchColor;
    setLabel(s.LevelNumberTextGP, "");
    startPlaying = false;
    completed = false;
    // A miss still waiting out its double-tap window must not be charged to the next level.
    lives.dropPendingTap();
    if (s.HeartsParent)
        s.HeartsParent->destroyChildren();
    for (GameObject* o : doomed)
        o->destroy();
    removeTagged("HandAnim");
    // Read again from the preferences, so a changed setting applies from the next level.
    // RemainingLives counts lost lives upwards, which is why it returns to zero while LivesCount
    // returns to the full number.
    LivesCount = livesAtStart();
    DiffCount = FoundDiffCount = RemainingLives = 0;
    _timer = 0;
    for (GameObject* o : {s.DiffIconParent, s.LCPictureContent1, s.LCPictureContent2})
        if (o)
            o->destroyChildren();
    // Empties the shared record, so the next level's positions have to be read after this call and
    // before loadLevel().
    if (DownloadFile* d = _downloader.get())
        d->ServerData = {};
    zoom.resetZoom();
    for (GameObject* o : {s.Picture1Content, s.Picture2Content})
        if (o)
            o->setLocalPosition({});
    setShown(s.HintCounterBG, true);
    for (GameObject* o : {s.SettingsPanel, s.HintPanel, s.LevelCompletePanel, s.LevelCompletePanelDailyChallenge,
                          s.GameOverPanelLives, s.GameOverPanelTime})
        setShown(o, false);
    m_host.levelReset();
}

void LevelInPlay::leaveTutorial()
{
    // The two flags must fall together: recordFind() checks both when it decides on the tutorial's
    // next step.
    isTutorial = false;
    if (Dragable* d = _dragable.get())
        d->tut = false;
}

int LevelInPlay::livesAtStart()
{
    // For example, a stored 0 gives 3 lives, 7 gives 7, and 50 gives 20 with a logged error.
    int lives = prefs::getInt(keys::kNumberOfLives);
    if (lives < 1)
        return 3; // a stored value below one would leave no heart to lose
    if (lives > kMaxLives) {
        logError("\"Number_of_lives\" is " + std::to_string(lives) + ": a level starts with " + std::to_string(kMaxLives));
        return kMaxLives;
    }
    return lives;
}

void LevelInPlay::layOutHearts()
{
    // One row within the hearts' own area, whatever the count: 96 units apart at full size, closer
    // and smaller when more would not fit, so that no heart reaches the tip beside the row.
    GameObject* parent = m_screens.HeartsParent;
    const auto hearts = liveChildren(parent);
    // Also guards the division by the number of hearts below.
    if (hearts.empty())
        return;
    // In an area 480 wide, 3 hearts could take 160 each, so the pitch stays 96 and the scale 1; 10
    // hearts get 48 each and are drawn at half size.
    const float pitch = std::min(kHeartPitch, parent->size().x / static_cast<float>(hearts.size()));
    layOutRow(parent, pitch);
    for (GameObject* heart : hearts)
        heart->setLocalScale(std::min(1.f, pitch / kHeartPitch));
}

void LevelInPlay::layOutRow(GameObject* parent, float spacing)
{
    auto row = liveChildren(parent);
    // Centres the row on the parent's origin: three items 96 apart land at -96, 0 and 96, two at
    // -48 and 48. For an empty row the unsigned subtraction wraps, but the loop then places
    // nothing.
    float first = -spacing * static_cast<float>(row.size() - 1) / 2;
    for (size_t i = 0; i < row.size(); ++i)
        row[i]->setLocalPosition({first + spacing * static_cast<float>(i), 0});
}

void LevelInPlay::genDiffIcons()
{
    GameScreens& s = m_screens;
    if (!s.DiffIconParent || !s.DiffIconPrefab)
        return;
    // Old icons go first, so a repeated call replaces the row instead of lengthening it.
    s.DiffIconParent->destroyChildren();
    for (int i = 0; i < DiffCount; ++i)
        make(*s.DiffIconPrefab, *s.DiffIconParent, {});
    // The row fits the parent's width, at most 64 units apart.
    float width = s.DiffIconParent->size().x;
    // Five icons in a width of 300 stand 60 apart; in 400 they would get 80 and are held to 64. A
    // single icon sits at the centre whatever the spacing.
    layOutRow(s.DiffIconParent, DiffCount > 1 ? std::min(64.f, width / static_cast<float>(DiffCount)) : 0);
}

void LevelInPlay::StartPlaying()
{
    startPlaying = true;
    if (AdsManager::Instance)
        AdsManager::Instance->ShowBanner();
}

std::string LevelInPlay::timeWithFormat(float timer)
{
    // Both parts round down, so 125.9 gives "02:05". Minutes are not folded into hours: 3725 gives
    // "62:05". The time must not be negative, as -1 would read "-1:59".
    int minutes = static_cast<int>(std::floor(timer / 60));
    int seconds = static_cast<int>(std::floor(timer - static_cast<float>(minutes) * 60));
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d", minutes, seconds);
    return buffer;
}

void LevelInPlay::SetRect(GameObject* trs, float left, float top, float right, float bottom)
{
    // The corners are passed as left with bottom, then right with top, the second pair negated:
    // 10, 20, 30, 40 becomes {10, 40} and {-30, -20}.
    if (trs)
        trs->rect().setOffsets({left, bottom}, {-right, -top});
}

int LevelInPlay::getIndex(const std::vector<GameObject*>& list, const GameObject* item)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == item)
            return static_cast<int>(i);
    return -1;
}

// =============================================================================================
// Finds and completion
// =============================================================================================

LevelInPlay::Find LevelInPlay::recordFind(GameObject& marker)
{
    // The marker must not have been found before: nothing here checks, and a second call would
    // count it twice.
    GameScreens& s = m_screens;
    if (SoundManager* sm = sounds())
        SoundManager::play(sm->Right);
    m_vibration.LightVibration();

    setAlpha(&marker, 1);
    for (GameObject* content : {s.Picture1Content, s.Picture2Content})
        if (content)
            setAlpha(content->findChild(marker.name()), 1);

    Scene& sc = m_owner.scene();
    if (isTutorial) {
        auto hands = sc.findAllWithTag("HandAnim");
        // The first hand's name speaks for all of them. Clearing tapping hands leads on to the
        // zoom step, unless the Dragable's flag is set; clearing pinching hands leads to nothing
        // more. The old hands are destroyed before new ones are made, so the new ones are not
        // swept away.
        if (!hands.empty()) {
            bool pinchHands = hands.front()->name() == "HandZoom";
            for (GameObject* h : hands)
                h->destroy();
            if (!pinchHands) {
                zoom.resetZoom();
                if (Dragable* d = _dragable.get(); d && !d->tut)
                    hints.GenHandZoomAnim();
            }
        }
    }

    // Uses the count before it is raised as the index: the third find, with the count at 2, lights
    // icons[2]. Icons therefore light in row order, whichever difference was found.
    auto icons = liveChildren(s.DiffIconParent);
    if (FoundDiffCount >= 0 && static_cast<size_t>(FoundDiffCount) < icons.size())
        if (GameObject* active = icons[static_cast<size_t>(FoundDiffCount)]->findChild("Active"))
            active->setActive(true);
    FoundDiffCount += 1;
    setLabel(s.DiffCountText, std::to_string(FoundDiffCount) + "/" + std::to_string(DiffCount));

    Layout* layout = Layout::current();
    GameObject& canvas = sc.root();
    // Placed under the scene root at the marker's world position, so that the effect does not move
    // or scale with the zoomed picture.
    if (layout && s.DiffEffect) {
        GameObject& comet = layout->instantiate(*s.DiffEffect, canvas);
        if (auto* gen = comet.getComponent<ParticlesGen>())
            gen->complete = false;
        comet.setWorldPosition(marker.worldPosition());
    }

    removeTagged("HintAnim");
    setShown(s.HintPanel, false);

    if (FoundDiffCount < DiffCount)
        return Find::More;
    // Complete from this moment, not when the panel shows: a miss still waiting out its double-tap
    // window is dropped, and the clock stands still through the delay before the panel.
    completed = true;
    lives.dropPendingTap();
    // Must precede the loop below: the coins take the markers' world positions, which zooming and
    // panning shift.
    zoom.resetZoom();
    for (GameObject* m : sc.findAllWithTag("DiffButton")) {
        if (GameObject* glow = m->findChild("Glow"))
            glow->setActive(true);
        if (layout && s.CoinsParticlesPrefab) {
            GameObject& coins = layout->instantiate(*s.CoinsParticlesPrefab, canvas);
            coins.setWorldPosition(m->worldPosition());
            coins.setLocalScale(1);
        }
    }
    return Find::Last;
}

void LevelInPlay::levelComplete()
{
    if (SoundManager* sm = sounds())
        SoundManager::play(sm->LevelComplete);
    m_vibration.HardVibration();
    removeTagged("HandAnim");
    // The host gets the level before any reset, while its type, number and counts can still be
    // read.
    m_host.levelCompleted(*this);
    removeTagged("ParticleGenerator");
}

} // namespace spotdiff
