#pragma once
// The window-plane rules behind laying a stroke on a part: which way a closed
// stroke runs, which way the ends of a stroke across a part turn, and which of
// two candidate surface paths bridges a crossing. Plain arithmetic on window
// points (x to the right, y downwards), so it is tested without a view.
#include <vector>

#include "foundation/cvector.h"
#include "foundation/win_point.h"

namespace looprules {

// The sum over every three consecutive points (a, b, c) of the cross product
// (a - b) x (c - b) in window coordinates. Negative for a stroke that runs
// clockwise as the user sees it (y down), positive for counter-clockwise.
long long TurnSum(const gomb::cvector<CPoint>& stroke);

// Reverses a closed stroke (first point equal to the last) whose turn sum is
// negative, so that it runs counter-clockwise as the user sees it. Open strokes
// are left alone. Whether it reversed.
bool MakeCounterClockwise(gomb::cvector<CPoint>& stroke);

// The direction rule of a stroke that enters and leaves a part: hits[i] tells
// whether point i lies over the part. The lead (points up to and including the
// first hit) and the tail (the last inner point, then the misses after the
// exit) are summed as unit vectors from their inner ends; true when they turn,
// taken together, to the right of the stroke's way across the part as the user
// sees it, run straight on, or when either end holds fewer than 2 points or the
// stroke never hits.
bool EndsTurnRight(const gomb::cvector<CPoint>& stroke, const std::vector<bool>& hits);

// Which candidate path bridges a crossing: 1 for the path aimed at the other
// end, 2 for the one aimed away from it, 0 when neither was made. The first is
// taken only when it was made and the second was not, or it crosses fewer mesh
// edges; a tie goes to the second.
int ChooseBridge(bool firstMade, int firstCrossings, bool secondMade, int secondCrossings);

} // namespace looprules
