#pragma once
// Immediate-mode drawing of construction geometry into the current OpenGL
// context. Colour, line width and point size are the caller's; no other state
// changes.
#include "foundation/points.h"

void DrawLine(const gomb::Pnt3& a, const gomb::Pnt3& b);
void DrawLine(const gomb::Pnt2& a, const gomb::Pnt2& b);
void DrawPoint(const gomb::Pnt3& p);
// A filled, smooth-shaded sphere of the radius at p (20 slices, 20 stacks).
void DrawOnePt(const gomb::Pnt3& p, double radius);
