#pragma once
// Opens small positions records on the real game screen, the way the level openers do.
#include "platform/CanvasGroup.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "play/DownloadFile.h"
#include "progress/GameManager.h"
#include "support/GameHarness.h"

#include <gtest/gtest.h>

namespace spotdiff::test {

// Three differences, one of them at the position the capture key must write back unchanged.
inline const char* kThree =
    R"({"istimer":false,"time":0,"levelsData":[{"x":"-152.5","y":"230"},{"x":"300","y":"-200"},{"x":"-350","y":"-220"}]})";

// A returning player (past the first-run seeding), with these values in the store.
inline HarnessOptions player(std::map<std::string, std::variant<int, std::string>> prefs = {}, bool developer = false)
{
    prefs.emplace("FT", 5);
    prefs.emplace("FTS", 5);
    HarnessOptions o;
    o.prefs = std::move(prefs);
    o.developer = developer;
    return o;
}

inline GameManager& gm() { return *GameManager::Instance; }

// Reads the record and sets the level up as the opener of that type would; number is the level's
// number as the player sees it.
inline void openRecord(GameHarness& h, const std::string& json, const std::string& type = "Internal", int number = 5,
                       int framesAfter = 1)
{
    ASSERT_NE(GameManager::Instance, nullptr);
    gm().ResetGameplay();
    h.frames(1);
    ASSERT_TRUE(DownloadFile::Instance->readJsonFromFile(json));
    gm().leveltype = type;
    (void)h.prefs().setInt("CurrentLevel", number);
    ASSERT_TRUE(gm().loadLevel(type == "Internal" ? number - 1 : number));
    h.frames(framesAfter);
}

inline std::vector<GameObject*> tagged(GameHarness& h, const char* tag) { return h.scene().findAllWithTag(tag); }

inline std::vector<GameObject*> childrenNamed(GameObject* parent, const std::string& name)
{
    std::vector<GameObject*> out;
    for (auto& c : parent->children())
        if (!c->destroyed() && c->name() == name)
            out.push_back(c.get());
    return out;
}

inline float alpha(const GameObject* o) { return o && o->group() ? o->group()->alpha : 1.f; }

// A canvas point on a play picture, given in the content's local units.
inline Vec2 onPicture(GameObject* content, Vec2 local) { return content->localToWorld(local); }

inline int activeChildren(GameObject* parent, const char* child)
{
    int n = 0;
    for (auto& c : parent->children())
        if (!c->destroyed())
            if (GameObject* a = c->findChild(child); a && a->activeSelf())
                ++n;
    return n;
}

} // namespace spotdiff::test
