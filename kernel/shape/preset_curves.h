#pragma once
// The preset outlines of the ellipse and heart sketches, in the plane z = 0.
#include "foundation/cvector.h"
#include "foundation/points.h"

// type 1: the unit circle, 129 points from (0, -1, 0) counter-clockwise back to
// it; type 2: a heart of 129 points from its dent down the right lobe to its tip
// (0, -1, 0) and back, fitted into [-1, 1]^2; any other type: no points.
void CreateCurvePts(gomb::cvector<gomb::Pnt3>& points, int type);
