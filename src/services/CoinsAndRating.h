#pragma once
// Coins ("TotalCoins" and its three labels), the rate prompts and the store links.
#include "platform/Task.h"

#include <string>

namespace spotdiff {

struct GameScreens;

class CoinsAndRating {
public:
    explicit CoinsAndRating(GameScreens& screens) : m_screens(screens) {}

    void AddCoins(int coins);
    void DeductCoins(int coins);
    void btnMoreCoins();
    void btnAdMoreCoins();
    // Each counts one completion toward its rate prompt and opens the prompt when it is due.
    void ShowRateWithCounter1();
    void ShowRateWithCounter3();
    void ShowRateWithCounter10();
    void ShowRateOnDailyChallenge();
    void btnRatePanel();
    void btnRate();
    void btnMoreGames();
    void btnSupportPage();
    void OpenUrl(const std::string& url);
    Task requestReview();
    // The developer key C: 500 coins.
    void developerKey();

private:
    void changeCoins(long long change);
    GameScreens& m_screens;
};

} // namespace spotdiff
