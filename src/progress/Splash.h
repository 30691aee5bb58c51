#pragma once
// The splash: covers the game screen (already built and live underneath) for five seconds at every
// launch, then hides itself.
#include "platform/Component.h"
#include "platform/Task.h"

namespace spotdiff {

class GameObject;

class Splash : public Component {
public:
    static constexpr float kCoverSeconds = 5;

    void declareFields(FieldBinder& binder) override;
    void onEnable() override;

    GameObject* SplashScene = nullptr;

private:
    void mySplash();
    Task gotogame();
    bool m_started = false;
};

} // namespace spotdiff
