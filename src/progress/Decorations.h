#pragma once
// Small behaviours of the menu decorations: floating props, turning, self-removal and the
// playback speed of an object's animation.
#include "platform/Component.h"
#include "platform/Geometry.h"

#include <random>
#include <string>
#include <vector>

namespace spotdiff {

class GameObject;
struct Template;

// Makes a prop from its template every 0.2 to 1 s at one of its anchors: a square of 50 to 79
// units with a random look from the list, its animation at 0.2 to 0.7 of normal speed.
class PropsGenerator : public Component {
public:
    void configure(const nlohmann::json& fields) override;
    void declareFields(FieldBinder& binder) override;
    void onEnable() override;
    void update() override;
    void makeProp();

    float _propGentime = 0;
    const Template* PropPrefab = nullptr;
    std::vector<GameObject*> PropsPos;
    // The looks of the props: palette colours (the layout draws props as shapes) or pictures.
    std::vector<std::string> propSprites;
    int propsMade() const { return m_made; }

private:
    float randomTime();
    std::mt19937 m_random {std::random_device {}()};
    bool m_started = false;
    int m_made = 0;
};

class AutoRotate : public Component {
public:
    void configure(const nlohmann::json& fields) override;
    void awake() override { setProcess(true); }
    void update() override;
    Vec2 speedXY;      // turning about x and y has no effect on a flat screen
    float speedZ = 0;  // degrees per second
};

class AutoDestroy : public Component {
public:
    AutoDestroy();
    void configure(const nlohmann::json& fields) override;
    void onEnable() override;
    float time = 1;

private:
    bool m_scheduled = false;
};

// Speeds the object's animation up or down by a factor, once, when it is first enabled.
class AnimSpeed : public Component {
public:
    void configure(const nlohmann::json& fields) override;
    void onEnable() override;
    float speed = 1;

private:
    bool m_applied = false;
};

// The built-in seasonal event description, handed to the event reader once, when the network is up.
class tmpChristmasEvent : public Component {
public:
    void configure(const nlohmann::json& fields) override;
    void onEnable() override;
    std::string EventJson;

private:
    bool m_done = false;
};

} // namespace spotdiff
