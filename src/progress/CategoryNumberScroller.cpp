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

void CategoryNumberScroller::update()
{
    GameManager* gm = GameManager::Instance;
    if (!gm || !gm->LevelSelectionStarCounter || !gm->CategoryNumberTop)
        return;
    std::vector<int>& list = gm->CategoriesScrollerText;
    bool above = gameObject().worldPosition().y > gm->LevelSelectionStarCounter->worldPosition().y;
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
