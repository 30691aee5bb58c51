/*
 * Turns a difference into an edit of a scene's prop list: an addition is appended under a fresh
 * id, a removal is erased, and the other kinds overwrite the prop whose id matches.
 */
#include "Change.h"

#include <algorithm>

namespace levelgen {

const char* changeKindName(ChangeKind kind)
{
    switch (kind) {
    case ChangeKind::Removed: return "removed";
    case ChangeKind::Added: return "added";
    case ChangeKind::Recoloured: return "recoloured";
    case ChangeKind::Resized: return "resized";
    case ChangeKind::Moved: return "moved";
    case ChangeKind::Mirrored: return "mirrored";
    case ChangeKind::Swapped: return "swapped";
    case ChangeKind::Detail: return "detail";
    case ChangeKind::Count: break;
    }
    return "?";
}

void Change::applyTo(Scene& scene) const
{
    if (kind == ChangeKind::Added) {
        Prop p = after;
        p.id = scene.nextId++;
        scene.props.push_back(p);
        return;
    }
    auto it = std::find_if(scene.props.begin(), scene.props.end(), [&](const Prop& p) { return p.id == propId; });
    // An unknown id leaves the scene as it was, and the caller is not told.
    if (it == scene.props.end())
        return;
    if (kind == ChangeKind::Removed) {
        scene.props.erase(it);
        return;
    }
    // The prop is replaced in its place in the list but keeps its id, so later changes still find
    // it.
    Prop p = after;
    p.id = it->id;
    *it = p;
}

} // namespace levelgen
