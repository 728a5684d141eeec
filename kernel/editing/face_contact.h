#pragma once
// Where one closed mesh rests on another face to face: parts stacked by hand
// meet in a shared plane and do not pass through each other, so they have no
// crossing curve to unite along until one is pressed a hair into the other.
#include "foundation/points.h"

namespace gomb {
class TMeshBase;

namespace editing {

// The outward normal (unit) of the face of a that holds the most vertices of b
// lying exactly in its plane, on or inside its sides (exact orientation tests);
// false when a's faces hold fewer than three of b's vertices in all, or when a
// vertex of b lies behind that face's plane (b does not rest on it).
bool FaceContactNormal(const TMeshBase& a, const TMeshBase& b, Pnt3& normal);

// Where b only touches a, along a line or at a few points (a cylinder lying on
// a box, a cone's rim on a box): the mean outward normal (unit) of a's faces
// holding b's vertices, each weighted by how many it holds; false when none
// holds one. With `near` > 0, a face holds the vertices within that distance
// of it: curved walls side by side touch only up to their points' rounding.
bool TouchNormal(const TMeshBase& a, const TMeshBase& b, Pnt3& normal, double near = 0);

} // namespace editing
} // namespace gomb
