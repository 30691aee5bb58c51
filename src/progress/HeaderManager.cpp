/*
 * Chooses the title object in awake(), so SetTitle() has its target only after that.
 */
#include "progress/HeaderManager.h"

#include "core/ObjectOps.h"

namespace spotdiff {

void HeaderManager::awake()
{
    title = gameObject().findChild("Title");
    if (!title)
        title = &gameObject();
}

void HeaderManager::SetTitle(const std::string& text) { setLabel(title, text); }

} // namespace spotdiff
