/*
 * Keeps the mode commands in one constant table and answers questions about command states, tips
 * pages and window placement from its arguments. A caller finds a row by id with FindModeCommand
 * and passes it, with a snapshot of the tool, to ModeCommandState, which applies the row's enable
 * rule. The table is built on first use and is not changed afterwards, so pointers to its rows
 * stay valid until the program's statics are destroyed. ShowTextureState is the one function here
 * that writes to its caller's data.
 */
#include "app/frame/mode_commands.h"

#include <algorithm>
#include <set>

namespace modecmd {

namespace {

// Sets the four fields a row must give and leaves the others at ModeCommand's defaults. The
// wrappers below take a row by value, change fields that no other wrapper touches and return it,
// so they can be nested in any order.
ModeCommand Cmd(unsigned id, SubMode subMode, const char* text, EnableRule enable)
{
    ModeCommand c{id, subMode, text, enable};
    return c;
}

ModeCommand WithHelp(ModeCommand c, int helpId)
{
    c.helpId = helpId;
    return c;
}

ModeCommand NoReset(ModeCommand c)
{
    c.reset = false;
    return c;
}

ModeCommand WithPrimitive(ModeCommand c, Primitive p)
{
    c.primitive = p;
    return c;
}

ModeCommand WithOutline(ModeCommand c, int kind)
{
    c.outline = kind;
    return c;
}

ModeCommand WithPaint(ModeCommand c, int button, bool brushUnit)
{
    c.paintButton = button;
    c.brushUnit = brushUnit;
    return c;
}

std::vector<ModeCommand> BuildTable()
{
    using E = EnableRule;
    using P = Primitive;
    // The wrappers add up per row: kHeartPaint ends with outline 2, paintButton kOwnPaintButton
    // and brushUnit true, while helpId stays 0 and reset stays true.
    return {
        Cmd(kSelect, SubMode::Select, "选择", E::Always),
        NoReset(Cmd(kSketch, SubMode::Outline, "草图绘制", E::FreeHand)),
        NoReset(Cmd(kExtrude, SubMode::Extrude, "拉伸体绘制", E::FreeHand)),
        Cmd(kRevolve, SubMode::Revolve, "回转体绘制", E::FreeHand),
        Cmd(kPipe, SubMode::Pipe, "管道曲面", E::FreeHand),
        WithHelp(Cmd(kAxisDeform, SubMode::AxisDeform, "轴变形", E::Parts), 10042),
        Cmd(kJointDeform, SubMode::JointDeform, "关节变形", E::Parts),
        WithHelp(Cmd(kContourDeform, SubMode::ContourDeform, "轮廓变形", E::Parts), 10043),
        WithHelp(Cmd(kCut, SubMode::Cut, "模型切割", E::Parts), 10039),
        Cmd(kTrim, SubMode::Trim, "模型切除", E::Parts),
        Cmd(kSplit, SubMode::Split, "切分", E::Parts),
        Cmd(kLoopStretch, SubMode::LoopStretch, "拉伸", E::Parts),
        Cmd(kLineStretch, SubMode::LineStretch, "拉伸（第二种）", E::Parts),
        WithHelp(Cmd(kMerge, SubMode::Merge, "模型合并\tM", E::TwoParts), 10038),
        WithHelp(Cmd(kLocalSmooth, SubMode::LocalSmooth, "局部表面光滑", E::Parts), 10046),
        WithHelp(Cmd(kLocalRefine, SubMode::LocalRefine, "局部网格加密", E::Parts), 10048),
        Cmd(kFlatten, SubMode::Flatten, "表面抹平", E::Parts),
        Cmd(kFreeLine, SubMode::FreeLine, "在模型表面上绘制自由线", E::Parts),
        WithPrimitive(Cmd(kSphere, SubMode::Sphere, "球", E::FreeHand), P::IcoSphere),
        WithPrimitive(Cmd(kEllipsoid, SubMode::Ellipsoid, "椭球", E::FreeHand), P::IcoSphere),
        WithPrimitive(Cmd(kCube, SubMode::Cube, "立方体", E::FreeHand), P::Cube),
        WithPrimitive(Cmd(kCylinder, SubMode::Cylinder, "圆柱", E::FreeHand), P::Cylinder),
        WithPrimitive(Cmd(kCone, SubMode::Cone, "圆锥", E::FreeHand), P::Cone),
        WithPrimitive(Cmd(kTorus, SubMode::Torus, "圆环", E::FreeHand), P::Torus),
        WithHelp(
            WithOutline(Cmd(kEllipsoidOutline, SubMode::EllipseOutline, "椭球体绘制", E::FreeHand), 1), 10037),
        WithOutline(Cmd(kHeart, SubMode::HeartOutline, "心型", E::FreeHand), 2),
        WithPaint(Cmd(kBrush, SubMode::Brush, "画笔\tD", E::Parts), 0, true),
        WithPaint(Cmd(kCurvePaint, SubMode::CurvePaint, "曲线", E::Parts), 1, true),
        WithPaint(
            WithOutline(Cmd(kEllipsePaint, SubMode::EllipsePaint, "椭圆", E::Parts), 1), kOwnPaintButton, true),
        WithPaint(
            WithOutline(Cmd(kHeartPaint, SubMode::HeartPaint, "心形图案", E::Parts), 2), kOwnPaintButton, true),
        WithPaint(Cmd(kFill, SubMode::Fill, "填充\tK", E::Parts), 2, false),
        WithPaint(Cmd(kPickColour, SubMode::PickColour, "取色", E::Parts), 3, false),
        Cmd(kPictureMap, SubMode::PictureMap, "贴图", E::PartsPicture),
        NoReset(Cmd(kMirrorPart, SubMode::MirrorPart, "镜像模型", E::Picked)),
    };
}

} // namespace

const std::vector<ModeCommand>& ModeCommands()
{
    static const std::vector<ModeCommand> table = BuildTable();
    return table;
}

const ModeCommand* FindModeCommand(unsigned id)
{
    const std::vector<ModeCommand>& table = ModeCommands();
    // The first match wins, so an id entered twice would leave its later row unreachable.
    auto it = std::find_if(
        table.begin(), table.end(), [id](const ModeCommand& c) { return c.id == id; });
    return it == table.end() ? nullptr : &*it;
}

CommandState ModeCommandState(const ModeCommand& cmd, const ToolState& tool)
{
    CommandState s;
    // The sub-mode counts just while the free-hand tool is current; a value left in it under
    // another tool ticks nothing.
    const bool inMode = tool.freeHand && tool.subMode == cmd.subMode;
    switch (cmd.enable) {
    case EnableRule::Always:
        s.enabled = true;
        break;
    case EnableRule::FreeHand:
        s.enabled = tool.freeHand;
        break;
    case EnableRule::Parts:
        s.enabled = tool.freeHand && tool.parts > 0;
        break;
    case EnableRule::TwoParts:
        s.enabled = tool.freeHand && tool.parts > 1;
        break;
    case EnableRule::PartsPicture:
        s.enabled = tool.freeHand && tool.parts > 0 && tool.showPicture;
        break;
    case EnableRule::Picked:
        s.enabled = tool.freeHand && tool.picked > 0;
        break;
    }
    // Selection is enabled even without parts, so its tick tests them itself: with parts at 0 it
    // is enabled but not ticked. Sketch is ticked in two sub-modes, so during LoopStretch, with
    // parts in the model, both kSketch and kLoopStretch carry a tick.
    if (cmd.id == kSelect)
        s.checked = tool.freeHand && tool.parts > 0 && tool.subMode == SubMode::Select;
    else if (cmd.id == kSketch)
        s.checked = s.enabled && tool.freeHand
            && (tool.subMode == SubMode::Outline || tool.subMode == SubMode::LoopStretch);
    else if (cmd.id == kFreeLine)
        s.checked = inMode; // ticked also while disabled
    else
        s.checked = s.enabled && inMode;
    return s;
}

int StandardViewOf(unsigned id)
{
    switch (id) {
    case kViewFront:
        return 0;
    case kViewBack:
        return 1;
    case kViewLeft:
        return 2;
    case kViewRight:
        return 3;
    case kViewTop:
        return 4;
    case kViewBottom:
        return 5;
    case kViewAxis:
        return 6;
    default:
        return -1;
    }
}

int RenderModeOf(unsigned id)
{
    switch (id) {
    case kWireFrame:
        return 0;
    case kSolid:
        return 1;
    case kTransparent:
        return 3;
    default:
        return -1;
    }
}

CommandState StandardViewState(int index, int viewIndex)
{
    return {true, index == viewIndex};
}

CommandState UndoState(int undoIndex, int /*steps*/)
{
    // Index 0 is the oldest state, with nothing before it to go back to.
    return {undoIndex > 0, false};
}

CommandState RedoState(int undoIndex, int steps)
{
    // The last state is at steps - 1: with 4 steps, redo is enabled at index 2 and disabled at
    // index 3.
    return {steps > 0 && undoIndex < steps - 1, false};
}

CommandState ShowPictureState(int pictureTexture, bool shown)
{
    // Texture 0 counts as a picture. Without one the tick is cleared too, even if shown is true.
    if (pictureTexture < 0)
        return {false, false};
    return {true, shown};
}

CommandState ShowTextureState(int parts, bool& showTexture)
{
    if (parts > 0)
        return {true, showTexture};
    // Asking for the state changes the caller's flag: once parts are there again the switch reads
    // as ticked, whatever it was before the model became empty.
    showTexture = true;
    return {false, false};
}

int TipsPageNumber(views::ToolKind tool, SubMode subMode, SubMode sketchSubMode, TransformMode transformMode)
{
    switch (tool) {
    case views::ToolKind::FreeHand: {
        // The free-hand pages are numbered after the stored sub-modes.
        int page = 10001 + StoredSubMode(subMode == SubMode::SketchEdit ? sketchSubMode : subMode);
        // Sketch editing borrows the page of the sub-mode the sketch was drawn in. A stored
        // sub-mode of 4 gives page 10005, but an active rotate, move or scale replaces that number
        // altogether.
        if (transformMode == TransformMode::Rotate)
            page = 40001;
        else if (transformMode == TransformMode::Move)
            page = 40002;
        else if (transformMode == TransformMode::Scale)
            page = 40003;
        return page;
    }
    case views::ToolKind::LocalShape:
        return 20001;
    case views::ToolKind::Ruler:
        return 30001;
    default:
        return 0;
    }
}

namespace {

// The sub-modes in which a sketch is drawn (those with an option dialog): sketch
// editing shows the page of one of these.
constexpr SubMode kSketchSubModes[] = {SubMode::Outline, SubMode::Revolve, SubMode::Pipe, SubMode::EllipseOutline,
    SubMode::HeartOutline, SubMode::Cut, SubMode::Trim, SubMode::CurvePaint, SubMode::EllipsePaint,
    SubMode::HeartPaint, SubMode::PictureMap, SubMode::Extrude};

} // namespace

std::vector<int> TipsPageIds()
{
    // The set removes repeats, as sketch editing gives the same pages as the sub-modes it borrows
    // from, and it yields the ascending order the header promises.
    std::set<int> ids;
    // A filler for arguments that do not affect the result of the call, such as the sketch's
    // sub-mode outside sketch editing.
    const SubMode none = SubMode::Outline;
    for (SubMode m : kEverySubMode) {
        if (m == SubMode::SketchEdit) {
            for (SubMode drawn : kSketchSubModes)
                ids.insert(TipsPageNumber(views::ToolKind::FreeHand, SubMode::SketchEdit, drawn, TransformMode::None));
        } else {
            ids.insert(TipsPageNumber(views::ToolKind::FreeHand, m, none, TransformMode::None));
        }
    }
    // A transform's page does not depend on the sub-mode, so one call for each transform is
    // enough.
    for (TransformMode transform : {TransformMode::Rotate, TransformMode::Move, TransformMode::Scale})
        ids.insert(TipsPageNumber(views::ToolKind::FreeHand, none, none, transform));
    ids.insert(TipsPageNumber(views::ToolKind::LocalShape, none, none, TransformMode::None));
    ids.insert(TipsPageNumber(views::ToolKind::Ruler, none, none, TransformMode::None));
    return std::vector<int>(ids.begin(), ids.end());
}

std::string TipsPagePath(const std::string& parentDir, int page, bool chinese)
{
    // parentDir comes without a trailing slash: "/opt/app", page 10005 and a false chinese give
    // "/opt/app/Resources/eng/helpcontent/tool/10005/index.html".
    return parentDir + (chinese ? "/Resources/chn" : "/Resources/eng") + "/helpcontent/tool/"
        + std::to_string(page) + "/index.html";
}

Rect TipsGeometry(const Rect& area, int width, int height, const Margins& frame)
{
    const int kRightGap = 2;
    Rect r;
    // The frame is taken off before the size is limited. In an 800 x 600 area at (0, 0), with
    // margins of 8 and 30 at the top, a 300 x 200 client keeps its size; its left is 490 and its
    // top 392, so the frame ends at 798 and 600.
    r.width = std::max(1, std::min(width, area.width - kRightGap - frame.left - frame.right));
    r.height = std::max(1, std::min(height, area.height - frame.top - frame.bottom));
    const int frameLeft = area.left + area.width - kRightGap - frame.right - r.width - frame.left;
    const int frameTop = area.top + area.height - frame.bottom - r.height - frame.top;
    // The limit matters when the area cannot hold even the frame and a 1 x 1 client: the window
    // then runs over on the right or bottom, and its top-left corner stays in the area.
    r.left = std::max(area.left, frameLeft) + frame.left;
    r.top = std::max(area.top, frameTop) + frame.top;
    return r;
}

Rect TreeGeometry(const Rect& area, int width, int height, const Rect& tips, int minHeight)
{
    Rect r;
    r.width = width;
    r.height = height;
    r.left = area.left + area.width - width;
    r.top = area.top;
    const bool tipsShown = tips.width > 0 && tips.height > 0;
    // The comparisons are strict, so windows that merely share an edge do not overlap and the tree
    // keeps its full size.
    const bool overlaps = tipsShown && r.left < tips.left + tips.width && tips.left < r.left + r.width
        && r.top < tips.top + tips.height && tips.top < r.top + r.height;
    if (!overlaps)
        return r;
    const int above = tips.top - r.top;
    // A tree lower than minHeight needs room for its own height alone. With the tips' top 362
    // below the tree's, a 500 high tree is cut to 362 when minHeight is 150, but moves to the left
    // at full height when it is 400.
    if (above >= std::min(minHeight, height)) {
        r.height = std::min(height, above);
        return r;
    }
    // No room above the tips: beside them, on their left.
    r.left = tips.left - width;
    return r;
}

Rect AboutPlacement(int viewLeft, int viewTop, int viewRight, int viewBottom, int w, int h)
{
    Rect r;
    // Centring uses the picture's size, not the larger window's: a 300 x 200 picture on a view
    // from (0, 0) to (800, 600) gives a 302 x 225 window at (250, 220).
    r.left = (viewLeft + viewRight - w) / 2;
    r.top = (viewTop + viewBottom - h) / 2 + 20;
    r.width = w + 2;
    r.height = h + 25;
    return r;
}

} // namespace modecmd
