#pragma once
// Where a line through two model points meets one triangle, kept on the triangle.
// The window-independent half of the tools' surface picking: the tools build the
// line from two unprojections of the cursor and hand it here with the corners of
// the triangle under the cursor.
#include "foundation/points.h"

namespace facehit {

// The result of one intersection.
struct Hit {
    gomb::Pnt3 point;
    bool onFace = false; // the line met the plane inside the triangle
};

// Intersects the line a-b with the plane of the triangle (unit normal n) and
// keeps the result on the triangle: a point inside is taken as it is; one
// outside goes to the nearest edge when its foot lies on that edge (then 1 % of
// the way towards corner 1), else to the nearest corner (then 1 % of the way
// towards the next corner). False when the line runs parallel to the plane or no
// edge or corner can be chosen: a miss, never a point that is not a number.
bool IntersectLineWithTriangle(const gomb::Pnt3 corners[3], const gomb::Pnt3& n, const gomb::Pnt3& a,
    const gomb::Pnt3& b, Hit& hit);

// The same intersection with the other rule for a point outside: off every edge it
// is the nearest corner moved 1 % towards the next corner and then 1 % towards
// the third; on an edge it is the foot moved 1 % towards the opposite corner.
// False only for a line parallel to the plane.
bool HitTrianglePlane(const gomb::Pnt3 corners[3], const gomb::Pnt3& n, const gomb::Pnt3& a,
    const gomb::Pnt3& b, Hit& hit);

// The reference point for the depth of the second unprojection of a cursor ray:
// the unit point on the model axis closest to the viewing direction.
gomb::Pnt3 RayDepthReference(const gomb::Pnt3& viewDir);

// Two unprojections that coincide exactly give no line: moves the second apart.
void SeparateRayPoints(const gomb::Pnt3& first, gomb::Pnt3& second);

} // namespace facehit
