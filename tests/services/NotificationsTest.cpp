// Push registration, the permission step and the nightly reminder, on the notifications double.
#include "support/GameHarness.h"

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "services/LocalNotificationManager.h"
#include "services/PushNotifications.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace spotdiff::test {
namespace {

// A substring match over the recent log, so a test quotes just the part of a line it depends on.
// Tests call clearRecentLog before the step they examine, because a line left over from launch
// would count as a match too.
bool logHas(const std::string& text)
{
    const auto& log = recentLog();
    return std::any_of(log.begin(), log.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

TEST(PushNotifications, OnlyAnAndroid13DescriptionAsksForThePermissionAndEveryLaunchRegisters)
{
    struct Case {
        const char* os;
        bool asked;
    };
    const Case cases[] = {
        {"Android OS 13 / API-33 (TP1A.220624.014)", true},
        {"Android OS 14 / API-34 (UP1A)", false},
        {"Android OS 12 / API-31 (SP1A)", false},
        {"Linux 6.1.0-18-amd64 / x86_64", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.os);
        HarnessOptions options;
        // The description has to be in the options, since the permission step runs during launch.
        // With the splash not skipped, the two frames below are the whole run that the
        // expectations cover.
        options.osDescription = c.os;
        options.skipSplash = false;
        GameHarness h(options);
        h.frames(2);
        // Comparing whole lists pins the number of requests as well as the name: asking twice for
        // the same permission would fail, and so would asking for a different one.
        EXPECT_EQ(h.notifications().permissionsAsked,
                  c.asked ? std::vector<std::string> {"android.permission.POST_NOTIFICATIONS"} : std::vector<std::string> {});
        EXPECT_EQ(h.notifications().pushRegistrations, 1);
    }
}

TEST(PushNotifications, EachPermissionAnswerIsLoggedByName)
{
    struct Case {
        PermissionAnswer answer;
        const char* logged;
    };
    const Case cases[] = {
        {PermissionAnswer::Granted, "We have permission POST_NOTIFICATIONS"},
        {PermissionAnswer::Denied, "Permission state: Denied"},
        {PermissionAnswer::ShouldAsk, "Permission state: ShouldAsk"},
    };
    GameHarness h;
    ASSERT_NE(PushNotifications::instance, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        // The answer is set before the request, and the log is emptied in between, so a line
        // written at launch or by the previous case cannot satisfy this one. One harness serves
        // all three answers.
        h.notifications().permissionAnswer = c.answer;
        clearRecentLog();
        PushNotifications::instance->RequestPermission();
        h.frames(1);
        EXPECT_TRUE(logHas(c.logged));
    }
}

TEST(PushNotifications, ATokenIsNotedWithoutItsValueAndAMessageWithItsBody)
{
    GameHarness h; // registered at launch, the double reporting the service available
    clearRecentLog();
    h.notifications().deliverToken("tok-5f3a9c");
    h.notifications().deliverMessage("Today's challenge is ready");
    h.frames(1);
    EXPECT_TRUE(logHas("registration token has been received"));
    // The token was delivered just above, so this check keeps its value out of the log, while the
    // message body is expected there in full.
    EXPECT_FALSE(logHas("tok-5f3a9c"));
    EXPECT_TRUE(logHas("new message has arrived: Today's challenge is ready"));
}

TEST(PushNotifications, AnUnavailableServiceLogsOneErrorAndDeliversNothing)
{
    GameHarness h;
    ASSERT_NE(PushNotifications::instance, nullptr);
    h.notifications().pushAvailability = PushAvailability::Unavailable;
    // Launch has already registered against an available service. Without this clearing, a line
    // from that first registration could break the final check that no success was logged.
    clearRecentLog();
    PushNotifications::instance->InitializePushNotifications();
    h.frames(1);
    const auto& log = recentLog();
    // Counted instead of searched for, because a second copy of the error has to fail the test.
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& l) { return l.find("not all resolved: Unavailable") != std::string::npos; }),
              1);
    EXPECT_FALSE(logHas("Push initialized"));
}

TEST(PushNotifications, ALaterCopyDestroysItselfAndTheFirstStays)
{
    GameHarness h;
    PushNotifications* first = PushNotifications::instance;
    ASSERT_NE(first, nullptr);
    // Launch has already registered once, so the copy is judged by the change from this number and
    // not by an absolute count.
    int registrations = h.notifications().pushRegistrations;
    GameObject& screen = h.scene().root().addChild("LaterScreen");
    screen.addComponent<PushNotifications>();
    // The frames give the added component time to start and to be removed. The checks below then
    // look for the screen object itself, so the copy must take its whole object away and not just
    // the component.
    h.frames(2);
    EXPECT_EQ(PushNotifications::instance, first);
    EXPECT_TRUE(h.scene().findAll("LaterScreen").empty());
    EXPECT_EQ(h.notifications().pushRegistrations, registrations) << "the copy registered nothing";
}

TEST(NightlyReminder, IsDueInTheHourFromTwoAndCarriesOneOfTheTexts)
{
    struct Case {
        const char* now;
        long long delaySeconds;
    };
    // The delay is the number of whole hours until the clock's hour reads 2, with the minutes
    // ignored. From 23:05 it is 3 hours, arriving at 02:05; from 03:00 it is 23 hours, arriving at
    // 02:00 the next day; at 02:30 the hour already matches, so it is 0.
    const Case cases[] = {
        {"2026-12-24T02:30", 0},
        {"2026-12-24T01:59", 1 * 3600}, // arriving at 02:59
        {"2026-12-24T23:05", 3 * 3600},
        {"2026-12-24T03:00", 23 * 3600},
        {"2026-12-24T00:00", 2 * 3600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now);
        HarnessOptions options;
        options.now = c.now;
        options.skipSplash = false;
        GameHarness h(options);
        h.frames(1);
        // Asserted first because at() below throws when the id is missing, which would hide the
        // plain reason for the failure.
        ASSERT_EQ(h.notifications().scheduled.count(LocalNotificationManager::kReminderId), 1u);
        const LocalNotification& n = h.notifications().scheduled.at(LocalNotificationManager::kReminderId);
        EXPECT_EQ(n.delaySeconds, c.delaySeconds);
        ASSERT_NE(LocalNotificationManager::Instance, nullptr);
        const auto& texts = LocalNotificationManager::Instance->_notification;
        // Title and message must come from the same entry; a title paired with another entry's
        // message does not pass. The check after it rules out an entry whose title is blank.
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                                [&](const auto& t) { return t.title == n.title && t.message == n.message; }));
        EXPECT_FALSE(n.title.empty());
    }
}

TEST(NightlyReminder, EveryTextGetsChosenAndANewReminderReplacesTheLast)
{
    GameHarness h;
    LocalNotificationManager* manager = LocalNotificationManager::Instance;
    ASSERT_NE(manager, nullptr);
    manager->_notification = {{"A", "a"}, {"B", "b"}, {"C", "c"}};
    std::set<std::string> titles;
    // If the three picks are equally likely, the chance that one title is still missing after 200
    // rounds is about 3 × (2/3)^200, below 10^-34, so a failure here points at the choice and not
    // at bad luck.
    for (int i = 0; i < 200; ++i) {
        manager->Init();
        titles.insert(h.notifications().scheduled.at(LocalNotificationManager::kReminderId).title);
    }
    EXPECT_EQ(titles, (std::set<std::string> {"A", "B", "C"}));
    EXPECT_EQ(h.notifications().scheduled.size(), 1u);
}

TEST(NightlyReminder, NoTextsScheduleNothing)
{
    GameHarness h;
    LocalNotificationManager* manager = LocalNotificationManager::Instance;
    ASSERT_NE(manager, nullptr);
    // Launch has scheduled a reminder from the texts it started with. It has to be dropped first,
    // or the emptiness check below would see that one instead of the result of this Init.
    h.notifications().scheduled.clear();
    manager->_notification.clear();
    clearRecentLog();
    manager->Init();
    EXPECT_TRUE(h.notifications().scheduled.empty());
    EXPECT_TRUE(logHas("no reminder texts"));
}

} // namespace
} // namespace spotdiff::test
