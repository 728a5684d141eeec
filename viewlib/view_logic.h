#pragma once
// The rules of the view base that need no window: zoom limits, the Alt
// navigation table, the rotate steps of a drag, horizontal/vertical snapping,
// the coordinate readout texts and the geometry of the drawing aids.
#include <string>
#include <vector>

#include "foundation/points.h"
#include "viewlib/win_point.h"

namespace panorel {

// Mouse flags of the view handlers (the bits the window events carry).
constexpr unsigned kMkLButton = 0x1;
constexpr unsigned kMkRButton = 0x2;
constexpr unsigned kMkShift = 0x4;
constexpr unsigned kMkControl = 0x8;
constexpr unsigned kMkMButton = 0x10;

// The half-width of the orthographic volume is the zoom.
constexpr double kStartHalfWidth = 500;
constexpr double kMinHalfWidth = 50;
constexpr double kMaxHalfWidth = 4500;

// Operations of an Alt drag.
constexpr int kMouseOpNone = -1;
constexpr int kMouseOpRotate = 0;
constexpr int kMouseOpPan = 1;
constexpr int kMouseOpZoom = 2;

// Cursor ids of the navigation.
constexpr int kCursorRotate = 144;
constexpr int kCursorZoom = 149;
constexpr int kCursorPan = 5111;

double ClampHalfWidth(double halfWidth);
// One wheel event: the volume narrows by 0.1 (single precision) per unit of delta.
double WheelHalfWidth(double halfWidth, int delta);

// The drag operation from the button flags, only while Alt is held.
int MouseOpFromFlags(unsigned flags, bool altHeld);

// A zoom drag: the larger of the two motions decides, right and up narrow.
double ZoomDragStep(double dx, double dy);

// One turn of the scene node: about its own axes or about its parent's.
struct NodeTurn {
    bool ownAxes = true;
    gomb::Pnt3 axis;
    double angle = 0;
};
// The turns of a rotate drag by (dx, dy) pixels for the view's axis mode
// (1 x only, 2 y only, 3 z only, otherwise free); Ctrl keeps to the y axis.
std::vector<NodeTurn> RotateDragTurns(int rotateAxis, bool ctrlHeld, double dx, double dy);

// Snaps a drag to horizontal or vertical (see the view base's drawing aids).
bool SnapHorizontalOrVertical(const CPoint& from, const CPoint& to, double tolerance,
    CPoint& snapped);

// One coordinate of the readout: label, then value / unitScale in the format
// the document gives ("%.1f" .. "%.4f"). Any other format gives no number.
std::string FormatReadout(const char* label, double value, double unitScale,
    const std::string& format);

// The segments of a symmetric arc around +x in the plane z = 0 for an angle in
// degrees: one per integer degree and its mirror image across the x axis.
struct Segment2 {
    double x0, y0, x1, y1;
};
std::vector<Segment2> ArcSegments(double radius, double angleDegrees);

// Turn about z (degrees) of an arrow head for its direction code.
double ArrowTurnDegrees(int direction);

// The four corners of the marker square around centre: r the half diagonal,
// viewVec1 toward the viewer, viewVec2 the screen's up direction.
void MarkerSquareCorners(const gomb::Pnt3& centre, double r, const gomb::Pnt3& viewVec1,
    const gomb::Pnt3& viewVec2, gomb::Pnt3 corners[4]);

// A column-major matrix with its upper-left 3 x 3 replaced by identity.
void BillboardMatrix(double m[16]);

// Whether a frame that input asked for `sinceAskedMs` ago waits for more input,
// the last input handled `sinceInputMs` ago and the last frame asked for so
// drawn in `lastFrameMs`. Begun while a burst of moves is still coming in (a
// quick drag, moves queued behind a busy handler, a held key), a frame holds
// the rest of the burst back by its whole time, and the burst's last move shows
// only a frame later. It waits while input came less than kInputGapMs ago (a
// little over the window's 5 ms between update requests: moves sent at once
// arrive a few milliseconds apart on a busy machine, a hand's mouse at 125 Hz
// 8 ms apart), for at most half the last frame's time (drawing a cheap frame
// twice costs little) and never more than kMostFrameWaitMs.
constexpr double kInputGapMs = 6;
constexpr double kMostFrameWaitMs = 25;
bool FrameWaitsForInput(double sinceAskedMs, double sinceInputMs, double lastFrameMs);

} // namespace panorel
