#include "services/CoinsAndRating.h"

#include "core/ClickSound.h"
#include "core/GameScreens.h"
#include "core/ObjectOps.h"
#include "core/Prefs.h"
#include "core/ProgressKeys.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "platform/Settings.h"
#include "platform/services/ReviewClient.h"
#include "platform/services/SystemServices.h"
#include "services/AdsManager.h"
#include "services/MailingSupport.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>

namespace spotdiff {

namespace {

// Counts one completion toward a rate prompt; true when the prompt should open.
bool countTowardRating(const char* key, bool (*opens)(int))
{
    if (prefs::getInt(keys::kIsRated) != 0)
        return false;
    prefs::setInt(key, prefs::getInt(key) + 1);
    return opens(prefs::getInt(key));
}

} // namespace

// =============================================================================================
// Coins
// =============================================================================================

void CoinsAndRating::AddCoins(int coins) { changeCoins(coins); }

void CoinsAndRating::DeductCoins(int coins) { changeCoins(-static_cast<long long>(coins)); }

void CoinsAndRating::changeCoins(long long change)
{
    // Added inside the store, so another game adding at the same moment loses nothing; the store's
    // add stops at the ends of the integer instead of wrapping round to the other sign.
    const int step = static_cast<int>(std::clamp(change, static_cast<long long>(std::numeric_limits<int>::min()),
                                                 static_cast<long long>(std::numeric_limits<int>::max())));
    if (step != 0)
        prefs::addInt(keys::kTotalCoins, step);
    for (GameObject* label : {m_screens.CoinTextMain, m_screens.CoinTextGP, m_screens.CoinsTextMain})
        setLabel(label, std::to_string(prefs::getInt(keys::kTotalCoins)));
}

void CoinsAndRating::btnMoreCoins()
{
    setShown(m_screens.MoreCoinsPopup, !activeNow(m_screens.MoreCoinsPopup));
    playClick(m_screens);
}

void CoinsAndRating::btnAdMoreCoins()
{
    if (AdsManager::Instance)
        AdsManager::Instance->ShowRewardedVideo(AdsManager::RewardType::MoreCoins);
}

void CoinsAndRating::developerKey()
{
    if (Services::get().developer && Input::instance().keyDown("C"))
        AddCoins(500);
}

// =============================================================================================
// Rating and the store
// =============================================================================================

void CoinsAndRating::ShowRateWithCounter1()
{
    if (countTowardRating(keys::kRateCounter1, [](int c) { return c >= 1; }))
        setShown(m_screens.RatePanel, true);
}

void CoinsAndRating::ShowRateWithCounter3()
{
    if (countTowardRating(keys::kRateCounter3, [](int c) { return c == 3; }))
        setShown(m_screens.RatePanel, true);
}

void CoinsAndRating::ShowRateWithCounter10()
{
    if (countTowardRating(keys::kRateCounter10, [](int c) { return c == 10; }))
        setShown(m_screens.RatePanel, true);
}

void CoinsAndRating::ShowRateOnDailyChallenge()
{
    if (countTowardRating(keys::kRateCounterDC, [](int c) { return c == 1; }))
        setShown(m_screens.RatePanel, true);
}

void CoinsAndRating::btnRatePanel() { setShown(m_screens.RatePanel, !activeNow(m_screens.RatePanel)); }

void CoinsAndRating::btnRate()
{
    OpenUrl(Settings::get().storeUrlAndroid);
    prefs::setInt(keys::kIsRated, keys::kSet);
    setShown(m_screens.RatePanel, false);
}

void CoinsAndRating::btnMoreGames()
{
    // A desktop build has no store app of its own: the developer's page of the web store is the
    // nearest thing, so it opens the Android one.
#if defined(__APPLE__)
    OpenUrl(Settings::get().developerUrlIos);
#else
    OpenUrl(Settings::get().developerUrlAndroid);
#endif
}

// The settings drawer's own support entry reaches MailingSupport first; this is the same mail
// for a support button placed anywhere else.
void CoinsAndRating::btnSupportPage()
{
    if (MailingSupport::Instance)
        MailingSupport::Instance->ShowEmail();
}

void CoinsAndRating::OpenUrl(const std::string& url)
{
    if (url.empty())
        return;
    if (SystemServices* system = Services::get().system)
        (void)system->openUrl(url); // a failure has no visible effect; the layer logs it
}

// The review client's two steps, each waited for; an error at either ends the flow quietly.
Task CoinsAndRating::requestReview()
{
    ReviewClient* client = Services::get().review;
    if (!client)
        co_return;
    // Shared with the callbacks, which may outlive this task if its owner goes first.
    auto answer = std::make_shared<std::optional<Status>>();
    // NOTE: a named awaiter: GCC 12 mishandles the lifetime of a temporary one that holds a
    // std::function (it crashed on resuming).
    WaitUntil answered {[answer] { return answer->has_value(); }};
    client->requestReviewFlow([answer](Status s) { *answer = std::move(s); });
    co_await answered;
    if (!**answer)
        co_return;
    answer->reset();
    client->launchReviewFlow([answer](Status s) { *answer = std::move(s); });
    co_await answered;
    if (!**answer)
        co_return;
    co_await NextFrame {};
}

} // namespace spotdiff
