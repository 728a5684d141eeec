#pragma once
// Turning points and vectors about the coordinate axes and arbitrary axes.
#include "foundation/points.h"

// Right-handed turns by a radians about the coordinate axes.
gomb::Pnt3 RotateX(gomb::Pnt3 p, double a);
gomb::Pnt3 RotateY(gomb::Pnt3 p, double a);
gomb::Pnt3 RotateZ(gomb::Pnt3 p, double a);

// p turned by a (right-handed) about the line through the origin along axis; a
// zero axis acts as the Z axis.
gomb::Pnt3 RotAxis(gomb::Pnt3 p, gomb::Pnt3 axis, double a);

// The unit direction of v (or of +X when v is shorter than 1e-6) turned by +90
// degrees (a) and -90 degrees (b) about Z.
void GetPerpendicularDir(gomb::Pnt3 v, gomb::Pnt3& a, gomb::Pnt3& b);

// v turned within the plane of v and n until it lies in the plane whose normal
// is n, keeping its length. v along n (either sense) turns about an arbitrary
// perpendicular axis; v within 0.0001 of the direction of n is returned as is.
gomb::Pnt3 MapAVectorToAPlane(gomb::Pnt3 v, gomb::Pnt3 n);
