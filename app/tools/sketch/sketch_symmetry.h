#pragma once
// Making a sketch mirror-symmetric: the sketch's half on the screen's right of
// the middle of its extent is kept and mirrored onto the left, so that the
// control points 0 and n/2 lie on the mirror plane.
#include "foundation/points.h"

namespace gomb {
class CSpline;
}

// right: the screen's rightward direction in model space (unit; zero leaves the
// spline as it is); minGap: points of the kept half's ends closer than this to
// their neighbour are dropped. The spline becomes closed (mode 4). False, with
// the spline unchanged, when no control point lies right of the middle.
bool MirrorSketchRightHalf(gomb::CSpline& spline, const gomb::Pnt3& right, double minGap);

// Whether the spline is an untouched ellipse sketch: exactly 16 control points,
// the midpoint of each opposite pair (i, i + 8) within 0.01 of that of (0, 8).
bool IsCentrallySymmetric(const gomb::CSpline& spline);
