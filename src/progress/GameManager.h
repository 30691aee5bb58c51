#pragma once
// The game screen's manager: the single instance every other part reaches for the screens, the
// player's progress and the messages.
#include "platform/Component.h"

#include <string>

namespace spotdiff {

class GameObject;

class GameManager : public Component {
public:
    static GameManager* Instance;

    GameManager();
    ~GameManager() override;

    void declareFields(FieldBinder& binder) override;
    void awake() override;
    void start() override;

    // ==== Navigation, progress, settings, coins (owned by the screens work) ====
    void showMessage(const std::string& msg);
    void HideMessagePanel();
    void btnPlay();

    // Panels and labels bound from the layout by name.
    GameObject* MainMenu = nullptr;
    GameObject* MessagePanel = nullptr;
    GameObject* MessageText = nullptr;
    GameObject* VersionText = nullptr;

    // ==== Level play: set-up, finds, wrong taps, clock, hints, zoom (owned by the play work) ====
};

} // namespace spotdiff
