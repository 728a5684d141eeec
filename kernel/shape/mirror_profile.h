#pragma once
// Halves of a drawn outline for bodies that are mirror images of one side: the
// right half of a closed window outline, and the left half made by mirroring.
#include "foundation/cvector.h"
#include "foundation/points.h"
#include "foundation/win_point.h"

// The longest run of consecutive outline points right of the vertical middle
// line ((largest x + smallest x) / 2), framed by a point on that line at the
// height of the run's first point and one at the height of its last point. The
// outline is walked from its last point left of the middle, so that a run is not
// cut where the list ends. Empty for 9 points or fewer, or when no point lies
// right of the middle.
void GetRightPartPointsForRevolve(const gomb::cvector<CPoint>& points, gomb::cvector<CPoint>& result);

// Every inner point of right (all but the first and the last), in order,
// reflected in the plane through right[0] with the unit normal n. Empty for
// fewer than three points.
void GetLeftPtsByMirrorRightPts(const gomb::cvector<gomb::Pnt3>& right, gomb::cvector<gomb::Pnt3>& left,
    gomb::Pnt3 n);
