/*
 * Scrolls by moving the content's x: page n rests at minus n page widths. Drags move it directly,
 * and on release a page is chosen and update() glides there over the following frames. Page
 * changes go through setPage(), which clamps the index and reports real changes before the content
 * has moved.
 */
#include "platform/PagedScrollView.h"

#include "platform/Scene.h"

#include <algorithm>
#include <cmath>

namespace spotdiff {

void PagedScrollView::awake()
{
    setProcess(true);
    layoutPages();
    jumpToPage(m_page);
}

float PagedScrollView::pageWidth() const
{
    return gameObject().size().x;
}

int PagedScrollView::pageCount() const
{
    GameObject* c = content.get();
    if (!c)
        return 0;
    int n = 0;
    for (auto& child : c->children())
        if (child->activeSelf() && !child->destroyed())
            ++n;
    return n;
}

void PagedScrollView::layoutPages()
{
    GameObject* c = content.get();
    if (!c)
        return;
    Vec2 viewSize = gameObject().size();
    int i = 0;
    for (auto& child : c->children()) {
        if (!child->activeSelf() || child->destroyed())
            continue;
        RectTransform& r = child->rect();
        // Anchored and pivoted at the left middle, page i starts exactly i view widths from the
        // content's left edge; hidden or destroyed children take no slot.
        r.anchorMin = r.anchorMax = {0, 0.5f};
        r.pivot = {0, 0.5f};
        r.sizeDelta = viewSize;
        r.anchoredPosition = {i * viewSize.x, 0};
        ++i;
    }
}

float PagedScrollView::offset() const
{
    GameObject* c = content.get();
    return c ? c->rect().anchoredPosition.x : 0;
}

void PagedScrollView::setOffset(float x)
{
    if (GameObject* c = content.get())
        c->rect().anchoredPosition.x = x;
}

void PagedScrollView::setPage(int page)
{
    int count = pageCount();
    // With no pages the upper bound would be -1, below the lower one, which std::clamp does not
    // allow; max() keeps it at 0.
    page = std::clamp(page, 0, std::max(0, count - 1));
    bool changed = page != m_page;
    m_page = page;
    if (changed && onPageChanged)
        onPageChanged(page);
}

void PagedScrollView::jumpToPage(int page)
{
    setPage(page);
    m_gliding = false;
    setOffset(offsetOf(m_page));
}

void PagedScrollView::glideToPage(int page)
{
    setPage(page);
    m_gliding = true;
}

void PagedScrollView::update()
{
    if (!m_gliding || m_dragging)
        return;
    float target = offsetOf(m_page);
    float x = offset();
    // Each frame closes a share of the remaining gap: 0.02 s at speed 10 covers 20%. The cap at 1
    // stops a long frame from overshooting.
    float step = (target - x) * std::min(1.f, scene().deltaTime() * glideSpeed);
    if (std::abs(target - x) < 1.f) {
        setOffset(target);
        m_gliding = false;
    } else {
        setOffset(x + step);
    }
}

void PagedScrollView::onBeginDrag(const PointerEvent&)
{
    m_dragging = true;
    m_dragStart = offset();
}

void PagedScrollView::onDrag(const PointerEvent& e)
{
    Vec2 d = gameObject().worldTransform().inverse().applyVector(e.delta);
    setOffset(offset() + d.x);
}

void PagedScrollView::onEndDrag(const PointerEvent&)
{
    m_dragging = false;
    float moved = offset() - m_dragStart;
    int page = m_page;
    // At width 400 and fraction 0.2, a move of -81 turns to the next page, while -80 glides back
    // to the current one.
    if (moved < -swipeFraction * pageWidth())
        ++page;
    else if (moved > swipeFraction * pageWidth())
        --page;
    glideToPage(page);
}

} // namespace spotdiff
