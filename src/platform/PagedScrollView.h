#pragma once
// A horizontal row of pages, one viewport wide each, that the player swipes between. The pages
// are the content's active children; the view lays them out side by side.
#include "platform/Component.h"
#include "platform/GameObject.h"

#include <functional>

namespace spotdiff {

class PagedScrollView : public Component {
public:
    ObjectHandle content;
    float glideSpeed = 10;   // how quickly a glide closes the gap (1/s)
    float swipeFraction = 0.2f; // of the page width that turns the page on release
    std::function<void(int)> onPageChanged;

    int pageCount() const;
    int currentPage() const { return m_page; }
    void jumpToPage(int page);
    void glideToPage(int page);
    bool gliding() const { return m_gliding; }
    // Places the pages again (after pages were added or removed).
    void layoutPages();

    void awake() override;
    void update() override;
    unsigned pointerEvents() const override { return kPointerDrag; }
    void onBeginDrag(const PointerEvent& e) override;
    void onDrag(const PointerEvent& e) override;
    void onEndDrag(const PointerEvent& e) override;

private:
    float pageWidth() const;
    float offsetOf(int page) const { return -page * pageWidth(); }
    void setOffset(float x);
    float offset() const;
    void setPage(int page);
    int m_page = 0;
    bool m_gliding = false;
    bool m_dragging = false;
    float m_dragStart = 0;
};

} // namespace spotdiff
