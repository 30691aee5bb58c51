#include "progress/Registry.h"

#include "platform/Layout.h"
#include "progress/BackKeyHandler.h"
#include "progress/BodyManager.h"
#include "progress/ButtonManager.h"
#include "progress/CalendarManager.h"
#include "progress/CategoryNumberScroller.h"
#include "progress/DailyChallengeAwardInfo.h"
#include "progress/GotoMonth.h"
#include "progress/HeaderManager.h"
#include "progress/Decorations.h"
#include "progress/EventChapterManager.h"
#include "progress/EventsDownloader.h"
#include "progress/GameManager.h"
#include "progress/LevelUnlockChecker.h"
#include "progress/MusicSelector.h"
#include "progress/Splash.h"
#include "progress/StackLayout.h"
#include "progress/ThemeManager.h"
#include "progress/ThumbnailLoader.h"

namespace spotdiff {

void registerProgressComponents(ComponentRegistry& registry)
{
    registry.add<GameManager>("GameManager");
    registry.add<Splash>("Splash");
    registry.add<LevelUnlockChecker>("LevelUnlockChecker");
    registry.add<CategoryNumberScroller>("CategoryNumberScroller");
    registry.add<BackKeyHandler>("BackKeyHandler");
    registry.add<ThemeManager>("ThemeManager");
    registry.add<MusicSelector>("MusicSelector");
    registry.add<PropsGenerator>("PropsGenerator");
    registry.add<AutoRotate>("AutoRotate");
    registry.add<AutoDestroy>("AutoDestroy");
    registry.add<AnimSpeed>("AnimSpeed");
    registry.add<tmpChristmasEvent>("tmpChristmasEvent");
    registry.add<EventsDownloader>("EventsDownloader");
    registry.add<EventChapterManager>("EventChapterManager");
    registry.add<StackLayout>("StackLayout");
    registry.add<ThumbnailLoader>("ThumbnailLoader");
    registry.add<CalendarManager>("CalendarManager");
    registry.add<BodyManager>("BodyManager");
    registry.add<ButtonManager>("ButtonManager");
    registry.add<HeaderManager>("HeaderManager");
    registry.add<GotoMonth>("GotoMonth");
    registry.add<DailyChallengeAwardInfo>("DailyChallengeAwardInfo");
}

} // namespace spotdiff
