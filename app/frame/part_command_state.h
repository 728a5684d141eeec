#pragma once
// When the whole-part commands (delete, copy, paste, mirrored paste, symmetry,
// model size, refine, simplify, smooth) are enabled and ticked, without a window.
// The commands themselves are app/model/part_commands.h; the 3D view asks these
// rules for its menus and toolbars.
#include "app/frame/mode_commands.h"
#include "app/model/sub_mode.h"

namespace partcmd {

struct PartCommandInput {
    bool anyTool = false;   // the view has a tool
    bool freeHand = false;  // it is the free-hand tool
    SubMode subMode = SubMode::Outline; // the free-hand tool's sub-mode
    int picked = 0;         // its picked parts
    int parts = 0;          // parts of the model
    int selected = 0;       // the model's selected parts
    int copies = 0;         // parts waiting to be pasted
};
// The state of command id (delete, copy, paste, mirrored paste, symmetry, model
// size, refine, simplify, smooth); disabled for other ids.
modecmd::CommandState PartCommandState(unsigned id, const PartCommandInput& in);
// Whether the free-hand tool's sub-mode holds on to its part (sketch editing, the
// joint), so that deleting a part there does nothing: the view's Delete and the
// model tree's are greyed.
bool ToolHoldsItsPart(SubMode subMode);
// Whether the menus show a tick box for command id: only the symmetry, which holds
// a mode while its dialog runs; the others are plain commands.
bool PartCommandTickable(unsigned id);

} // namespace partcmd
