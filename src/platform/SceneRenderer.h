#pragma once
// Turns the shown part of the scene tree into draw commands, in tree order: a parent before its
// children, siblings in order. Opacity groups multiply alpha down the tree; a RectClip limits its
// subtree; subtrees wholly outside the current clip are skipped.
#include "platform/RenderBackend.h"

#include <vector>

namespace spotdiff {

class GameObject;
class Scene;

class SceneRenderer {
public:
    // Fills the list (cleared first). Text textures are made on demand through the back end.
    void build(Scene& scene, RenderBackend& backend, std::vector<DrawCommand>& out);
    // Makes the textures of every text under `subtree` (itself included) as build would when they
    // are shown, whether they are shown now or not: a screen about to be opened then draws its first
    // frame without rasterising its labels (and without opening their fonts). What changes its text
    // before then is made again when drawn.
    static void prepareTexts(GameObject& subtree, RenderBackend& backend);
    Color clearColor = Color::rgb8(24, 24, 32);
};

} // namespace spotdiff
