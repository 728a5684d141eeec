/*
 * Turns view input and drawing parameters into plain numbers: zoom widths, drag operations, node
 * turns, snapped points, readout text and line geometry. The functions share no state; each works
 * from its arguments and hands its result back by return value or through an output argument. In
 * an Alt drag, the button flags choose the operation, and separate functions turn the motion into
 * a zoom step or rotations.
 */
#include "viewlib/view_logic.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "kernel/geometry/angles_distances.h"
#include "kernel/geometry/point_rotation.h"

namespace panorel {

double ClampHalfWidth(double halfWidth)
{
    if (halfWidth < kMinHalfWidth)
        return kMinHalfWidth;
    if (halfWidth > kMaxHalfWidth)
        return kMaxHalfWidth;
    return halfWidth;
}

double WheelHalfWidth(double halfWidth, int delta)
{
    // The clamp comes after the step, so a large delta stops at the limit: from 500, a delta of
    // 120 gives about 488.
    return ClampHalfWidth(halfWidth - 0.1f * delta);
}

int MouseOpFromFlags(unsigned flags, bool altHeld)
{
    if (!altHeld)
        return kMouseOpNone;
    bool l = flags & kMkLButton, r = flags & kMkRButton, m = flags & kMkMButton;
    // Must precede the single-button tests, or left and right together would count as a rotate.
    if ((l && r) || m)
        return kMouseOpZoom;
    if (l)
        return kMouseOpRotate;
    if (r)
        return kMouseOpPan;
    return kMouseOpNone;
}

double ZoomDragStep(double dx, double dy)
{
    return std::fabs(dx) >= std::fabs(dy) ? -dx : dy;
}

std::vector<NodeTurn> RotateDragTurns(int rotateAxis, bool ctrlHeld, double dx, double dy)
{
    const double k = -0.01f;
    const double ax = k * dy, ay = k * dx;
    const gomb::Pnt3 xAxis(1, 0, 0), yAxis(0, 1, 0), zAxis(0, 0, 1);
    if (rotateAxis == 1)
        return {{false, xAxis, ax}};
    // Tested after axis 1 and before axis 3, so Ctrl overrides the z mode but not the x mode.
    if (rotateAxis == 2 || ctrlHeld)
        return {{true, yAxis, ay}};
    if (rotateAxis == 3)
        return {{true, zAxis, ay}};
    return {{true, yAxis, ay}, {false, xAxis, ax}};
}

bool SnapHorizontalOrVertical(const CPoint& from, const CPoint& to, double tolerance,
    CPoint& snapped)
{
    const double dx = double(to.x) - from.x, dy = double(to.y) - from.y;
    // Drags shorter than 15 pixels (15 * 15 = 225) never snap.
    if (from == to || dx * dx + dy * dy < 225)
        return false;
    CPoint s;
    double deviation;
    if (std::fabs(dx) < std::fabs(dy)) {
        s = CPoint(from.x, to.y);
        deviation = std::fabs(dx);
    } else {
        s = CPoint(to.x, from.y);
        deviation = std::fabs(dy);
    }
    if (!(tolerance * 0.5 > deviation))
        return false;
    // Written before the angle test, so snapped may change even when the result is false.
    snapped = s;
    gomb::Pnt3 drag(dx, dy, 0), axis(double(s.x) - from.x, double(s.y) - from.y, 0);
    return GetAngleOf2Vector(drag, axis) <= 0.35;
}

std::string FormatReadout(const char* label, double value, double unitScale,
    const std::string& format)
{
    std::string text = label;
    // Only the four fixed formats are honoured: the text is never used as a
    // printf format, so nothing a document holds can steer the formatting.
    if (format.size() == 4 && format[0] == '%' && format[1] == '.' && format[2] >= '1'
        && format[2] <= '4' && format[3] == 'f') {
        char buf[64];
        double v = value / unitScale;
        auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed,
            format[2] - '0');
        // A number too long for the buffer leaves the label alone. For example, 1234.5 with
        // unitScale 1000 and "%.2f" appends 1.23.
        if (res.ec == std::errc())
            text.append(buf, res.ptr);
    }
    return text;
}

std::vector<Segment2> ArcSegments(double radius, double angleDegrees)
{
    std::vector<Segment2> out;
    // Half the angle, truncated: 90 and 91 both give 45 steps a side, 90 segments in all, and
    // below 2 degrees there are none.
    const int d = int(angleDegrees * 0.5);
    const double rad = M_PI / 180.0;
    for (int k = d; k >= 1; --k) {
        double c0 = std::cos(k * rad), s0 = std::sin(k * rad);
        double c1 = std::cos((k - 1) * rad), s1 = std::sin((k - 1) * rad);
        out.push_back({radius * c0, radius * s0, radius * c1, radius * s1});
        out.push_back({radius * c0, -radius * s0, radius * c1, -radius * s1});
    }
    return out;
}

double ArrowTurnDegrees(int direction)
{
    switch (direction) {
    case 1:
        return 180;
    case 2:
        return -90;
    case 3:
        return 90;
    default:
        return 0;
    }
}

void MarkerSquareCorners(const gomb::Pnt3& centre, double r, const gomb::Pnt3& viewVec1,
    const gomb::Pnt3& viewVec2, gomb::Pnt3 corners[4])
{
    gomb::Pnt3 a = RotAxis(viewVec2, viewVec1, M_PI / 4);
    gomb::Pnt3 b = RotAxis(a, viewVec1, M_PI / 2);
    gomb::Pnt3 o = viewVec1;
    // viewVec1 is not normalised here, so the shift toward the viewer is 2000 times its length.
    o *= 2000;
    auto at = [&](const gomb::Pnt3& dir, double sign) {
        gomb::Pnt3 p = dir;
        p *= sign * r;
        p += centre;
        p += o;
        return p;
    };
    corners[0] = at(a, 1);
    corners[1] = at(b, 1);
    corners[2] = at(a, -1);
    corners[3] = at(b, -1);
}

void BillboardMatrix(double m[16])
{
    // Only the 3 x 3 part is written; the translation in m[12] to m[14] stays, so the drawing
    // keeps its place but loses rotation and scale.
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 3; ++r)
            m[4 * c + r] = r == c ? 1.0 : 0.0;
    }
}

bool FrameWaitsForInput(double sinceAskedMs, double sinceInputMs, double lastFrameMs)
{
    // A last frame of 20 ms allows a 10 ms wait; one of 80 ms is capped at 25.
    const double most = std::min(kMostFrameWaitMs, lastFrameMs / 2);
    return sinceInputMs < kInputGapMs && sinceAskedMs < most;
}

} // namespace panorel
