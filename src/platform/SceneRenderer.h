#pragma once
// Turns the shown part of the scene tree into draw commands, in tree order: a parent before its
// children, siblings in order. Opacity groups multiply alpha down the tree; a RectClip limits its
// subtree; subtrees wholly outside the current clip are skipped.
#include "platform/RenderBackend.h"

#include <vector>

namespace spotdiff {

class Scene;

class SceneRenderer {
public:
    // Fills the list (cleared first). Text textures are made on demand through the back end.
    void build(Scene& scene, RenderBackend& backend, std::vector<DrawCommand>& out);
    Color clearColor = Color::rgb8(24, 24, 32);
};

} // namespace spotdiff
