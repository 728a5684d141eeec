#pragma once
// Centres, extreme points and bounding boxes of point sets.
#include "foundation/cvector.h"
#include "foundation/points.h"

// Mean of the first count points, the last of them left out when it lies within
// 0.001 of the first (a closing repetition). The origin for a count of 0 or less;
// a count beyond the list is cut to its size; the first point when it alone is left.
gomb::Pnt3 GetCenter(const gomb::cvector<gomb::Pnt3>& pts, int count);
gomb::Pnt3 GetCenter(gomb::Pnt3* pts, int count);
// Mean of all points, the last left out when it lies closer than 0.1 to the first;
// the origin for an empty list, the first point when it alone is left.
gomb::Pnt3 GetCenter(const gomb::cvector<gomb::Pnt3>& pts);
// Area-weighted centre of the fan triangulation from the first point; GetCenter
// of the points when there is no area (fewer than three points, or all in a line).
gomb::Pnt3 GetBarycenter(const gomb::cvector<gomb::Pnt3>& pts);
// Four points nearest to the x and z lines through the centre, one per side: out
// gets exactly 4 elements ([0] -x side, [1] +z, [2] +x, [3] -z); a slot no point
// fills keeps its value. False for an empty list.
bool GetExtremValue(const gomb::cvector<gomb::Pnt3>& pts, gomb::cvector<gomb::Pnt3>& out);
// (min x, min y, max x, max y), starting from 1e6 and -1e6.
gomb::Pnt4 Compute2DBoundingBox(gomb::cvector<gomb::Pnt2>& pts);
// Per-component minimum and maximum, starting from 1e6 and -1e6.
void Compute3DBoundingBox(gomb::cvector<gomb::Pnt3>& pts, gomb::Pnt3& minimum, gomb::Pnt3& maximum);
