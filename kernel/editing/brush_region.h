#pragma once
// The vertices under a brush: those within its radius of its centre that are
// joined to the corners of the face it touches through such vertices. The push,
// the vertex paint and the flattening brush take their regions from here.
#include "foundation/cvector.h"
#include "foundation/points.h"

namespace gomb {
class TMeshBase;

namespace editing {

// How the region starts from the face's corners.
enum class BrushStart {
    // Only from a face whose three corners are in the mesh, and only for a
    // radius above zero; otherwise the region is empty (the push, the paint).
    WholeFace,
    // From each corner that is in the mesh and within the radius, a radius of
    // zero included: a corner right at the centre starts it (the flattening
    // brush).
    EachCorner,
};

// Whether the face and its three corners are in the mesh.
bool ValidFaceCorners(const TMeshBase& m, int face);

// The region's vertices, tagged (Marked = 1) as they are collected: the
// starting corners in order, then a flood from the last collected vertex first
// through the edges to untagged vertices within `radius` of `centre`. Empty for a
// face outside the mesh. Tags already set are kept and block the flood.
cvector<int> CollectBrush(TMeshBase& m, int face, const Pnt3& centre, double radius, BrushStart start);

} // namespace editing
} // namespace gomb
