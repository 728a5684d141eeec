#pragma once
// The size and closing rules of a stroke drawn in the 3D view, on its window
// points (client pixels).
#include "foundation/cvector.h"
#include "foundation/win_point.h"

namespace strokerules {

// A stroke ends closed once it has at least 4 points, spans at least 30 pixels
// both wide and high, and its last point lies within 10 pixels of the first.
bool ReachesStart(const gomb::cvector<CPoint>& stroke);

// The size test of an outline: a closed one (last point equal to the first) needs
// 4 points and a box at least 30 pixels wide and high; an open one 2 points and a
// box at least 30 pixels wide or high.
bool IsOutlineValid(const gomb::cvector<CPoint>& stroke);

// The stroke with points put in along each segment, evenly, so that no two
// neighbours lie more than step pixels apart; the drawn points stay as they are.
gomb::cvector<CPoint> FilledIn(const gomb::cvector<CPoint>& stroke, int step);

} // namespace strokerules
