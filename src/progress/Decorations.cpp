/*
 * Gives menu objects behaviour that starts when they are awakened or enabled. PropsGenerator and
 * AutoRotate then work frame by frame, scaled by the scene's delta time, while the others act once
 * and keep a flag that turns later enablings into nothing. PropsGenerator and AnimSpeed share
 * scaleAnimation() to change the pace of an object's clips.
 */
#include "progress/Decorations.h"

#include "platform/Animator.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Layout.h"
#include "platform/Log.h"
#include "platform/Picture.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "progress/EventsDownloader.h"

#include <nlohmann/json.hpp>

namespace spotdiff {

namespace {

// An animation played faster or slower: cycles get shorter or longer, a spin turns faster or slower.
void scaleAnimation(GameObject& object, float factor)
{
    auto* animator = object.getComponent<Animator>();
    // A factor of 0 would divide by zero below, and a negative one would give a negative period.
    if (!animator || factor <= 0)
        return;
    for (auto& [name, clip] : animator->clips) {
        (void)name;
        // With factor 0.5 a spin of 90 becomes 45, and a period of 2 becomes 4; both run at half
        // speed. The clips are changed in place, so a second call multiplies on top of the first.
        if (clip.kind == ClipKind::Spin)
            clip.amount *= factor;
        else
            clip.period /= factor;
    }
}

} // namespace

// ---- PropsGenerator ----

void PropsGenerator::configure(const nlohmann::json& fields)
{
    if (fields.contains("propSprites"))
        propSprites = fields["propSprites"].get<std::vector<std::string>>();
}

void PropsGenerator::declareFields(FieldBinder& binder)
{
    binder.prefab("PropPrefab", PropPrefab);
    binder.objects("PropsPos", PropsPos);
}

float PropsGenerator::randomTime() { return std::uniform_real_distribution<float>(0.2f, 1.0f)(m_random); }

void PropsGenerator::onEnable()
{
    if (!m_started) {
        m_started = true;
        // A scripted (headless) run draws the same props every time, so its screenshots compare.
        if (Services::get().headless)
            m_random.seed(1);
        // Drawn after the seeding, so that the first wait of a headless run repeats too.
        _propGentime = randomTime();
    }
    setProcess(true);
}

void PropsGenerator::update()
{
    _propGentime -= scene().deltaTime();
    // At most one prop is made in a frame, however long the frame took; the time overshot is
    // dropped when the next wait is drawn.
    if (_propGentime > 0)
        return;
    makeProp();
    _propGentime = randomTime();
}

void PropsGenerator::makeProp()
{
    Layout* layout = Layout::current();
    if (!layout || !PropPrefab || PropsPos.empty())
        return;
    GameObject& prop = layout->instantiate(*PropPrefab, gameObject());
    prop.setLocalScale(1);
    // The draws below share one generator, so adding or reordering any of them changes the props
    // of a headless run.
    GameObject* anchor = PropsPos[std::uniform_int_distribution<size_t>(0, PropsPos.size() - 1)(m_random)];
    // The template's animation took its resting place when it was made: place the prop while it is
    // off, so that the animation starts again from the new place.
    prop.setActive(false);
    prop.setLocalPosition(anchor->localPosition());
    prop.setActive(true);
    float side = static_cast<float>(std::uniform_int_distribution<int>(50, 79)(m_random));
    prop.rect().sizeDelta = {side, side};
    if (!propSprites.empty() && prop.image()) {
        const std::string& look = propSprites[std::uniform_int_distribution<size_t>(0, propSprites.size() - 1)(m_random)];
        // A look starting with "@" names a palette colour: "@gold" looks up "gold". Anything else
        // is a picture path below the resource folder. An unknown colour or a picture that fails
        // to load leaves the template's look.
        if (!look.empty() && look[0] == '@') {
            if (auto c = layout->paletteColor(look.substr(1)))
                prop.image()->color = *c;
        } else if (Services::get().render) {
            auto loaded = Services::get().render->loadPicture(Services::get().resourceDir / look);
            if (loaded.ok())
                prop.image()->setPicture(std::make_shared<Picture>(Services::get().render, loaded.value(), look));
        }
    }
    scaleAnimation(prop, std::uniform_real_distribution<float>(0.2f, 0.7f)(m_random));
    ++m_made;
}

// ---- AutoRotate ----

void AutoRotate::configure(const nlohmann::json& fields)
{
    // Only an array of exactly three entries is taken; otherwise the speeds keep their values.
    if (fields.contains("speed") && fields["speed"].is_array() && fields["speed"].size() == 3) {
        speedXY = {fields["speed"][0].get<float>(), fields["speed"][1].get<float>()};
        speedZ = fields["speed"][2].get<float>();
    }
}

// At a speedZ of 90, a frame of 0.02 s adds 1.8 degrees, so the turning speed does not depend on
// the frame rate.
void AutoRotate::update() { gameObject().rect().rotation += speedZ * scene().deltaTime(); }

// ---- AutoDestroy ----

AutoDestroy::AutoDestroy()
{
    // Bound in the constructor, so the name is known before onEnable() schedules it.
    bindAction("destroySelf", [this] { gameObject().destroy(); });
}

void AutoDestroy::configure(const nlohmann::json& fields) { time = fields.value("time", time); }

void AutoDestroy::onEnable()
{
    if (m_scheduled)
        return;
    m_scheduled = true;
    invoke("destroySelf", time);
}

// ---- AnimSpeed ----

void AnimSpeed::configure(const nlohmann::json& fields) { speed = fields.value("speed", speed); }

void AnimSpeed::onEnable()
{
    if (m_applied)
        return;
    m_applied = true;
    scaleAnimation(gameObject(), speed);
}

// ---- tmpChristmasEvent ----

void tmpChristmasEvent::configure(const nlohmann::json& fields) { EventJson = fields.value("EventJson", EventJson); }

void tmpChristmasEvent::onEnable()
{
    if (m_done)
        return;
    m_done = true;
    if (Services::get().offline)
        return;
    if (EventsDownloader::Instance)
        EventsDownloader::Instance->readAtStartUp(EventJson);
}

} // namespace spotdiff
