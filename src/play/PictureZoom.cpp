/*
 * Keeps both pictures at one zoom and position. The ZoomView on Picture1 is the only source of the
 * zoom level, and without it the zoom reset and the labels do nothing.
 */
#include "play/PictureZoom.h"

#include "core/GameScreens.h"
#include "core/ObjectOps.h"
#include "platform/Input.h"
#include "platform/ZoomView.h"
#include "play/LevelInPlay.h"

#include <algorithm>
#include <cstdio>

namespace spotdiff {

namespace {

ZoomView* zoomOf(const GameScreens& s) { return s.Picture1 ? s.Picture1->getComponent<ZoomView>() : nullptr; }

} // namespace

void PictureZoom::resetZoom()
{
    // Current and target are both set; otherwise the zoom would still have an old target to move
    // to.
    if (ZoomView* zoom = zoomOf(m_level.screens())) {
        zoom->setCurrentZoom(1);
        zoom->setTargetZoom(1);
    }
}

void PictureZoom::resetZoomSnap()
{
    resetZoom();
    GameScreens& s = m_level.screens();
    for (GameObject* o : {s.Picture1Content, s.Picture2Content})
        if (o)
            o->setLocalScale(1);
}

void PictureZoom::MovePicture1()
{
    // Picture 1 follows picture 2 here, and MovePicture2 does the reverse, so call the one for the
    // picture that was not dragged.
    GameScreens& s = m_level.screens();
    if (s.Picture1Content && s.Picture2Content)
        s.Picture1Content->setLocalPosition(s.Picture2Content->localPosition());
}

void PictureZoom::MovePicture2()
{
    GameScreens& s = m_level.screens();
    if (s.Picture1Content && s.Picture2Content)
        s.Picture2Content->setLocalPosition(s.Picture1Content->localPosition());
}

Vec2 PictureZoom::MultiTouchPosition() const
{
    Input& input = Input::instance();
    // Fingers beyond the second are ignored. Touches at (100, 200) and (300, 400) give (200, 300);
    // with no touch the primary pointer is used.
    int count = std::min(input.touchCount(), 2);
    if (count == 0)
        return input.primaryPosition();
    Vec2 sum;
    for (int i = 0; i < count; ++i)
        sum = sum + input.touch(i).position;
    return sum / static_cast<float>(count);
}

void PictureZoom::updateLabels()
{
    GameScreens& s = m_level.screens();
    if (ZoomView* zoom = zoomOf(s)) {
        char label[16];
        // Rounded to a whole number, so a zoom of 1.6 reads 2x.
        std::snprintf(label, sizeof label, "%.0fx", static_cast<double>(zoom->currentZoom()));
        setLabel(s.ZoomText1, label);
        setLabel(s.ZoomText2, label);
    }
}

} // namespace spotdiff
