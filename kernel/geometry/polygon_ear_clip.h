#pragma once
// Triangles of one planar polygon in 3D, concave ones too, by ear clipping: the
// polygon is projected along its dominant normal axis and ears are cut in ring
// order, so every triangle keeps the polygon's winding. Only corners that bend
// inwards can spoil an ear, so a convex polygon costs one test per corner.
#include <array>
#include <vector>

#include "foundation/points.h"

// Appends the n - 2 triangles of the polygon corners[0..n-1] (as corner numbers)
// to triangles; a polygon of fewer than 3 corners gives none. A polygon without
// area (all corners on a line) becomes a fan from corner 0; where no ear is left
// (a polygon that crosses itself) the corner at hand is cut all the same.
// budget is the number of corner-in-ear tests the caller still allows: each test
// takes one off. False, triangles unchanged, when the budget runs out.
bool EarClipPolygon(const std::vector<gomb::Pnt3>& corners, std::vector<std::array<int, 3>>& triangles,
    long long& budget);
