#include "app/frame/part_command_state.h"

#include "app/frame/command_table.h"
#include "app/model/mesh_kernel_ops.h"

namespace partcmd {

modecmd::CommandState PartCommandState(unsigned id, const PartCommandInput& in)
{
    modecmd::CommandState s;
    const bool oneTarget = in.selected > 0 || in.parts == 1;
    switch (id) {
    case cmd::kDelete:
        // The local-shape tool and the ruler pick no parts to delete; a sketch
        // being edited and a joint being bent hold on to their part, so the
        // command would do nothing there.
        s.enabled = in.anyTool && in.freeHand && in.picked > 0 && !ToolHoldsItsPart(in.subMode);
        break;
    case cmd::kCopy:
        s.enabled = in.freeHand && in.picked > 0;
        break;
    case cmd::kPaste:
    case cmd::kMirrorPaste:
        s.enabled = in.copies > 0;
        break;
    case cmd::kMirror:
        s.enabled = in.freeHand && meshops::SymmetricAvailable() && (in.selected == 1 || in.parts == 1);
        // Ticked while its dialog runs, whatever the selection is then.
        s.checked = in.freeHand && in.subMode == SubMode::SymmetryPlane;
        break;
    case cmd::kModelSize:
        s.enabled = in.parts > 0;
        break;
    case cmd::kRefineAll:
    case cmd::kSmoothAll:
        s.enabled = in.freeHand && oneTarget;
        break;
    case cmd::kSimplifyAll:
        s.enabled = in.freeHand && meshops::SimplifyAvailable() && oneTarget;
        break;
    default:
        break;
    }
    return s;
}

bool ToolHoldsItsPart(SubMode subMode)
{
    return subMode == SubMode::SketchEdit || subMode == SubMode::JointDeform;
}

bool PartCommandTickable(unsigned id)
{
    return id == cmd::kMirror;
}

} // namespace partcmd

