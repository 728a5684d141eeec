#pragma once
// What the arrow keys do alike in the families that move, turn and scale what
// they hold with them (the placed picture, the edited sketch).
#include "foundation/points.h"
#include "foundation/win_point.h"

class ToolView;

// The turn of one arrow key with Shift held: pi / 100.
constexpr double kArrowKeyTurn = 0.0314159265;

// The model step between the window point from and the point three pixels
// away in the arrow key's direction (at the depth of the model origin).
gomb::Pnt3 ArrowKeyStep(ToolView& view, const CPoint& from, unsigned key);
