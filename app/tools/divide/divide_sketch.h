#pragma once
// The sketch sub-modes of the divide dialog. Its buttons reach the free-hand
// tool through the tools' registration (divide_sketch_buttons.h).
//
// Sketch sub-modes: 12 cut, 13 trim, 19 split, 14 local smoothing, 15 local
// refinement.
namespace dividesketch {

// Whether a sketch sub-mode belongs to the divide dialog.
bool IsDivideSubMode(int sketchSubMode);

} // namespace dividesketch
