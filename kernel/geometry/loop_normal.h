#pragma once
// The normal of a closed point loop, its sign following the loop's direction of
// travel (right-hand rule): three well-spread points of the loop, taken in loop
// order, span it. A degenerate loop (collinear points, or fewer than three)
// gives (1, 0, 0).
#include "foundation/cvector.h"
#include "foundation/points.h"

gomb::Pnt3 GetLoopNormal(gomb::cvector<gomb::Pnt3> points);
