/*
 * Runs the four ad panels that the desktop ad networks share. present() records which network
 * shows an ad and since when, fills the panel and shows it; update() then steps each open panel by
 * its elapsed time. A close button or the video's end goes through end(), which closes the panel
 * and reports to the network, while dismiss() closes without a report. awake() registers this
 * screen with the networks and the destructor withdraws it.
 */
#include "services/HouseAds.h"

#include "core/ObjectOps.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Layout.h"
#include "platform/Log.h"
#include "platform/Picture.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "platform/services/DesktopAdProvider.h"

#include <array>
#include <cmath>
#include <memory>

namespace spotdiff {

namespace {

// Built-in levels whose pictures the showcase plays, in its order.
constexpr std::array<int, 8> kShowcase {2, 14, 23, 36, 45, 58, 77, 89};

// Where the showcase's spot circle lands on each picture, as fractions of the picture.
constexpr std::array<Vec2, 4> kSpotPlaces {{{0.3f, 0.62f}, {0.7f, 0.35f}, {0.55f, 0.7f}, {0.25f, 0.3f}}};

struct Promotion {
    const char* title;
    const char* text;
};
constexpr std::array<Promotion, 2> kBannerPromotions {{
    {"Daily challenge", "A new picture to solve every day. Play today's!"},
    {"Seasonal event", "Collect every postcard of the season."},
}};

} // namespace

// All three buttons end their ad as unwatched; the only watched ending comes from update(), when
// the video has run its full time.
HouseAds::HouseAds()
{
    bindAction("btnCloseAd", [this] { end(AdFormat::Interstitial, false); });
    bindAction("btnSkipAd", [this] { end(AdFormat::RewardedVideo, false); });
    bindAction("btnCloseAppOpen", [this] { end(AdFormat::AppOpen, false); });
}

// The networks hold a pointer to this screen, so it is cleared before the object goes.
HouseAds::~HouseAds()
{
    for (DesktopAdProvider* network : m_networks)
        network->setScreen(nullptr);
}

void HouseAds::declareFields(FieldBinder& binder)
{
    for (auto [name, field] : std::initializer_list<std::pair<const char*, GameObject**>> {
             {"AdBanner", &AdBanner},
             {"AdBannerTitle", &AdBannerTitle},
             {"AdBannerText", &AdBannerText},
             {"AdInterstitial", &AdInterstitial},
             {"AdInterstitialPicture", &AdInterstitialPicture},
             {"AdCountdown", &AdCountdown},
             {"btnCloseAd", &btnCloseAd},
             {"AdRewardedVideo", &AdRewardedVideo},
             {"AdVideoPicture", &AdVideoPicture},
             {"AdVideoSpot", &AdVideoSpot},
             {"AdVideoProgress", &AdVideoProgress},
             {"AdVideoTime", &AdVideoTime},
             {"AdAppOpen", &AdAppOpen},
             {"AdAppOpenCountdown", &AdAppOpenCountdown},
             {"btnCloseAppOpen", &btnCloseAppOpen},
         })
        binder.object(name, *field);
}

void HouseAds::awake()
{
    // Both desktop networks draw here; a phone's ad SDK draws its own.
    Services& services = Services::get();
    // The cast gives null for a missing provider or one of another kind, and those are passed
    // over.
    for (AdProvider* provider : {services.ads, services.secondAds})
        if (auto* house = dynamic_cast<DesktopAdProvider*>(provider)) {
            house->setScreen(this);
            m_networks.push_back(house);
        }
    for (GameObject* p : {AdBanner, AdInterstitial, AdRewardedVideo, AdAppOpen})
        setShown(p, false);
}

GameObject* HouseAds::panel(AdFormat format) const
{
    switch (format) {
    case AdFormat::Banner: return AdBanner;
    case AdFormat::Interstitial: return AdInterstitial;
    case AdFormat::RewardedVideo: return AdRewardedVideo;
    case AdFormat::AppOpen: return AdAppOpen;
    }
    return nullptr;
}

void HouseAds::present(AdFormat format, DesktopAdProvider& network)
{
    Playing& p = playing(format);
    // NOTE: one panel a format. A second network's ad of the same format ends the first one,
    // unwatched, so that its network does not wait for an end forever.
    if (p.on && p.network && p.network != &network)
        p.network->finished(format, false);
    // Overwrites the slot only after the replaced network has been told, since its pointer is lost
    // here. The clock starts afresh, also when the same network presents again.
    p = {&network, scene().time(), true};
    GameObject* shown = panel(format);
    if (shown && format != AdFormat::Banner) // the banner's mark is too small for a name
        if (GameObject* tag = shown->findDescendant("AdNetworkTag"))
            setLabel(tag, "Ad · " + network.options().network);
    switch (format) {
    case AdFormat::Banner:
        // No turn has the number -1, so stepBanner(0) is sure to write the first promotion's
        // texts.
        m_bannerTurn = -1;
        stepBanner(0);
        break;
    case AdFormat::Interstitial:
        // An interstitial moves the showcase on by one at once. A video moves it on only in
        // dismiss(), because stepVideo() reads m_videos for as long as it plays. With m_videos at
        // 9 the index is 9 % 8 = 1, which is level 14.
        showPicture(AdInterstitialPicture, kShowcase[static_cast<size_t>(m_videos++) % kShowcase.size()]);
        stepCountdown(AdCountdown, btnCloseAd, kInterstitialCountdown, 0);
        break;
    case AdFormat::RewardedVideo:
        // Forces stepVideo(0) to load a picture even if the last video stopped on the same number.
        m_videoPicture = -1;
        stepVideo(0);
        break;
    case AdFormat::AppOpen:
        stepCountdown(AdAppOpenCountdown, btnCloseAppOpen, kAppOpenCountdown, 0);
        break;
    }
    // Shown only after the contents are set, so the panel does not open with the last ad's text or
    // picture.
    setShown(shown, true);
    refreshProcess();
}

void HouseAds::dismiss(AdFormat format)
{
    playing(format).on = false;
    setShown(panel(format), false);
    if (format == AdFormat::RewardedVideo)
        ++m_videos;
    refreshProcess();
}

// Does nothing when the ad is already off, so a late button press cannot report a second ending.
// The panel is closed before the network is told; if the network presents a new ad from within
// finished(), that ad is not closed again here.
void HouseAds::end(AdFormat format, bool watched)
{
    Playing& p = playing(format);
    if (!p.on)
        return;
    DesktopAdProvider* network = p.network;
    dismiss(format);
    if (network)
        network->finished(format, watched);
}

// Keeps per-frame processing on while at least one panel is open, so it has to follow each change
// of an "on" flag.
void HouseAds::refreshProcess()
{
    bool any = false;
    for (const Playing& p : m_playing)
        any = any || p.on;
    setProcess(any);
}

void HouseAds::update()
{
    double now = scene().time();
    if (playing(AdFormat::Banner).on)
        stepBanner(now - playing(AdFormat::Banner).since);
    if (playing(AdFormat::Interstitial).on)
        stepCountdown(AdCountdown, btnCloseAd, kInterstitialCountdown, now - playing(AdFormat::Interstitial).since);
    if (playing(AdFormat::AppOpen).on)
        stepCountdown(AdAppOpenCountdown, btnCloseAppOpen, kAppOpenCountdown, now - playing(AdFormat::AppOpen).since);
    if (playing(AdFormat::RewardedVideo).on) {
        double elapsed = now - playing(AdFormat::RewardedVideo).since;
        if (elapsed >= kVideoSeconds)
            end(AdFormat::RewardedVideo, true); // played to its end: it pays and closes by itself
        else
            stepVideo(elapsed);
    }
}

// Rounds up, so a started second still counts: with 5 seconds, 4.2 elapsed leaves 0.8 and shows
// "1". At 5.0 the number disappears and the close button takes its place.
void HouseAds::stepCountdown(GameObject* countdown, GameObject* close, float seconds, double elapsed)
{
    int left = static_cast<int>(std::ceil(seconds - elapsed));
    setShown(countdown, left > 0);
    setShown(close, left <= 0);
    if (left > 0)
        setLabel(countdown, std::to_string(left));
}

void HouseAds::stepVideo(double elapsed)
{
    // At 3 seconds this is picture 1, and "within" below is 0.5, halfway through its two seconds.
    int picture = static_cast<int>(elapsed / kVideoPictureSeconds);
    // showPicture() loads from a file, so it runs once per picture and not on each frame.
    if (picture != m_videoPicture) {
        m_videoPicture = picture;
        showPicture(AdVideoPicture, kShowcase[static_cast<size_t>(m_videos + picture) % kShowcase.size()]);
    }
    // Each picture drifts closer while it shows; the spot circle closes in on a difference.
    double within = (elapsed - picture * kVideoPictureSeconds) / kVideoPictureSeconds;
    if (AdVideoPicture) {
        float zoom = 1.f + 0.08f * static_cast<float>(within);
        AdVideoPicture->rect().scale = {zoom, zoom};
    }
    if (AdVideoSpot && AdVideoPicture) {
        // Picture and place use the same running number, and 8 pictures divide evenly by 4 places,
        // so a given picture keeps the same place in each video. Changing either array's length
        // can break that pairing.
        Vec2 place = kSpotPlaces[static_cast<size_t>(m_videos + picture) % kSpotPlaces.size()];
        Vec2 size = AdVideoPicture->rect().sizeDelta;
        // Fractions become offsets from the picture's centre: 0.3 across a width of 1000 gives
        // -200.
        AdVideoSpot->rect().anchoredPosition = {(place.x - 0.5f) * size.x, (place.y - 0.5f) * size.y};
        // The ring shrinks from 1.6 to 1.0 in the first half of the picture's time, passing 1.3 at
        // a quarter, and then holds.
        float ring = 1.6f - 0.6f * static_cast<float>(std::min(1.0, within * 2));
        AdVideoSpot->rect().scale = {ring, ring};
    }
    if (AdVideoProgress && AdVideoProgress->image())
        AdVideoProgress->image()->fillAmount = static_cast<float>(elapsed / kVideoSeconds);
    int left = static_cast<int>(std::ceil(kVideoSeconds - elapsed));
    setLabel(AdVideoTime, "Reward in " + std::to_string(std::max(left, 1)) + " s");
}

void HouseAds::stepBanner(double elapsed)
{
    // The turns wrap round: at 13 seconds 13 / 6 gives 2, and 2 % 2 is the first promotion again.
    int turn = static_cast<int>(elapsed / kBannerTurnSeconds) % static_cast<int>(kBannerPromotions.size());
    if (turn == m_bannerTurn)
        return;
    m_bannerTurn = turn;
    setLabel(AdBannerTitle, kBannerPromotions[static_cast<size_t>(turn)].title);
    setLabel(AdBannerText, kBannerPromotions[static_cast<size_t>(turn)].text);
}

// If the picture cannot be loaded, the target keeps what it showed before and the ad runs on.
void HouseAds::showPicture(GameObject* target, int level)
{
    Services& services = Services::get();
    if (!target || !target->image() || !services.render)
        return;
    std::filesystem::path file = services.resourceDir / "Levels_Internal" / std::to_string(level) / "Org.jpg";
    auto loaded = services.render->loadPicture(file, PictureHint {1024, 0});
    if (!loaded.ok()) {
        logInfo("house ads: " + loaded.error());
        return;
    }
    target->image()->setPicture(std::make_shared<Picture>(services.render, loaded.value(), file.stem().string()));
    target->image()->color = Color::white();
}

} // namespace spotdiff
