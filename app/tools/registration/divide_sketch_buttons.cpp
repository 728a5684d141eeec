// The divide dialog's buttons reach the free-hand tool, which hands them on to
// its edits along a stroke (FreeHandDivide).
#include "app/tools/registration/divide_sketch_buttons.h"

#include "app/tools/free_hand/free_hand_draw_toy.h"

namespace dividesketch {

void OnOK(FFreeHandDrawToy& tool)
{
    tool.FinishDivideSketch(true);
}

void OnCancel(FFreeHandDrawToy& tool)
{
    tool.FinishDivideSketch(false);
}

} // namespace dividesketch
