#pragma once
// Placing a mesh or a curve built in a unit frame (the primitives, the preset
// sketch curves) into the model by an origin and axis vectors.
#include "foundation/cvector.h"
#include "foundation/points.h"

namespace gomb {
class TMeshBase;
}

// Every vertex position p = (x, y, z) becomes T + s.x a + s.y b + s.z c, where
// a, b, c are A, B, C scaled to unit length (a zero axis stays zero),
// q = x a + y b + z c and s = (A · q, B · q, C · q) with the axes as given. For
// mutually perpendicular axes that is T + x A + y B + z C: the unit frame scaled
// by the axes' lengths and placed at T. Only positions change; the caller
// recomputes normals.
void TransformMesh(gomb::TMeshBase& mesh, gomb::Pnt3 T, gomb::Pnt3 A, gomb::Pnt3 B, gomb::Pnt3 C);

// Every point p = (x, y, z) becomes T + (A · q) a + (B · q) b, where a, b are A, B
// scaled to unit length, c the unit vector of a × b (zero vectors stay zero) and
// q = x a + y b + z c. The part along c is dropped: the curve lies in the plane
// through T spanned by A and B. For perpendicular A and B that is T + x A + y B.
void TransformCurvePts(gomb::cvector<gomb::Pnt3>& points, gomb::Pnt3 T, gomb::Pnt3 A, gomb::Pnt3 B);
