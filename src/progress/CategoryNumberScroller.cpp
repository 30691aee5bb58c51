#include "progress/CategoryNumberScroller.h"

#include "platform/GameObject.h"
#include "platform/Text.h"
#include "progress/GameManager.h"

#include <algorithm>
#include <charconv>

namespace spotdiff {

void CategoryNumberScroller::awake()
{
    // The title reads "Chapter " + its number; a title that does not parse takes no part.
    if (Text* t = gameObject().text()) {
        std::string_view text = t->text();
        constexpr std::string_view prefix = "Chapter ";
        if (text.substr(0, prefix.size()) == prefix) {
            auto [end, ec] = std::from_chars(text.data() + prefix.size(), text.data() + text.size(), m_number);
            if (ec != std::errc() || end != text.data() + text.size())
                m_number = 0;
        }
    }
    setProcess(m_number > 0);
}

bool CategoryNumberScroller::passedTheTop() const
{
    GameManager* gm = GameManager::Instance;
    GameObject* chapter = gameObject().parent();
    GameObject* list = chapter ? chapter->parent() : nullptr;
    GameObject* view = gm && gm->LevelsScroller ? gm->LevelsScroller->parent() : nullptr;
    if (!list || !view) // not in the level list: the title's own centre against the header line
        return gameObject().worldPosition().y > gm->LevelSelectionStarCounter->worldPosition().y;
    Rect viewBounds = view->worldBounds();
    float top = viewBounds.y + viewBounds.h;
    // The chapter is the one scrolled through once everything before it has left the view: the
    // bottom of the shown chapter above it (the gap between them belongs to this one), or for the
    // first chapter its own top, has reached the view's top edge.
    GameObject* before = nullptr;
    for (size_t i = 0; i < list->childCount() && list->child(i) != chapter; ++i)
        if (list->child(i)->activeSelf())
            before = list->child(i);
    if (!before) {
        Rect own = chapter->worldBounds();
        return own.y + own.h >= top;
    }
    return before->worldBounds().y >= top;
}

void CategoryNumberScroller::update()
{
    GameManager* gm = GameManager::Instance;
    if (!gm || !gm->LevelSelectionStarCounter || !gm->CategoryNumberTop)
        return;
    std::vector<int>& list = gm->CategoriesScrollerText;
    bool above = passedTheTop();
    auto it = std::find(list.begin(), list.end(), m_number);
    auto setHeader = [&](int k) {
        if (Text* t = gm->CategoryNumberTop->text())
            t->setText("Chapter " + std::to_string(k));
    };
    if (above && it == list.end()) {
        list.insert(list.begin(), m_number);
        setHeader(list.front());
        gm->LevelSelectionStarCounter->setActive(false);
        gm->CategoryNumberTop->setActive(true);
    } else if (!above && it != list.end()) {
        list.erase(it);
        if (!list.empty()) {
            setHeader(list.front());
        } else {
            gm->LevelSelectionStarCounter->setActive(true);
            gm->CategoryNumberTop->setActive(false);
        }
    }
}

} // namespace spotdiff
