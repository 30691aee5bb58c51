#include "play/TestScroller.h"

#include "platform/GameObject.h"
#include "platform/Input.h"

#include <nlohmann/json.hpp>

namespace spotdiff {

void testScroller::configure(const nlohmann::json& fields)
{
    scrollX = fields.value("scrollX", scrollX);
    scrollY = fields.value("scrollY", scrollY);
}

void testScroller::update()
{
    Input& input = Input::instance();
    if (!input.primaryHeld() && !input.primaryWentDown())
        return;
    mousePosition = input.primaryPosition();
    if (input.primaryWentDown()) {
        startPosition = gameObject().worldPosition();
        differencePoint = mousePosition - startPosition;
    }
}

void testScroller::onDrag(const PointerEvent& e)
{
    // NOTE: drag events come before the frame's update; taking the position from the event keeps
    // the object under the finger instead of a frame behind it.
    mousePosition = e.position;
    GameObject& self = gameObject();
    if (scrollX)
        self.setWorldPosition({mousePosition.x - differencePoint.x, self.worldPosition().y});
    if (scrollY)
        self.setWorldPosition({self.worldPosition().x, mousePosition.y - differencePoint.y});
}

} // namespace spotdiff
