#pragma once
// The index and factor rules of sketch editing that need no window: where the
// mirror of an inserted point goes, which points a deletion removes, which index
// a click selects, and how far one mouse step scales the sketch.
//
// A symmetric sketch of n points has points 0 and n/2 on its mirror plane and
// point i (0 < i < n/2) mirroring point n - i; selections hold the right-half
// index. Spline segment e runs from point e to point e + 1 (the closing segment
// of a closed sketch, e = n - 1, back to point 0).
#include "foundation/cvector.h"

namespace sketchedit {

// The fewest points an open and a closed sketch keep.
constexpr int kMinOpenPoints = 2;
constexpr int kMinClosedPoints = 3;

// A point was inserted after point e of a symmetric sketch of n points (before
// the insertion): the index after which its mirror goes in the grown list.
int MirrorInsertAfter(int n, int e);

// The points to delete, in the order to delete them (each index valid in the
// list as the earlier deletions left it), for a click on point c of a sketch of
// n points. False when the deletion would leave fewer points than the minimum of
// its kind (a symmetric deletion removes two). A click on a plane point of a
// symmetric sketch deletes nothing and answers true.
bool PointsToDelete(int n, bool closed, bool symmetric, int c, gomb::cvector<int>& order);

// The index a click on point c selects: its right-half partner n - c on the
// left half of a symmetric sketch, else c itself.
int SelectedIndex(int n, bool symmetric, int c);

// The scale factor of one Alt drag step of (dx, dy) pixels: 1 + 0.01 times the
// larger component (dx on a tie), kept within kMinScaleStep .. kMaxScaleStep so
// that a fast drag can never collapse or turn the sketch inside out.
constexpr double kMinScaleStep = 0.5;
constexpr double kMaxScaleStep = 2.0;
double ScaleStep(int dx, int dy);

} // namespace sketchedit
