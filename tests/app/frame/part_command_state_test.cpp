// When the whole-part commands are enabled and ticked, by the tool, the picked and
// selected parts, the copies and the mesh operations at hand.
#include <gtest/gtest.h>

#include "app/frame/command_table.h"
#include "app/frame/part_command_state.h"
#include "app/model/mesh_kernel_ops.h"

// Checks a table of command ids and input snapshots against partcmd::PartCommandState, which
// answers from the input alone. Each row states the expected enabled flag, and the shared loop
// also demands that the command is unticked. Mirror and simplify come after the loop, because
// their enabled state depends on which mesh operations are available and mirror can be ticked.
TEST(PartCommandRules, EnabledAndTickedStates)
{
    using partcmd::PartCommandInput;
    // Arguments are positional: in(true, 1, 3, 0, 0) is the free-hand tool with one part picked of
    // three, none selected and no copies. anyTool is set here, so only the default-built input
    // below leaves it untouched.
    auto in = [](bool freeHand, int picked, int parts, int selected, int copies, SubMode subMode = SubMode::Outline) {
        PartCommandInput i;
        i.anyTool = true;
        i.freeHand = freeHand;
        i.picked = picked;
        i.parts = parts;
        i.selected = selected;
        i.copies = copies;
        i.subMode = subMode;
        return i;
    };
    PartCommandInput none;
    struct Row {
        unsigned id;
        PartCommandInput input;
        bool enabled;
    };
    // Delete goes by the picked count, so a selected part alone does not enable it. Refining needs
    // a selection once there are two parts, while a sole part needs none.
    const Row rows[] = {
        {cmd::kDelete, in(true, 1, 3, 0, 0), true},
        {cmd::kDelete, in(true, 0, 3, 1, 0), false},
        {cmd::kDelete, in(false, 1, 3, 0, 0), false}, // the ruler or the local-shape tool
        {cmd::kDelete, none, false},
        {cmd::kDelete, in(true, 1, 3, 1, 0, SubMode::SketchEdit), false}, // a sketch being edited
        {cmd::kDelete, in(true, 1, 3, 1, 0, SubMode::JointDeform), false}, // a joint being bent
        {cmd::kDelete, in(true, 1, 3, 1, 0, SubMode::ContourDeform), true},
        {cmd::kCopy, in(true, 2, 3, 2, 0), true},
        {cmd::kCopy, in(false, 2, 3, 2, 0), false},
        {cmd::kPaste, in(false, 0, 0, 0, 1), true},
        {cmd::kPaste, in(true, 3, 3, 3, 0), false},
        {cmd::kMirrorPaste, in(false, 0, 3, 0, 2), true},
        {cmd::kModelSize, in(false, 0, 1, 0, 0), true},
        {cmd::kModelSize, in(true, 0, 0, 0, 0), false},
        {cmd::kRefineAll, in(true, 0, 1, 0, 0), true},
        {cmd::kRefineAll, in(true, 0, 2, 0, 0), false},
        {cmd::kRefineAll, in(true, 0, 2, 1, 0), true},
        {cmd::kRefineAll, in(false, 0, 1, 1, 0), false},
        {cmd::kSmoothAll, in(true, 0, 3, 2, 0), true},
        {cmd::kSmoothAll, in(true, 0, 3, 0, 0), false},
        {cmd::kFileNew, in(true, 1, 1, 1, 1), false},
    };
    for (const Row& r : rows) {
        // Several rows share an id, so a failure's trace names the command but not the row.
        SCOPED_TRACE(r.id);
        const modecmd::CommandState s = partcmd::PartCommandState(r.id, r.input);
        EXPECT_EQ(s.enabled, r.enabled);
        EXPECT_FALSE(s.checked);
    }
    // Symmetry and simplification follow the mesh operations they need.
    const bool symmetric = meshops::SymmetricAvailable();
    EXPECT_EQ(partcmd::PartCommandState(cmd::kMirror, in(true, 0, 1, 0, 0)).enabled, symmetric);
    // The tick comes from the symmetry-plane sub-mode and needs no selection.
    EXPECT_TRUE(partcmd::PartCommandState(cmd::kMirror, in(true, 0, 3, 0, 0, SubMode::SymmetryPlane)).checked);
    EXPECT_FALSE(partcmd::PartCommandState(cmd::kMirror, in(false, 0, 3, 1, 0, SubMode::SymmetryPlane)).checked);
    // Two selected parts disable mirroring whether or not the operation is available.
    EXPECT_FALSE(partcmd::PartCommandState(cmd::kMirror, in(true, 0, 3, 2, 0)).enabled);
    EXPECT_FALSE(partcmd::PartCommandState(cmd::kMirror, in(false, 0, 1, 0, 0)).enabled);
    EXPECT_EQ(partcmd::PartCommandState(cmd::kSimplifyAll, in(true, 0, 1, 0, 0)).enabled,
        meshops::SimplifyAvailable());
    EXPECT_FALSE(partcmd::PartCommandState(cmd::kSimplifyAll, in(true, 0, 2, 0, 0)).enabled);
}
