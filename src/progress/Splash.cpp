#include "progress/Splash.h"

#include "platform/GameObject.h"
#include "platform/Layout.h"
#include "platform/Scene.h"

namespace spotdiff {

void Splash::declareFields(FieldBinder& binder) { binder.object("SplashScene", SplashScene); }

void Splash::onEnable()
{
    if (m_started)
        return;
    m_started = true;
    mySplash();
}

void Splash::mySplash()
{
    scene().startTask(&gameObject(), gotogame());
}

Task Splash::gotogame()
{
    co_await WaitSeconds {kCoverSeconds};
    if (SplashScene)
        SplashScene->setActive(false);
}

} // namespace spotdiff
