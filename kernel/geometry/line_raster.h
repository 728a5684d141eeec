#pragma once
// The grid cells a straight stroke passes through. Cell (i, j) is the unit square
// whose lower corner is (i, j); every function empties its output first.
#include "foundation/cvector.h"
#include "foundation/points.h"
#include "foundation/win_point.h"

// Cells of the segment between two cells by a DDA that starts half a step in:
// out becomes the flat list x, y, x, y, ... It always holds the end cell last,
// and the start cell first whenever the walk's first sample lands elsewhere.
void DDALineRaster(int x0, int y0, int x1, int y1, gomb::cvector<int>& out);

// Samples of the segment at steps of at most one cell (z = 0), walked from
// (x0, y0); the number of steps is the larger cell-index difference.
//  - neither flag: the walk points and the end point;
//  - fourConnected: after each diagonal step between cells the cell that makes
//    the path 4-connected is added (its coordinate across the step is that
//    cell's index, the other one the previous walk point's); one more such
//    cell may follow the end point;
//  - connectingCellsOnly: the walk points from the second on are dropped again
//    and the end point is left out, so with fourConnected out holds the start
//    and the connecting cells, without it the walk points without the end.
// Two end points in one cell give just the start (nothing with
// connectingCellsOnly); neighbouring cells without connectingCellsOnly give
// both end points.
void DDALineRaster(double x0, double y0, double x1, double y1, gomb::cvector<gomb::Pnt3>& out,
                   bool fourConnected, bool connectingCellsOnly);

// Bresenham cells from start to end. covering clear: ends rounded to the
// nearest cell, 8-connected path. covering set: ends rounded outwards (the
// integer range spans the real one) and a 4-connected staircase, the cell
// beside each diagonal step taken along the major axis first.
void BresenhamRaster(double x0, double y0, double x1, double y1, gomb::cvector<CPoint>& out, bool covering);
