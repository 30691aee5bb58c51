#include "play/SelectDifference.h"

#include "platform/CanvasGroup.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Layout.h"
#include "platform/PreferenceStore.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "platform/Slider.h"
#include "platform/Text.h"
#include "play/Dragable.h"
#include "play/ParticlesGen.h"
#include "play/SoundManager.h"
#include "progress/GameManager.h"
#include "progress/LevelUnlockChecker.h"
#include "services/AdsManager.h"

#include <optional>

namespace spotdiff {

namespace {

void setAlpha(GameObject* o, float alpha)
{
    if (o && o->group())
        o->group()->alpha = alpha;
}

float alphaOf(const GameObject& o) { return o.group() ? o.group()->alpha : 1.f; }

// The index-th child that is not on its way out (a reset and a new set-up can share a frame).
GameObject* liveChild(GameObject* parent, int index)
{
    if (!parent)
        return nullptr;
    for (auto& c : parent->children())
        if (!c->destroyed() && index-- == 0)
            return c.get();
    return nullptr;
}

void setText(GameObject* o, const std::string& text)
{
    if (o && o->text())
        o->text()->setText(text);
}

PreferenceStore* prefs() { return Services::get().prefs; }
int readInt(const std::string& key) { return prefs() ? prefs()->getInt(key) : 0; }
void writeInt(const std::string& key, int value)
{
    if (prefs())
        (void)prefs()->setInt(key, value);
}

} // namespace

SelectDifference::SelectDifference()
{
    bindAction("btnDifference", [this] { btnDifference(); });
    bindAction("levelComplete", [this] { levelComplete(); });
}

void SelectDifference::btnDifference()
{
    GameManager* gm = GameManager::Instance;
    GameObject& marker = gameObject();
    if (!gm || alphaOf(marker) >= 1)
        return;
    if (SoundManager* s = gm->sounds())
        SoundManager::play(s->Right);
    gm->LightVibration();

    setAlpha(&marker, 1);
    for (GameObject* content : {gm->Picture1Content, gm->Picture2Content})
        if (content)
            setAlpha(content->findChild(marker.name()), 1);

    Scene& sc = scene();
    if (gm->isTutorial) {
        auto hands = sc.findAllWithTag("HandAnim");
        if (!hands.empty()) {
            bool pinchHands = hands.front()->name() == "HandZoom";
            for (GameObject* h : hands)
                h->destroy();
            if (!pinchHands) {
                gm->resetZoom();
                if (gm->_dragable && !gm->_dragable->tut)
                    gm->GenHandZoomAnim();
            }
        }
    }

    if (GameObject* icon = liveChild(gm->DiffIconParent, gm->FoundDiffCount))
        if (GameObject* active = icon->findChild("Active"))
            active->setActive(true);
    gm->FoundDiffCount += 1;
    setText(gm->DiffCountText, std::to_string(gm->FoundDiffCount) + "/" + std::to_string(gm->DiffCount));

    Layout* layout = Layout::current();
    GameObject& canvas = sc.root();
    if (layout && gm->DiffEffect) {
        GameObject& comet = layout->instantiate(*gm->DiffEffect, canvas);
        if (auto* gen = comet.getComponent<ParticlesGen>())
            gen->complete = false;
        comet.setWorldPosition(marker.worldPosition());
    }

    for (GameObject* h : sc.findAllWithTag("HintAnim"))
        h->destroy();
    if (gm->HintPanel)
        gm->HintPanel->setActive(false);

    if (gm->FoundDiffCount < gm->DiffCount)
        return;
    gm->resetZoom();
    for (GameObject* m : sc.findAllWithTag("DiffButton")) {
        if (GameObject* glow = m->findChild("Glow"))
            glow->setActive(true);
        if (layout && gm->CoinsParticlesPrefab) {
            GameObject& coins = layout->instantiate(*gm->CoinsParticlesPrefab, canvas);
            coins.setWorldPosition(m->worldPosition());
            coins.setLocalScale(1);
        }
    }
    invoke("levelComplete", 0.3f);
}

void SelectDifference::levelComplete()
{
    GameManager* gm = GameManager::Instance;
    if (!gm)
        return;
    Scene& sc = scene();
    if (SoundManager* s = gm->sounds())
        SoundManager::play(s->LevelComplete);
    gm->HardVibration();
    // FIXME: the promotion picture (ShowFakeAd) waits for the ads work.
    for (GameObject* h : sc.findAllWithTag("HandAnim"))
        h->destroy();

    auto showPanel = [gm](GameObject* panel) {
        if (panel)
            panel->setActive(true);
        if (gm->TopNotch && gm->TopNotch->image())
            gm->TopNotch->image()->color = gm->TopLevelFinishColor;
    };
    AdsManager* ads = AdsManager::Instance;
    const std::string& type = gm->leveltype;
    // The completion's records (marks, counters, coins) go to the store together: a kill keeps all or none.
    std::optional<PreferenceStore::Transaction> completion;
    if (prefs())
        completion.emplace(*prefs());
    if (gm->isTutorial) {
        showPanel(gm->LevelCompletePanelDailyChallenge);
    } else if (type == "Internal" || type == "Server") {
        int n = readInt("CurrentLevel");
        gm->LogEvent("complete", (gm->isDifficultLevel(n) ? "DifficultLevel_" : "Level_") + std::to_string(n) + "_Completed");
        showPanel(gm->LevelCompletePanel);
        gm->ShowRateWithCounter1();
        gm->ShowRateWithCounter3();
        gm->ShowRateWithCounter10();
        writeInt("LevelCompleted_" + std::to_string(n), 5);
        writeInt("CurrentLevel", n + 1);
        checkCompletedLevels();
    } else if (type == "DailyChallenge") {
        gm->ShowRateOnDailyChallenge();
        if (!(gm->RatePanel && gm->RatePanel->isShown()) && ads)
            ads->showInterstitalOnCompleteDC();
        const std::string& day = gm->currentDailyChallengeDate;
        gm->LogEvent("complete", "dChl_" + day + "_Completed");
        showPanel(gm->LevelCompletePanelDailyChallenge);
        if (readInt("Completed_" + day) == 0) {
            writeInt(gm->currentMonthYear, readInt(gm->currentMonthYear) + 1);
            writeInt("Completed_" + day, 5);
        }
        // FIXME: the calendar pages' checkLevelCompleted() waits for the calendar work.
    } else if (type == "Event") {
        gm->LogEvent("complete", "Event_" + gm->currentEventName + "_Completed");
        showPanel(gm->LevelCompletePanelDailyChallenge);
        int counter = readInt("EventAdCounter") + 1;
        writeInt("EventAdCounter", counter);
        if (counter > 2) {
            if (ads)
                ads->ShowInterstitalForEvent(2);
            writeInt("EventAdCounter", 0);
        }
        writeInt("Completed_" + gm->currentEventName, 5);
        // FIXME: the event chapter views' CheckLocks() waits for the events work.
    }

    gm->AddCoins(10);
    completion.reset();
    if (!(gm->RatePanel && gm->RatePanel->isShown()) && type != "DailyChallenge" && ads)
        ads->showInterstitalOnComplete();
    for (GameObject* p : sc.findAllWithTag("ParticleGenerator"))
        p->destroy();
}

void SelectDifference::checkCompletedLevels()
{
    GameManager* gm = GameManager::Instance;
    if (!gm)
        return;
    gm->UpdateLevelData(false); // every chapter grid recounts its completed levels
    int next = readInt("CurrentLevel");
    Scene* sc = Scene::current();
    GameObject* button = sc ? sc->findIncludingInactive("btnLevel" + std::to_string(next)) : nullptr;
    auto* grid = button ? button->getComponentInParent<LevelUnlockChecker>() : nullptr;
    if (!grid)
        return; // no chapter holds that level: the panel keeps what it showed
    int c = grid->completedLevels == 0 ? 1 : grid->completedLevels;
    setText(gm->FillCounterTextLC, std::to_string(c) + " of 20");
    if (gm->LevelCompleteCounterSlider)
        if (auto* slider = gm->LevelCompleteCounterSlider->getComponent<Slider>())
            slider->setValue(static_cast<float>(c));
}

} // namespace spotdiff
