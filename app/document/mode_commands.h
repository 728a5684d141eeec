#pragma once
// The 3D view's tool, mode and view commands as plain data and rules: which
// sub-mode of the free-hand tool each mode command enters and how it prepares the
// tool, when each command is enabled and ticked, the tips page of the current tool
// and where the About box goes. The view's command handlers
// (toy_view_commands.cpp) act on these; the rules need no window.
#include <string>
#include <vector>

#include "app/document/view_rules.h"

namespace modecmd {

// ---- command ids
constexpr unsigned kSelect = 32988;
constexpr unsigned kSketch = 32986;
constexpr unsigned kExtrude = 33019;
constexpr unsigned kRevolve = 33065;
constexpr unsigned kPipe = 33161;
constexpr unsigned kAxisDeform = 32989;
constexpr unsigned kJointDeform = 33083;
constexpr unsigned kContourDeform = 33131;
constexpr unsigned kCut = 33037;
constexpr unsigned kTrim = 32993;
constexpr unsigned kSplit = 33146;
constexpr unsigned kStretch = 33038;
constexpr unsigned kStretch2 = 33046;
constexpr unsigned kMerge = 32991;
constexpr unsigned kLocalSmooth = 32992;
constexpr unsigned kLocalRefine = 33043;
constexpr unsigned kFlatten = 33047;
constexpr unsigned kFreeLine = 33064;
constexpr unsigned kSphere = 33067;
constexpr unsigned kEllipsoid = 33158;
constexpr unsigned kCube = 33068;
constexpr unsigned kCylinder = 33069;
constexpr unsigned kCone = 33070;
constexpr unsigned kTorus = 33114;
constexpr unsigned kEllipsoidOutline = 33080;
constexpr unsigned kHeart = 33150;
constexpr unsigned kBrush = 33135;
constexpr unsigned kCurvePaint = 33144;
constexpr unsigned kEllipsePaint = 33163;
constexpr unsigned kHeartPaint = 33162;
constexpr unsigned kFill = 33073;
constexpr unsigned kPickColour = 33075;
constexpr unsigned kPictureMap = 33167;
constexpr unsigned kMirrorPart = 33169;

constexpr unsigned kViewFront = 32788;
constexpr unsigned kViewBack = 32819;
constexpr unsigned kViewLeft = 32824;
constexpr unsigned kViewRight = 32825;
constexpr unsigned kViewTop = 32820;
constexpr unsigned kViewBottom = 32821;
constexpr unsigned kViewAxis = 32872;
constexpr unsigned kWireFrame = 32800;
constexpr unsigned kSolid = 32802;
constexpr unsigned kTransparent = 33100;
constexpr unsigned kUndo = 32790;
constexpr unsigned kRedo = 32791;
constexpr unsigned kShowPicture = 33108;
constexpr unsigned kShowTexture = 33185;
constexpr unsigned kTips = 33133;
constexpr unsigned kModelTree = 32957;
constexpr unsigned kAbout = 57664;

// ---- mode commands
// When a mode command is enabled.
enum class EnableRule {
    Always,       // selection
    FreeHand,     // the free-hand tool is current
    Parts,        // ... and the model has parts
    TwoParts,     // ... and more than one
    PartsPicture, // ... with parts, while the picture is shown
    Picked,       // ... and the tool has picked parts
};
// The shape the primitive commands build as the tool's template.
enum class Primitive { None, IcoSphere, Cube, Cylinder, Cone, Torus };

struct ModeCommand {
    unsigned id;
    int subMode;
    const char* text; // menu item or prompt
    EnableRule enable;
    int helpId = 0;      // the view's context help id, 0 for none
    bool reset = true;   // the tool is reset once more after the tips page
    Primitive primitive = Primitive::None;
    int outline = 0;     // outline template kind (1 ellipse, 2 heart), 0 none
    int paintButton = -1; // colour bar button pressed (0 brush, 1 line, 2 fill, 3 pick)
    bool brushUnit = false;
};

const std::vector<ModeCommand>& ModeCommands();
// Null for an id that is no mode command.
const ModeCommand* FindModeCommand(unsigned id);

// What the update rules read.
struct ToolState {
    bool freeHand = false; // the current tool is the free-hand tool
    int subMode = 0;
    int parts = 0;
    int picked = 0; // the tool's picked parts
    bool showPicture = false;
};
struct CommandState {
    bool enabled = false;
    bool checked = false;
};
CommandState ModeCommandState(const ModeCommand& cmd, const ToolState& tool);

// ---- view commands
// The standard view of a view command, -1 for another id.
int StandardViewOf(unsigned id);
// The render mode of a render command (0 wire frame, 1 solid, 3 transparent), -1 else.
int RenderModeOf(unsigned id);
CommandState StandardViewState(int index, int viewIndex);
CommandState UndoState(int undoIndex, int steps);
CommandState RedoState(int undoIndex, int steps);
// Without a background picture (texture < 0) the switch is disabled.
CommandState ShowPictureState(int pictureTexture, bool shown);
// Without parts the texture switch is forced on (showTexture is set) and disabled.
CommandState ShowTextureState(int parts, bool& showTexture);

// ---- tips page
// The page number of the current tool; 0 when no tool is current.
// sketchSubMode is the sub-mode the sketch was drawn in (read in sub-mode 11).
int TipsPageNumber(views::ToolKind tool, int subMode, int sketchSubMode, int transformMode);
// base + the page number + "/index.html", base being the tool help folder
// "Resources/chn/helpcontent/tool/" under parentDir (the folder above the program's).
std::string TipsPagePath(const std::string& parentDir, int page);

// ---- placements (screen coordinates)
struct Point {
    int x = 0, y = 0;
};
// The tips window: the bottom-right corner of the parent's client area, 2 pixels
// in from the right, never above or left of it.
Point TipsPlacement(int parentWidth, int parentHeight, int width, int height);
// The About box of a w x h picture: centred on the view, 20 pixels lower; its
// window is w + 2 wide and h + 25 high.
struct Rect {
    int left = 0, top = 0, width = 0, height = 0;
};
Rect AboutPlacement(int viewLeft, int viewTop, int viewRight, int viewBottom, int w, int h);

} // namespace modecmd
