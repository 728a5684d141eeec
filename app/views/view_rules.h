#pragma once
// The rules of the 3D view and the flat view that need no window: cursors, hint
// texts, view names, the coordinate readout, the settings' text forms, the grid's
// line plan, the standard views, the fit and the flat view's wheel step.
#include <cstdint>
#include <string>
#include <vector>

#include "app/model/sub_mode.h"
#include "app/views/transform_gizmo.h"
#include "foundation/points.h"

namespace views {

// Cursor ids of the views.
constexpr int kCursorArrow = 0;
constexpr int kCursorSketch = 107;
constexpr int kCursorFlatRotate = 108;
constexpr int kCursorRotate = 109;
constexpr int kCursorFill = 243;
constexpr int kCursorPickColour = 244;
constexpr int kCursorZoom = 248;
constexpr int kCursorPan = 249;
constexpr int kCursorBrush = 251;
constexpr int kCursorShape = 262;
constexpr int kCursorSizeAll = 32646;
// Not a cursor: the view base chooses.
constexpr int kCursorBase = -1;

// Which tool the view holds (CToyView::CurrentToolKind asks the tool).
enum class ToolKind { None, FreeHand, LocalShape, Ruler, Other };

// The 3D view's cursor; subMode is read only for the free-hand tool.
int ToyViewCursorId(bool altHeld, bool leftHeld, bool rightHeld, TransformMode transformMode, ToolKind tool,
    SubMode subMode);
// The flat view's cursor (it has no tools and does not rotate).
int FlatViewCursorId(bool altHeld, bool leftHeld, bool rightHeld, bool middleHeld);

// The tool hint of status pane 0.
std::string ToolHintText(ToolKind tool, SubMode subMode, TransformMode transformMode);

// The part transform once undo or redo has
// given the tool the sub-mode of the step it restored. A transform works in the
// selection sub-mode (-1) only: restoring any other sub-mode ends it, or the
// view would show a drawing tool while its strokes went to the transform.
TransformMode TransformModeAfterRestore(TransformMode transformMode, SubMode restoredSubMode);

// The standard view's name of status pane 2.
std::string ViewNameText(int viewIndex);
// Status pane 1: the name of the last selected part (empty: none).
std::string PartNameText(const std::string& name);

// One coordinate divided by scale in the precision (1 to 4 decimals): a value
// whose magnitude is below one unit of the last decimal is shown as 0; any other
// precision gives an empty text. A zero or non-finite scale gives an empty text.
std::string FormatCoordinate(double value, double scale, int precision);

// Settings: a Windows colour reference written as text (read by ParseHexSetting
// of app/model/doc_settings.h).
std::string FormatColourSetting(uint32_t colour); // "%06X"

// GL components of a Windows colour reference (red in the low byte).
void ColourComponents(uint32_t colour, float rgb[3]);

// The grid: major lines every d, minor lines at fifths, within the visible
// rectangle from corner0 (smaller x, larger y) to corner1.
struct GridPlan {
    bool draw = false;
    double d = 0;
    int nh = 0; // horizontal lines each way from yc
    int nv = 0; // vertical lines each way from x = 0
    double yc = 0;
    double xLeft = 0, xRight = 0, yTop = 0, yBottom = 0;
};
// At most this many lines each way from the middle, so that a tiny spacing
// cannot make the frame endless: a spacing that would need more is widened to a
// multiple of itself (the plan's d) that still reaches the edges of the view.
constexpr int kMaxGridLinesPerSide = 1000;
// Nothing to draw when d is not positive and finite or the corners are not finite.
GridPlan PlanGrid(const gomb::Pnt3& corner0, const gomb::Pnt3& corner1, double d);

// The brush circle's radius on screen from the brush's model size and the screen
// scale (single precision as drawn).
float PaintBrushRadius(int brushSize, float unitLength);

// Sub-modes whose brush circle stands at the pointer (flattening, brush, curve
// paint): each move, with a button held or not, draws it where the pointer is.
bool SubModeShowsBrushCircle(SubMode subMode);

// Sub-modes in which a selected part is drawn without the highlight.
bool SelectionHighlightSuppressed(SubMode subMode);

// A standard view: the turns of both nodes about their own axes, in order, and
// the camera centre (keepCentre: the fit's centre stays).
struct AxisTurn {
    gomb::Pnt3 axis;
    double angle;
};
struct StandardView {
    std::vector<AxisTurn> turns;
    bool keepCentre = true;
    double cx = 0, cy = 0;
    // The centre is where the turns carry the box centre (cx, cy unused): the
    // axonometric view looked at the origin, and a model away from it lay
    // out of sight.
    bool centreTurned = false;
};
StandardView StandardViewFor(int index, double xc, double yc, double zc);

// The half-width that fits a box of half-diagonal r into a W x H window.
double FitHalfWidth(int width, int height, double r);

// The fit of a box of half-diagonal r into the part of a W x H window that a
// window over its bottom-right corner (cornerWidth x cornerHeight pixels) leaves
// free: the strip left of it or the one above it, whichever holds the larger
// square; the whole window when the corner is empty or when neither strip holds
// a square of a third of the window's smaller side (a fit into a sliver helps
// nobody). dx and dy: where the box's centre goes, in pixels from the window's
// centre (right and up).
struct CornerFreeFit {
    double halfWidth = 0;
    double dx = 0, dy = 0;
};
CornerFreeFit FitBesideCorner(int width, int height, int cornerWidth, int cornerHeight, double r);

// The flat view's wheel: the new half-width after one wheel event.
double FlatWheelHalfWidth(double halfWidth, int delta);

// The factor an Alt wheel event scales the edited sketch or the mapped picture
// by: 1 + 0.001 x delta for a notch (delta 120) or less. Several notches sent
// as one event (a fast wheel, a high-resolution mouse) scale as those notches
// one by one would: the written factor reached zero at a delta of -1000 and
// turned the sketch over beyond.
double AltWheelScale(int delta);

// The main menu's commands that work on the 3D view (the view-point and
// render-mode commands and the menus of the model): enabled exactly while the flat
// view is not the active view, so that they come back when the 3D view is active.
bool ToyViewCommandsEnabled(bool flatViewActive);

} // namespace views
