/*
 * Ties the names a layout may use for this area's components to the C++ classes behind them,
 * through one function that fills the registry it is given.
 */
#include "progress/Registry.h"

#include "platform/Layout.h"
#include "progress/BackKeyHandler.h"
#include "progress/CategoryNumberScroller.h"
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

// Has to run before a layout that uses these names is built, since the names mean nothing to the
// registry until then.
void registerProgressComponents(ComponentRegistry& registry)
{
    // The string is the key and the template argument the class: a class can be renamed freely in
    // C++, but changing its string cuts off layouts that still use the old one. A new component of
    // this area needs a line here to be usable by name.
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
}

} // namespace spotdiff
