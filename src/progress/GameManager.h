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

    // Coins: the balance "TotalCoins" and its three labels.
    void AddCoins(int coins);
    void DeductCoins(int coins);
    // A progression event ("start", "complete", "fail") for the analytics client.
    void LogEvent(const std::string& type, const std::string& eventLog);

    // Panels and labels bound from the layout by name.
    GameObject* MainMenu = nullptr;
    GameObject* MessagePanel = nullptr;
    GameObject* MessageText = nullptr;
    GameObject* VersionText = nullptr;
    GameObject* CoinTextMain = nullptr;
    GameObject* CoinTextGP = nullptr;
    GameObject* CoinsTextMain = nullptr;

    // ==== Level play: set-up, finds, wrong taps, clock, hints, zoom (owned by the play work) ====
};

} // namespace spotdiff
