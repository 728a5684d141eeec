#pragma once
// Barycentric coordinates of points laid on a part's faces, as the painted
// strokes and pencil lines keep them beside each surface point, and the path
// such a line takes across faces to its next point.
#include <functional>

#include "foundation/points.h"

namespace gomb {
class TMeshBase;
class FreehandLine;
}

namespace facebary {

// The coordinates of p in the mesh's face.
gomb::Pnt3 Bary(const gomb::TMeshBase& mesh, const gomb::Pnt3& p, int face);
// Coordinates far outside the face (a point picked off its plane) are pulled
// onto the nearest corner.
gomb::Pnt3 ClampBary(gomb::Pnt3 b);

// A point where a line's path crosses into a face: the point, the face, the
// edge crossed and its clamped coordinates in the face.
using AddCrossing = std::function<void(const gomb::Pnt3& p, int face, int edge, const gomb::Pnt3& bary)>;
// Hands add the crossings of the surface path from the line's last point to p
// on face `face`, in order and without that last point. False, handing nothing,
// when the line has no last point with its face, that point lies on `face`,
// or no path is found.
bool AddPathCrossings(const gomb::TMeshBase& mesh, const gomb::FreehandLine& line, const gomb::Pnt3& p, int face,
    const AddCrossing& add);

} // namespace facebary
