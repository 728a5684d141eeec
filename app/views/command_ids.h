/*
 * Gives each command one number that senders and handlers both use, so a command is matched by
 * value alone. The command values are all distinct and fit in 16 bits; a new one must differ from
 * them and from the recent-file range. Being compile-time constants they can serve as case labels,
 * where a duplicate in one switch would not compile. The numbers follow no order within a group,
 * so only the recent-file entries may be computed from a base.
 */
#pragma once
// The commands of the modelling window by their numeric ids: the vocabulary that
// the view's command map, the tools that send the view a command, the frame's
// menus, toolbars and accelerators, and the tests share. The tables that give
// them texts, menus and buttons are the frame's (command_table.h).

namespace cmd {

// ---- file
constexpr unsigned kFileNew = 57600;
constexpr unsigned kFileOpen = 32770;
constexpr unsigned kFileSave = 32771;
constexpr unsigned kFileSaveAs = 32772;
constexpr unsigned kImport = 32877;
constexpr unsigned kExport = 32878;
constexpr unsigned kAppendModel = 32915;
constexpr unsigned kLoadPicture = 33097;
constexpr unsigned kSaveSnapshot = 33120;
constexpr unsigned kOpenToyLib = 33044;
constexpr unsigned kSaveToyLib = 33045;
constexpr unsigned kAppExit = 57665;
// The recent-file list's entries: kRecentFile1 + 0 .. kRecentFileCount - 1.
constexpr unsigned kRecentFile1 = 57616;
// The entries are 57616 to 57619, so an id's slot is id - kRecentFile1, valid when below 4.
// Raising the count claims the ids that follow, which must stay unused by other commands.
constexpr unsigned kRecentFileCount = 4;
// ---- edit
constexpr unsigned kSelect = 32988;
// Not the same command as kUndo (32817), nor is kMenuRedo the same as kRedo (32818): code that
// handles or enables one of a pair does not thereby cover the other.
constexpr unsigned kMenuUndo = 32790;
constexpr unsigned kMenuRedo = 32791;
constexpr unsigned kDelete = 32975;
constexpr unsigned kCopy = 33051;
constexpr unsigned kPaste = 33052;
constexpr unsigned kMirrorPaste = 33055;
// ---- view
constexpr unsigned kMainToolBar = 32852;
constexpr unsigned kDrawToolBar = 32850;
constexpr unsigned kColorBar = 33031;
constexpr unsigned kPrimitiveToolBar = 33122;
// The view directions have gaps between them (32788, then 32819), so a range test over them would
// take in foreign ids.
constexpr unsigned kViewFront = 32788;
constexpr unsigned kViewBack = 32819;
constexpr unsigned kViewTop = 32820;
constexpr unsigned kViewBottom = 32821;
constexpr unsigned kViewLeft = 32824;
constexpr unsigned kViewRight = 32825;
constexpr unsigned kViewAxono = 32872;
constexpr unsigned kZoomToModel = 32831;
// These three have separate counterparts further down: kWire, kShade and kTransparent, each with
// its own number.
constexpr unsigned kMenuWire = 32800;
constexpr unsigned kMenuShade = 32802;
constexpr unsigned kMenuTransparent = 33100;
constexpr unsigned kRotate = 32844;
constexpr unsigned kMove = 32845;
constexpr unsigned kScale = 32846;
constexpr unsigned kGrid = 32867;
constexpr unsigned kModelTree = 32957;
constexpr unsigned kShowTexture = 33185;
constexpr unsigned kShowPicture = 33108;
// ---- draw
constexpr unsigned kSketch = 32986;
constexpr unsigned kExtrude = 33019;
constexpr unsigned kEllipsoidOutline = 33080;
constexpr unsigned kRevolve = 33065;
constexpr unsigned kSphere = 33067;
constexpr unsigned kEllipsoid = 33158;
constexpr unsigned kCube = 33068;
constexpr unsigned kCylinder = 33069;
constexpr unsigned kCone = 33070;
constexpr unsigned kTorus = 33114;
constexpr unsigned kMerge = 32991;
constexpr unsigned kCut = 33037;
constexpr unsigned kTrim = 32993;
constexpr unsigned kLocalShape = 33042;
constexpr unsigned kJoint = 33083;
constexpr unsigned kContour = 33131;
constexpr unsigned kFlatten = 33047;
// Distinct from kMirrorPart (33169) and kMirrorPaste (33055) despite the similar names.
constexpr unsigned kMirror = 33036;
constexpr unsigned kLocalSmooth = 32992;
constexpr unsigned kSmoothAll = 33105;
constexpr unsigned kLocalRefine = 33043;
constexpr unsigned kRefineAll = 33103;
constexpr unsigned kSimplifyAll = 33107;
// ---- paint
constexpr unsigned kBrush = 33135;
constexpr unsigned kCurvePaint = 33144;
constexpr unsigned kEllipsePaint = 33163;
constexpr unsigned kFill = 33073;
constexpr unsigned kPickColour = 33075;
constexpr unsigned kPictureMap = 33167;
// ---- settings
constexpr unsigned kModelSize = 33078;
constexpr unsigned kRuler = 32893;
constexpr unsigned kSymmetricSketch = 33176;
constexpr unsigned kSketchColour = 33173;
constexpr unsigned kBackgroundColour = 32955;
constexpr unsigned kAdvanced = 33035;
// ---- help
constexpr unsigned kUserManual = 32829;
constexpr unsigned kTips = 33133;
constexpr unsigned kAbout = 57664;
// ---- toolbar and accelerator commands
constexpr unsigned kUndo = 32817;
constexpr unsigned kRedo = 32818;
constexpr unsigned kRenderMode = 32833;
constexpr unsigned kViewPoint = 33085;
constexpr unsigned kWire = 32854;
constexpr unsigned kShade = 32855;
constexpr unsigned kTransparent = 32858;
constexpr unsigned kModelColour = 32956;
constexpr unsigned kSplitWindow = 32822;
// Consecutive with the next two, but kSplitWindow (32822) lies apart and belongs to no common
// range with them.
constexpr unsigned kSplitToyOnly = 32864;
constexpr unsigned kSplitFlatOnly = 32865;
constexpr unsigned kSplitBoth = 32866;
constexpr unsigned kCloseWindow = 32801;
constexpr unsigned kMirrorPart = 33169;
// ---- the unit (with its precision) and the grid size
constexpr unsigned kSetUnit = 32805;
constexpr unsigned kSetGridSize = 32806;
// ---- more mode commands
constexpr unsigned kPipe = 33161;
constexpr unsigned kAxisDeform = 32989;
constexpr unsigned kSplit = 33146;
constexpr unsigned kLoopStretch = 33038;
constexpr unsigned kStretch = 33046;
constexpr unsigned kFreeLine = 33064;
constexpr unsigned kHeartOutline = 33150;
constexpr unsigned kHeartPaint = 33162;

// Resource numbers of the window's menus and toolbars.
constexpr unsigned kMenuDocument = 146;
constexpr unsigned kMenuRenderMode = 150;
constexpr unsigned kMenuViewPoint = 203;
// Equal to kMenuDocument: menus and toolbars are numbered separately, so 146 names one of each.
// These numbers are not command ids and must not be compared with them.
constexpr unsigned kToolbarMain = 146;
constexpr unsigned kToolbarDraw = 103;
constexpr unsigned kToolbarPrimitive = 271;

} // namespace cmd
