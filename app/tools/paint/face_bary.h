#pragma once
// Barycentric coordinates of points laid on a part's faces, as the painted
// strokes and pencil lines keep them beside each surface point.
#include "foundation/points.h"

namespace gomb {
class TMeshBase;
}

namespace facebary {

// The coordinates of p in the mesh's face.
gomb::Pnt3 Bary(const gomb::TMeshBase& mesh, const gomb::Pnt3& p, int face);
// Coordinates far outside the face (a point picked off its plane) are pulled
// onto the nearest corner.
gomb::Pnt3 ClampBary(gomb::Pnt3 b);

} // namespace facebary
