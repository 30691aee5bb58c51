#pragma once
// The level in play: its state, its set-up and reset, the finds and the completion. Wrong taps,
// lives and the clock, hints and the zoom are its parts, each in a class of its own. Owned by the
// game manager, which also answers the level's LevelHost; the markers and the play components
// reach it through current().
#include "platform/ComponentHandle.h"
#include "platform/Geometry.h"
#include "platform/GameObject.h"
#include "platform/Result.h"
#include "platform/Task.h"
#include "play/Hints.h"
#include "play/LivesAndClock.h"
#include "play/PictureZoom.h"

#include <filesystem>
#include <string>
#include <vector>

namespace spotdiff {

class Component;
class DownloadFile;
class Dragable;
class Vibration;
class LevelHost;
class SoundManager;
struct GameScreens;
struct Template;

class LevelInPlay {
public:
    // owner: the component whose named actions ("StartPlaying", "callHint") the delayed calls run.
    LevelInPlay(Component& owner, GameScreens& screens, Vibration& vibration, LevelHost& host);
    ~LevelInPlay();
    LevelInPlay(const LevelInPlay&) = delete;
    LevelInPlay& operator=(const LevelInPlay&) = delete;

    // The level in play of the running game; nullptr when no game manager is up.
    static LevelInPlay* current();

    // Finds the positions record and the tutorial's drag step, hooks the zoom, pays the rewards.
    void awake();
    // The per-frame step: developer hint key, zoom labels, the clock, waiting wrong taps.
    void update();

    // ---- Set-up and reset ----
    // Puts a level's picture on both play pictures and both level-complete pictures and its
    // difference layer over the second one, decoding each file once. For the level openers.
    // The pictures shown before are let go first, so that a level of their size decodes into their
    // textures rather than into new ones.
    [[nodiscard]] Status showLevelPictures(const std::filesystem::path& picture, const std::filesystem::path& differences);
    // Readies the first opening of a level, a little after start-up: textures of a level's pictures'
    // size made and kept by the renderer, and the game screen's texts rasterised with their fonts
    // opened, so that the frame that opens the first level does neither.
    Task prepareFirstOpen();
    // Builds the level of the positions record now read: markers, hearts, icons, caption, clock.
    // A record it cannot build is refused before anything is laid, and the screen is left as it was.
    [[nodiscard]] Status loadLevel(int level);
    // Removes everything a level put on the game screen and zeroes the play state.
    void ResetGameplay();
    void genDiffIcons();
    void StartPlaying();
    void leaveTutorial(); // ends the tutorial state (its flag and the zoom step's flag)

    // ---- Finds ----
    enum class Find { More, Last };
    // Marks the difference of an unfound marker on both pictures and counts it; Last when it was
    // the level's last difference (the marker then completes the level after its delay).
    Find recordFind(GameObject& marker);
    // Sound, haptics and the completion of the level's type (through the host).
    void levelComplete();

    // ---- Helpers ----
    static std::string timeWithFormat(float timer);
    static void SetRect(GameObject* trs, float left, float top, float right, float bottom);
    static int getIndex(const std::vector<GameObject*>& list, const GameObject* item);
    // Makes an object from a template under parent at a local position, at scale 1, in the theme.
    GameObject& make(const Template& prefab, GameObject& parent, Vec2 localPosition);
    void removeTagged(const char* tag);
    SoundManager* sounds() const; // the component on soundManager
    DownloadFile* positions() const; // the positions record of the level

    Component& owner() const { return m_owner; }
    GameScreens& screens() const { return m_screens; }
    Vibration& vibration() const { return m_vibration; }
    LevelHost& host() const { return m_host; }

    // ---- Play state ----
    std::string leveltype; // "Internal", "Server", "DailyChallenge" or "Event"
    int selectedlevel = 0;
    bool isTutorial = false;
    int handCounter = 0;
    bool restarted = false;
    std::string currentEventName;
    std::string currentEventTitle; // the title of the event whose level is open, for the caption
    int DiffCount = 0;
    int FoundDiffCount = 0;
    int LivesCount = 3;
    int RemainingLives = 0; // lives lost so far
    float _timer = 0;
    bool startPlaying = false;
    // The last difference is found: from then on no miss and no clock can fail the level.
    bool completed = false;
    Vec2 touchPos;
    // Keys of the daily challenge being played.
    std::string currentDailyChallengeDate;
    std::string currentMonthYear;
    ObjectHandle tmpButton1; // the tutorial's zoom-step target on the first picture
    ObjectHandle tmpButton2; // and its twin on the second
    ComponentHandle<Dragable> _dragable;
    ComponentHandle<DownloadFile> _downloader;

    // ---- Parts ----
    LivesAndClock lives;
    Hints hints;
    PictureZoom zoom;

    // Lives a level starts with: "Number_of_lives", 3 below one, at most kMaxLives.
    static int livesAtStart();
    static constexpr int kMaxLives = 20;

private:
    // Well inside the splash, which stays still for seconds: a long frame there is not seen.
    static constexpr float kPrepareAfterSeconds = 0.5f;
    static constexpr float kHeartPitch = 96; // units between the hearts' centres at full size
    void layOutHearts();
    void layOutRow(GameObject* parent, float spacing);
    Component& m_owner;
    GameScreens& m_screens;
    Vibration& m_vibration;
    LevelHost& m_host;
};

} // namespace spotdiff
