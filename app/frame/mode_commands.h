#pragma once
// The 3D view's tool, mode and view commands as plain data and rules: which
// sub-mode of the free-hand tool each mode command enters and how it prepares the
// tool, when each command is enabled and ticked, the tips page of the current tool
// and where the About box goes. The view's command handlers
// (toy_view_commands.cpp) act on these; the rules need no window.
#include <string>
#include <vector>

#include "app/frame/command_table.h"
#include "app/model/sub_mode.h"
#include "app/views/view_rules.h"

namespace modecmd {

// ---- command ids (the view's names for the ids of the command table)
constexpr unsigned kSelect = cmd::kSelect;
constexpr unsigned kSketch = cmd::kSketch;
constexpr unsigned kExtrude = cmd::kExtrude;
constexpr unsigned kRevolve = cmd::kRevolve;
constexpr unsigned kPipe = cmd::kPipe;
constexpr unsigned kAxisDeform = cmd::kAxisDeform;
constexpr unsigned kJointDeform = cmd::kJoint;
constexpr unsigned kContourDeform = cmd::kContour;
constexpr unsigned kCut = cmd::kCut;
constexpr unsigned kTrim = cmd::kTrim;
constexpr unsigned kSplit = cmd::kSplit;
constexpr unsigned kLoopStretch = cmd::kLoopStretch;
constexpr unsigned kLineStretch = cmd::kStretch;
constexpr unsigned kMerge = cmd::kMerge;
constexpr unsigned kLocalSmooth = cmd::kLocalSmooth;
constexpr unsigned kLocalRefine = cmd::kLocalRefine;
constexpr unsigned kFlatten = cmd::kFlatten;
constexpr unsigned kFreeLine = cmd::kFreeLine;
constexpr unsigned kSphere = cmd::kSphere;
constexpr unsigned kEllipsoid = cmd::kEllipsoid;
constexpr unsigned kCube = cmd::kCube;
constexpr unsigned kCylinder = cmd::kCylinder;
constexpr unsigned kCone = cmd::kCone;
constexpr unsigned kTorus = cmd::kTorus;
constexpr unsigned kEllipsoidOutline = cmd::kEllipsoidOutline;
constexpr unsigned kHeart = cmd::kHeartOutline;
constexpr unsigned kBrush = cmd::kBrush;
constexpr unsigned kCurvePaint = cmd::kCurvePaint;
constexpr unsigned kEllipsePaint = cmd::kEllipsePaint;
constexpr unsigned kHeartPaint = cmd::kHeartPaint;
constexpr unsigned kFill = cmd::kFill;
constexpr unsigned kPickColour = cmd::kPickColour;
constexpr unsigned kPictureMap = cmd::kPictureMap;
constexpr unsigned kMirrorPart = cmd::kMirrorPart;

constexpr unsigned kViewFront = cmd::kViewFront;
constexpr unsigned kViewBack = cmd::kViewBack;
constexpr unsigned kViewLeft = cmd::kViewLeft;
constexpr unsigned kViewRight = cmd::kViewRight;
constexpr unsigned kViewTop = cmd::kViewTop;
constexpr unsigned kViewBottom = cmd::kViewBottom;
constexpr unsigned kViewAxis = cmd::kViewAxono;
constexpr unsigned kWireFrame = cmd::kMenuWire;
constexpr unsigned kSolid = cmd::kMenuShade;
constexpr unsigned kTransparent = cmd::kMenuTransparent;
constexpr unsigned kUndo = cmd::kMenuUndo;
constexpr unsigned kRedo = cmd::kMenuRedo;
constexpr unsigned kShowPicture = cmd::kShowPicture;
constexpr unsigned kShowTexture = cmd::kShowTexture;
constexpr unsigned kTips = cmd::kTips;
constexpr unsigned kModelTree = cmd::kModelTree;
constexpr unsigned kAbout = cmd::kAbout;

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
    SubMode subMode;
    const char* text; // menu item or prompt
    EnableRule enable;
    int helpId = 0;      // the view's context help id, 0 for none
    bool reset = true;   // the tool is reset once more after the tips page
    Primitive primitive = Primitive::None;
    int outline = 0;     // outline template kind (1 ellipse, 2 heart), 0 none
    int paintButton = -1; // colour bar button pressed (0 brush, 1 line, 2 fill, 3 pick,
                          // kOwnPaintButton a shape button of its own)
    bool brushUnit = false;
};

// A paint command with a button of its own on the colour bar, beside the line
// button: the four paint buttons are released when it starts.
constexpr int kOwnPaintButton = 4;

const std::vector<ModeCommand>& ModeCommands();
// Null for an id that is no mode command.
const ModeCommand* FindModeCommand(unsigned id);

// What the update rules read.
struct ToolState {
    bool freeHand = false; // the current tool is the free-hand tool
    SubMode subMode = SubMode::Outline;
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
// sketchSubMode is the sub-mode the sketch was drawn in (read while editing a sketch).
int TipsPageNumber(views::ToolKind tool, SubMode subMode, SubMode sketchSubMode, TransformMode transformMode);
// Every page number TipsPageNumber gives for the tools, the free-hand tool's
// sub-modes (sketch editing through each sub-mode that draws a sketch) and the
// part transforms, ascending and each once: the pages the program must ship.
std::vector<int> TipsPageIds();
// base + the page number + "/index.html", base being the tool help folder
// "Resources/chn/helpcontent/tool/" under parentDir (the folder above the program's)
// for a Chinese interface and "Resources/eng/helpcontent/tool/" for any other.
std::string TipsPagePath(const std::string& parentDir, int page, bool chinese);

// ---- placements (screen coordinates)
struct Rect {
    int left = 0, top = 0, width = 0, height = 0;
};
// What a window's frame adds around its client area on each side.
struct Margins {
    int left = 0, top = 0, right = 0, bottom = 0;
};
// The tips window's client rectangle. area is the part of the 3D view that lies
// on the screen's available area; the window, frame included, lies wholly inside
// it, its frame's bottom-right corner in the area's bottom-right corner 2 pixels
// in from the right. The client area is width x height, or smaller where the area
// is too small for that (never below 1 x 1).
Rect TipsGeometry(const Rect& area, int width, int height, const Margins& frame);
// The model tree window's frame: width x height with its top-right corner in the
// top-right corner of area. tips is the tips window's frame (empty when it is not
// shown); the tree does not cover it: it ends above it, at least minHeight high
// (less only when area is lower), or, where that leaves too little, it stands
// left of it.
Rect TreeGeometry(const Rect& area, int width, int height, const Rect& tips, int minHeight);
// The About box of a w x h picture: centred on the view, 20 pixels lower; its
// window is w + 2 wide and h + 25 high.
Rect AboutPlacement(int viewLeft, int viewTop, int viewRight, int viewBottom, int w, int h);

} // namespace modecmd
