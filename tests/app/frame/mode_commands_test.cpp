/*
 * Checks the rules behind the mode, view, undo and picture commands by calling them with plain
 * values, without building a window. The command tests look up a table entry, fill a ToolState and
 * compare the resulting enabled and ticked flags. The others check which tips page belongs to a
 * tool and sub-mode, and the rectangles worked out for the tips window, the model tree and the
 * about box. No test keeps state for another.
 */
#include "app/frame/mode_commands.h"

#include <gtest/gtest.h>

#include <set>

#include "tests/app/frame/mode_command_rows.h"

using namespace modecmd;
using views::ToolKind;
using modecmd_rows::kRows;
using modecmd_rows::Row;

TEST(ModeCommands, TableOfSubModesPagesAndStatesWithZeroOneAndTwoParts)
{
    // Equal sizes, together with every row being found below and the ids being unique, mean that
    // the rows and the command table cover each other exactly.
    ASSERT_EQ(ModeCommands().size(), sizeof kRows / sizeof kRows[0]);
    for (const Row& row : kRows) {
        const ModeCommand* cmd = FindModeCommand(row.id);
        ASSERT_NE(cmd, nullptr) << row.id;
        EXPECT_EQ(cmd->subMode, row.subMode) << row.id;
        // The third argument, the sub-mode of the sketch, counts only while a sketch is edited. No
        // row has that sub-mode, so a fixed Outline will do.
        EXPECT_EQ(TipsPageNumber(ToolKind::FreeHand, cmd->subMode, SubMode::Outline, TransformMode::None), row.page)
            << row.id;
        for (int parts = 0; parts <= 2; ++parts) {
            // A fresh state for each count, with one picked part and the picture shown throughout.
            // That meets the extra conditions of the mirror and picture commands, so only the part
            // count varies.
            ToolState in;
            in.freeHand = true;
            in.subMode = row.subMode;
            in.parts = parts;
            in.picked = 1;
            in.showPicture = true;
            const CommandState s = ModeCommandState(*cmd, in);
            EXPECT_EQ(s.enabled, row.enabled[parts]) << row.id << " with " << parts << " parts";
            // Ticked in its own sub-mode while enabled; selection only with parts,
            // the free line also while disabled.
            bool ticked = row.enabled[parts];
            if (row.id == kSelect)
                ticked = parts > 0;
            if (row.id == kFreeLine)
                ticked = true;
            EXPECT_EQ(s.checked, ticked) << row.id << " with " << parts << " parts";

            // In another sub-mode nothing is ticked (the sketch command also in the loop stretch).
            ToolState other = in;
            // LoopStretch serves as the foreign sub-mode, except for the loop stretch command
            // itself, which gets Cube. The sketch row is therefore always tested in LoopStretch,
            // the one foreign sub-mode here in which it is ticked.
            other.subMode = row.subMode == SubMode::LoopStretch ? SubMode::Cube : SubMode::LoopStretch;
            EXPECT_EQ(ModeCommandState(*cmd, other).checked, row.id == kSketch) << row.id;
        }
    }
}

TEST(ModeCommands, WithoutTheFreeHandToolOnlySelectionIsEnabled)
{
    // freeHand keeps its default of false. Parts, picked parts and the picture are all supplied,
    // so the missing tool is the only thing that can disable a command.
    ToolState none;
    none.parts = 2;
    none.picked = 2;
    none.showPicture = true;
    for (const ModeCommand& cmd : ModeCommands()) {
        // Each command is tried in its own sub-mode, where it would otherwise be ticked, and in
        // Select. Even the selection command, though enabled, stays unticked without the tool.
        for (SubMode subMode : {cmd.subMode, SubMode::Select}) {
            none.subMode = subMode;
            const CommandState s = ModeCommandState(cmd, none);
            EXPECT_EQ(s.enabled, cmd.id == kSelect) << cmd.id;
            EXPECT_FALSE(s.checked) << cmd.id;
        }
    }
}

TEST(ModeCommands, PictureAndMirrorCommandsNeedTheirOwnConditions)
{
    ToolState t;
    t.freeHand = true;
    t.parts = 2;
    t.subMode = SubMode::PictureMap;
    // Two parts are not enough while showPicture is still at its default of false; setting it is
    // the only change before the next check.
    EXPECT_FALSE(ModeCommandState(*FindModeCommand(kPictureMap), t).enabled);
    t.showPicture = true;
    EXPECT_TRUE(ModeCommandState(*FindModeCommand(kPictureMap), t).enabled);

    t.subMode = SubMode::MirrorPart;
    // Two parts exist but none is picked, so the command is disabled and loses its tick even in
    // its own sub-mode.
    t.picked = 0;
    const CommandState mirror = ModeCommandState(*FindModeCommand(kMirrorPart), t);
    EXPECT_FALSE(mirror.enabled);
    EXPECT_FALSE(mirror.checked);
    // The picked parts count, not the part count.
    t.parts = 0;
    t.picked = 1;
    EXPECT_TRUE(ModeCommandState(*FindModeCommand(kMirrorPart), t).enabled);
}

TEST(ModeCommands, PreparationsOfTheTable)
{
    // What the table says must be prepared when a command starts. In these rows outline is 1 for
    // the ellipse and 2 for the heart, in both the drawing and the painting commands, and 0
    // elsewhere. A paintButton of -1 means none.
    struct Prep {
        unsigned id;
        int helpId;
        bool reset;
        Primitive primitive;
        int outline;
        int paintButton;
        bool brushUnit;
    };
    // Only the sketch, extrude and mirror rows have reset false. brushUnit is true for the four
    // commands that paint along a stroke or outline, but not for fill and colour picking, although
    // those two have a paint button.
    const Prep preps[] = {
        {kSelect, 0, true, Primitive::None, 0, -1, false},
        {kSketch, 0, false, Primitive::None, 0, -1, false},
        {kExtrude, 0, false, Primitive::None, 0, -1, false},
        {kMirrorPart, 0, false, Primitive::None, 0, -1, false},
        {kAxisDeform, 10042, true, Primitive::None, 0, -1, false},
        {kContourDeform, 10043, true, Primitive::None, 0, -1, false},
        {kCut, 10039, true, Primitive::None, 0, -1, false},
        {kMerge, 10038, true, Primitive::None, 0, -1, false},
        {kLocalSmooth, 10046, true, Primitive::None, 0, -1, false},
        {kLocalRefine, 10048, true, Primitive::None, 0, -1, false},
        {kEllipsoidOutline, 10037, true, Primitive::None, 1, -1, false},
        {kHeart, 0, true, Primitive::None, 2, -1, false},
        {kSphere, 0, true, Primitive::IcoSphere, 0, -1, false},
        {kEllipsoid, 0, true, Primitive::IcoSphere, 0, -1, false},
        {kCube, 0, true, Primitive::Cube, 0, -1, false},
        {kCylinder, 0, true, Primitive::Cylinder, 0, -1, false},
        {kCone, 0, true, Primitive::Cone, 0, -1, false},
        {kTorus, 0, true, Primitive::Torus, 0, -1, false},
        {kBrush, 0, true, Primitive::None, 0, 0, true},
        {kCurvePaint, 0, true, Primitive::None, 0, 1, true},
        {kEllipsePaint, 0, true, Primitive::None, 1, kOwnPaintButton, true},
        {kHeartPaint, 0, true, Primitive::None, 2, kOwnPaintButton, true},
        {kFill, 0, true, Primitive::None, 0, 2, false},
        {kPickColour, 0, true, Primitive::None, 0, 3, false},
    };
    for (const Prep& p : preps) {
        const ModeCommand& c = *FindModeCommand(p.id);
        EXPECT_EQ(c.helpId, p.helpId) << p.id;
        EXPECT_EQ(c.reset, p.reset) << p.id;
        EXPECT_EQ(c.primitive, p.primitive) << p.id;
        EXPECT_EQ(c.outline, p.outline) << p.id;
        EXPECT_EQ(c.paintButton, p.paintButton) << p.id;
        EXPECT_EQ(c.brushUnit, p.brushUnit) << p.id;
    }
    // Every id once.
    std::set<unsigned> ids;
    // Commands are looked up by id, and the size check against kRows counts on each id standing
    // once.
    for (const ModeCommand& c : ModeCommands())
        EXPECT_TRUE(ids.insert(c.id).second) << c.id;
    // Undo is a command but not a mode command. The lookup answers null for such an id, so a
    // caller with an arbitrary id must test the result.
    EXPECT_EQ(FindModeCommand(kUndo), nullptr);
}

TEST(ModeCommands, TipsPageOfEachTool)
{
    // Sketch editing shows the page of the sub-mode the sketch was drawn in.
    EXPECT_EQ(TipsPageNumber(ToolKind::FreeHand, SubMode::SketchEdit, SubMode::EllipseOutline, TransformMode::None),
        10010);
    EXPECT_EQ(TipsPageNumber(ToolKind::FreeHand, SubMode::SketchEdit, SubMode::Outline, TransformMode::None), 10001);
    // A transform replaces the sub-mode's page.
    EXPECT_EQ(TipsPageNumber(ToolKind::FreeHand, SubMode::Brush, SubMode::Outline, TransformMode::Rotate), 40001);
    // With both a sketch under edit and a transform active, the transform wins: 40002 for Move,
    // not the ellipse page 10010.
    EXPECT_EQ(
        TipsPageNumber(ToolKind::FreeHand, SubMode::SketchEdit, SubMode::EllipseOutline, TransformMode::Move), 40002);
    EXPECT_EQ(TipsPageNumber(ToolKind::FreeHand, SubMode::Outline, SubMode::Outline, TransformMode::Scale), 40003);
    // The tool is looked at before the transform: the local shape tool keeps 20001 although Rotate
    // is active, where the free-hand tool would show 40001. Without a tool the page number is 0.
    EXPECT_EQ(TipsPageNumber(ToolKind::LocalShape, SubMode::Brush, SubMode::Outline, TransformMode::Rotate), 20001);
    EXPECT_EQ(TipsPageNumber(ToolKind::Ruler, SubMode::Outline, SubMode::Outline, TransformMode::None), 30001);
    EXPECT_EQ(TipsPageNumber(ToolKind::None, SubMode::Outline, SubMode::Outline, TransformMode::None), 0);
    // The flag chooses the language folder, chn for true and eng for false, and the page number
    // becomes a folder name.
    EXPECT_EQ(TipsPagePath("/opt/q", 10010, true), "/opt/q/Resources/chn/helpcontent/tool/10010/index.html");
    EXPECT_EQ(TipsPagePath("/opt/q", 40002, false), "/opt/q/Resources/eng/helpcontent/tool/40002/index.html");
}

TEST(ModeCommands, ViewCommandRules)
{
    const unsigned views[] = {kViewFront, kViewBack, kViewLeft, kViewRight, kViewTop, kViewBottom,
        kViewAxis};
    // The view number is the command's position in this array. With 3 as the current view only
    // kViewRight is ticked, while all seven stay enabled.
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(StandardViewOf(views[i]), i);
        EXPECT_TRUE(StandardViewState(i, 3).enabled);
        EXPECT_EQ(StandardViewState(i, 3).checked, i == 3);
    }
    // Each lookup answers -1 for a command of the other group, so 0 is a real result (front view,
    // wire frame) and must not be read as "none".
    EXPECT_EQ(StandardViewOf(kSolid), -1);
    EXPECT_EQ(RenderModeOf(kWireFrame), 0);
    EXPECT_EQ(RenderModeOf(kSolid), 1);
    EXPECT_EQ(RenderModeOf(kTransparent), 3);
    EXPECT_EQ(RenderModeOf(kViewFront), -1);

    struct Undo {
        int index, steps;
        bool undo, redo;
    };
    // Undo needs index > 0 and redo needs index + 1 < steps. At index 1 of 3 steps both hold; at
    // index 0 of 2 only redo does. An empty history has index -1 and 0 steps, which allows
    // neither.
    const Undo undos[] = {{-1, 0, false, false}, {0, 1, false, false}, {0, 2, false, true},
        {1, 2, true, false}, {1, 3, true, true}, {2, 3, true, false}};
    for (const Undo& u : undos) {
        EXPECT_EQ(UndoState(u.index, u.steps).enabled, u.undo) << u.index << '/' << u.steps;
        EXPECT_EQ(RedoState(u.index, u.steps).enabled, u.redo) << u.index << '/' << u.steps;
    }

    // An index of -1 means there is no picture: the command is then disabled and unticked even
    // though the show flag is true. From index 0 on it is enabled.
    EXPECT_FALSE(ShowPictureState(-1, true).enabled);
    EXPECT_FALSE(ShowPictureState(-1, true).checked);
    EXPECT_TRUE(ShowPictureState(0, false).enabled);
    EXPECT_TRUE(ShowPictureState(2, true).checked);

    // The flag is passed by reference and can be changed by the call. With one part it stays
    // false; with none it becomes true, yet the returned state is still unticked and disabled.
    bool texture = false;
    CommandState s = ShowTextureState(1, texture);
    EXPECT_TRUE(s.enabled);
    EXPECT_FALSE(s.checked);
    EXPECT_FALSE(texture);
    s = ShowTextureState(0, texture);
    EXPECT_FALSE(s.enabled);
    EXPECT_FALSE(s.checked);
    EXPECT_TRUE(texture); // forced on without parts
}

TEST(ModeCommands, TipsWindowFitsInTheViewCorner)
{
    struct Case {
        const char* what;
        Rect area;
        int width, height;
        Margins frame;
        Rect client;
    };
    // The client rectangle is measured from the lower right corner, 2 pixels in from the right. In
    // the first row left is 800 - 2 - 300 = 498 and top 600 - 450 = 150. The frame then takes its
    // margins off: 494 and 146. A window too tall is cut to the area: 400 high, or 400 - 24 - 4 =
    // 372 with the frame.
    const Case cases[] = {
        {"room for the whole window", {0, 0, 800, 600}, 300, 450, {}, {498, 150, 300, 450}},
        {"view away from the origin", {316, 80, 964, 900}, 320, 520, {}, {958, 460, 320, 520}},
        {"frame around the client", {0, 0, 800, 600}, 300, 450, {4, 24, 4, 4}, {494, 146, 300, 450}},
        {"view lower than the window", {10, 100, 800, 400}, 320, 520, {}, {488, 100, 320, 400}},
        {"... with a frame", {10, 100, 800, 400}, 320, 520, {4, 24, 4, 4}, {484, 124, 320, 372}},
        {"view narrower than the window", {0, 40, 200, 600}, 320, 520, {}, {0, 120, 198, 520}},
        {"degenerate area", {5, 5, 1, 1}, 320, 520, {}, {5, 5, 1, 1}},
    };
    for (const Case& c : cases) {
        const Rect r = TipsGeometry(c.area, c.width, c.height, c.frame);
        EXPECT_EQ(r.left, c.client.left) << c.what;
        EXPECT_EQ(r.top, c.client.top) << c.what;
        EXPECT_EQ(r.width, c.client.width) << c.what;
        EXPECT_EQ(r.height, c.client.height) << c.what;
        // The 1 x 1 area has no room for the 2-pixel gap. Its result keeps a size of 1, so the
        // edge rules below do not hold for it.
        if (c.area.width < 10)
            continue;
        // The framed window lies wholly in the area, 2 pixels from its right edge
        // and on its bottom edge.
        const int frameLeft = r.left - c.frame.left, frameTop = r.top - c.frame.top;
        const int frameRight = r.left + r.width + c.frame.right;
        const int frameBottom = r.top + r.height + c.frame.bottom;
        EXPECT_GE(frameLeft, c.area.left) << c.what;
        EXPECT_GE(frameTop, c.area.top) << c.what;
        EXPECT_EQ(frameRight, c.area.left + c.area.width - 2) << c.what;
        EXPECT_EQ(frameBottom, c.area.top + c.area.height) << c.what;
    }
}

TEST(ModeCommands, ModelTreeStaysClearOfTheTipsWindow)
{
    struct Case {
        const char* what;
        Rect tips;
        Rect tree;
    };
    // A 1000 x 700 area at (100, 50); the tree 240 x 420, at least 200 high.
    const Rect area{100, 50, 1000, 700};
    // The tree prefers the upper right corner, at 100 + 1000 - 240 = 860. Tips starting at 280
    // leave 280 - 50 = 230, enough for the minimum of 200, so it is shortened. Tips starting at
    // 150 leave only 100, so it moves left to 778 - 240 = 538 at full height. Tips that do not
    // overlap it sideways change nothing.
    const Case cases[] = {
        {"no tips window", {}, {860, 50, 240, 420}},
        {"tips low enough", {778, 480, 320, 270}, {860, 50, 240, 420}},
        {"tips reach up: the tree ends above them", {778, 280, 320, 470}, {860, 50, 240, 230}},
        {"no room above: beside them", {778, 150, 320, 600}, {538, 50, 240, 420}},
        {"tips elsewhere", {100, 50, 320, 520}, {860, 50, 240, 420}},
    };
    for (const Case& c : cases) {
        const Rect r = TreeGeometry(area, 240, 420, c.tips, 200);
        EXPECT_EQ(r.left, c.tree.left) << c.what;
        EXPECT_EQ(r.top, c.tree.top) << c.what;
        EXPECT_EQ(r.width, c.tree.width) << c.what;
        EXPECT_EQ(r.height, c.tree.height) << c.what;
        // Never over the tips.
        const bool apart = r.left + r.width <= c.tips.left || c.tips.left + c.tips.width <= r.left
            || r.top + r.height <= c.tips.top || c.tips.top + c.tips.height <= r.top;
        // Touching edges count as apart: the shortened tree ends at 50 + 230 = 280, exactly where
        // the tips begin.
        EXPECT_TRUE(apart || c.tips.width == 0) << c.what;
    }
}

TEST(ModeCommands, Placements)
{
    // The first four arguments are edges, not a size: left is (100 + 900 - 400) / 2 = 300. The
    // top, 220, lies 20 below the centred value of 200, and the result is 2 wider and 25 higher
    // than the 400 x 300 passed in.
    const Rect about = AboutPlacement(100, 50, 900, 650, 400, 300);
    EXPECT_EQ(about.left, 300);
    EXPECT_EQ(about.top, 220);
    EXPECT_EQ(about.width, 402);
    EXPECT_EQ(about.height, 325);
}
