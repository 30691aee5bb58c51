#pragma once
// Zoom and pan of the two play pictures, which move as one.
#include "platform/Geometry.h"

namespace spotdiff {

class LevelInPlay;

class PictureZoom {
public:
    explicit PictureZoom(LevelInPlay& level) : m_level(level) {}

    void resetZoom();
    void resetZoomSnap(); // and the pictures' scale at once, without the zoom's easing
    void MovePicture1();
    void MovePicture2();
    Vec2 MultiTouchPosition() const;
    // The zoom labels ("2x") of both pictures.
    void updateLabels();

private:
    LevelInPlay& m_level;
};

} // namespace spotdiff
