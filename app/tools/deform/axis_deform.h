#pragma once
// Bending a part along a new course drawn for its axis, in window coordinates and
// without a window: every vertex is described against the axis stroke (the piece
// of the stroke it lies beside, how far along, how far off to which side) and
// placed with the same description against the target stroke. The caller projects
// the vertices, tells which axis-stroke points lie over the part and turns the new
// window positions back into model points.
#include <functional>

#include "foundation/cvector.h"
#include "foundation/points.h"
#include "foundation/win_point.h"

namespace gomb {
class TMeshBase;
}

namespace axisdeform {

// A stroke that comes back to its start: at least 4 points, a box at least 30
// pixels wide and high, and its ends at most 10 pixels apart.
bool IsClosedStroke(const gomb::cvector<CPoint>& stroke);

// The axis-stroke test on the per-point hits of a stroke over the part: some
// point hits and a later one misses (the stroke leaves the part after touching it).
bool LeavesAfterTouching(const gomb::cvector<bool>& hits);

struct AxisStrokes {
    gomb::cvector<gomb::Pnt2> verts;  // window position of every vertex
    gomb::cvector<CPoint> axis;       // the axis stroke
    gomb::cvector<bool> axisHits;     // per axis-stroke point: over the part
    gomb::cvector<CPoint> target;     // the target stroke
    // The part's mesh (its faces and edges), cut in its projected form when the
    // axis stroke starts over the part; may be null otherwise.
    const gomb::TMeshBase* mesh = nullptr;
};

// The new window position of every vertex. False (out untouched) when a stroke
// is too short, the axis stroke does not cross out of the part, or any vertex
// cannot be described against the axis stroke or placed against the target one.
bool MapByStrokes(const AxisStrokes& in, gomb::cvector<gomb::Pnt2>& out);

// Moves each vertex whose window position changes from `from` to `to`, keeping
// its offset from the point `toModel` gives for its old window position (its
// depth), to toModel of the new one. False, with nothing moved, when the moved
// part would pass through itself (a course turned so sharply that the part
// folds into itself).
bool PlaceByWindow(gomb::TMeshBase& mesh, const gomb::cvector<gomb::Pnt2>& from, const gomb::cvector<gomb::Pnt2>& to,
    const std::function<gomb::Pnt3(const gomb::Pnt2&)>& toModel);

} // namespace axisdeform
