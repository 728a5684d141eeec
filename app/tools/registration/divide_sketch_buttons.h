#pragma once
// What the divide sketch's dialog does to the free-hand tool, kept apart from
// the dialog's window so that it runs without one. The tool hands both buttons
// on to its edits along a stroke (FreeHandDivide, free_hand_divide.h).
//
// Sketch sub-modes (IsDivideSubMode, app/model/sub_mode.h): cut, trim, split,
// local smoothing, local refinement. OK puts the tool back in that
// sub-mode and runs the edit on the sketch (the split with its own loop, so the
// dialog keeps the side that a direct split keeps); both OK and Cancel then
// drop the sketch and the strokes, clear the chosen part and redraw. Any other
// sketch sub-mode changes nothing but that clean-up.
class FFreeHandDrawToy;

namespace dividesketch {

void OnOK(FFreeHandDrawToy& tool);
void OnCancel(FFreeHandDrawToy& tool);

} // namespace dividesketch
