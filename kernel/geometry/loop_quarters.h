#pragma once
// Division of a closed loop in the x-z plane into four arcs around a centre, each
// arc resampled to a chosen number of segments.
//
// The arcs run between the loop's crossings with the two lines through the
// centre parallel to the x and z axes: right (larger x) to top (larger z), top to
// left, left to bottom, bottom to right. The output starts at the right crossing
// and runs once around the loop; neighbouring arcs share their end points, which
// appear once. y is interpolated along with the crossings.
//
// Every form leaves out as it was when the loop has 3 points or fewer, or when
// one of the four crossings is missing (the centre outside the loop). A last
// point within 0.001 of the first is taken as the closing repeat and dropped.
#include "foundation/cvector.h"
#include "foundation/points.h"

// The loop is first turned counter-clockwise in the x-z plane (as judged from its
// points at 0, 1/4 and 1/2 of its length, the first point staying first) and
// rid of points within 0.0001 of the previously kept one. out is resized to n and
// its first 4·(n/4) points are the arcs, n/4 segments each; the rest of out is
// not written.
void DivideLoopByDis(const gomb::cvector<gomb::Pnt3>& loop, gomb::cvector<gomb::Pnt3>& out, gomb::Pnt3 centre, int n);

// As above, but the first arc is also cut where it reaches x = -d and the second
// where it reaches x = d; when both cuts exist, out is resized to n and holds the
// four halves at n/8 segments each followed by the last two arcs at n/4
// (4·(n/8) + 2·(n/4) points written). Without both cuts out is filled as by
// the form above.
void DivideLoopByDis(const gomb::cvector<gomb::Pnt3>& loop, gomb::cvector<gomb::Pnt3>& out, gomb::Pnt3 centre,
                     double d, int n);

// The loop taken in its given order (reversed after its first point when reverse
// is set), without orientation test or removal of duplicates; among several
// crossings of one kind the outermost wins (largest z for top, smallest for
// bottom, largest x for right, smallest for left; the earliest on ties). Needs
// at least 4 counts: out is cleared and receives the arcs at counts[0] to
// counts[3] segments, counts[0] + ... + counts[3] points in all.
void DivideLoopByDis(const gomb::cvector<gomb::Pnt3>& loop, gomb::cvector<gomb::Pnt3>& out, gomb::Pnt3 centre,
                     const gomb::cvector<int>& counts, bool reverse);
