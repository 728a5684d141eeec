#pragma once
// The outline around two overlapping polygons, used by the rebuilding collision
// adjustment. Internal to the kernel.
#include "foundation/cvector.h"
#include "foundation/points.h"

// Traces the outline of a merged with b. Both are taken clockwise (a is reversed
// when c is not stored clockwise, b when it is not); a wholly inside b gives b,
// a wholly outside gives a. Otherwise the outline follows a's outside points and,
// from each place where a enters b, b's points up to where a leaves it again. The
// result has a's orientation and no two consecutive points (last and first
// included) closer than 0.0001. False when an edge of a that changes sides finds
// no crossing edge of b, or the crossings are fewer than 2 or odd in number.
bool UnitePolygonOutlines(const gomb::cvector<gomb::Pnt2>& a, const gomb::cvector<gomb::Pnt2>& b,
                          const gomb::cvector<gomb::Pnt2>& c, gomb::cvector<gomb::Pnt2>& out);
