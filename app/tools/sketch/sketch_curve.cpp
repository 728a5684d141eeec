/*
 * Keeps an editable sketch as spline control points together with a curve sampled from them, and
 * draws both. RebuildPolyLines makes one poly-line per spline segment, with SegmentTension
 * deciding how tightly each is drawn. Drawing, the outline points and the length test read the
 * sampled lines, so RebuildPolyLines must follow a change to the control points. The selection
 * holds control point indices, which DrawControlPoints checks against the current count.
 */
#include "app/tools/sketch/sketch_curve.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "kernel/geometry/angles_distances.h"
#include "kernel/geometry/draw_helpers.h"

using gomb::cvector;
using gomb::Pnt3;

namespace {

constexpr double kPi = 3.14159265358979323846;
// Consecutive sketch points closer than this are one point of the outline.
constexpr double kSamePointDistance = 0.0001;

double Chord(const cvector<Pnt3>& p, int segment)
{
    // The modulo lets the closing segment of a closed curve run from the last point back to point
    // 0.
    const int n = int(p.size());
    return (p[(segment + 1) % n] - p[segment % n]).Magnitude();
}

// The angle at corner c between the arms to its two neighbours (indices modulo n).
double CornerAngle(const cvector<Pnt3>& p, int before, int c, int after)
{
    const int n = int(p.size());
    // In C++ the remainder of a negative number is negative, so n is added before the second
    // modulo: with n = 5, index -1 becomes 4.
    const Pnt3& o = p[((c % n) + n) % n];
    return GetAngleOf2Vector(p[((before % n) + n) % n] - o, p[((after % n) + n) % n] - o);
}

// Shifts the colour bytes of a Windows colour reference into GL's 0..1 range.
void SetColour(uint32_t colour)
{
    glColor3f(float(colour & 0xFF) / 255.0f, float((colour >> 8) & 0xFF) / 255.0f,
        float((colour >> 16) & 0xFF) / 255.0f);
}

} // namespace

CSketchCurve::CSketchCurve()
{
    Reset();
}

CSketchCurve::~CSketchCurve() = default;

void CSketchCurve::Reset()
{
    m_spline.ClearCtrlPoint();
    m_bHasSketch = false;
    m_nKind = SketchKind::None;
    m_bSymmetric = false;
    m_polyLines.clear();
    m_nDragPoint = -1;
    m_selected.clear();
    m_bMoved = false;
    m_nHoverHit = -1;
    m_ptHover = Pnt3(0, 0, 0);
}

void CSketchCurve::ClearSelection()
{
    m_nDragPoint = -1;
    m_selected.clear();
    m_bMoved = false;
}

// Leaves the selection and the sampled lines alone: call Reset before it and RebuildPolyLines
// after it.
void CSketchCurve::SetSketch(gomb::CSpline spline, SketchKind kind, bool symmetric)
{
    m_spline = spline;
    m_nKind = kind;
    m_bSymmetric = symmetric;
    m_bHasSketch = true;
}

// Returns the larger of two tensions, one from the length relative to the neighbours and one from
// the corners at both ends. b is the segment and s the number of segments; an open curve has no
// neighbour beyond its ends.
double CSketchCurve::SegmentTension(const cvector<Pnt3>& p, int b, int s, bool closed)
{
    const int n = int(p.size());
    const double c = Chord(p, b);
    const bool hasNext = b < s - 1 || closed;
    const bool hasPrev = b > 0 || closed;

    // A segment much shorter than a neighbour is drawn tighter.
    double r = 1.0;
    if (hasNext) {
        const double q = c / Chord(p, (b + 1) % s);
        if (q < 0.9)
            r = q;
    }
    double lengthRatio = r;
    if (hasPrev) {
        const double q = c / Chord(p, (b - 1 + n) % n);
        if (q < 0.9)
            lengthRatio = std::min(r, q);
    }
    // NaN (two coincident neighbours) must not reach the tension.
    if (!(lengthRatio >= 0.0))
        lengthRatio = 0.0;

    // So is a segment that meets a sharp corner.
    double a = kMaxCornerAngle;
    // The corner at b + 1 needs a point b + 2: in an open curve of 5 points, segment 3 is the last
    // and has none. A NaN angle fails the comparison and leaves the limit in force.
    if (b < n - 2 || closed) {
        const double next = CornerAngle(p, b, b + 1, b + 2);
        if (next < a)
            a = next;
    }
    double angle = a;
    if (hasPrev)
        angle = std::min(a, CornerAngle(p, b + 1, b, b - 1));

    // A chord of 2 beside one of 5 has ratio 0.4 and gives about 0.23; a right-angled corner gives
    // about 0.16, so 0.23 is returned. Equal lengths give 0 for the first term.
    return std::max(1.0 - std::sqrt(std::sin(lengthRatio * kPi / 2.0)),
        1.0 - std::sqrt(std::sin(angle / 2.0)));
}

// The lines are stored in segment order, because PickSketch returns a line's index as the spline
// segment to insert into. Fewer than two points give no lines, and two give one straight line even
// in closed mode.
void CSketchCurve::RebuildPolyLines()
{
    m_polyLines.clear();
    const cvector<Pnt3>& p = m_spline.GetCtrlPointArr();
    const int n = int(p.size());
    if (n < 2)
        return;
    if (n == 2) {
        cvector<Pnt3> line;
        line.push_back(p[0]);
        line.push_back(p[1]);
        m_polyLines.push_back(line);
        return;
    }
    const bool closed = m_spline.GetMode() == kClosedMode;
    const int s = closed ? n : n - 1;
    double total = 0.0;
    for (int b = 0; b < s; ++b)
        total += Chord(p, b);

    for (int b = 0; b < s; ++b) {
        // With 4 segments, one that holds a quarter of the total gets 0.25 * 4 * 10 + 3 = 13
        // steps, and one that holds half gets 23.
        const double c = Chord(p, b);
        // Longer segments get more samples; all points in one place get the minimum.
        const int k = total > 0.0 ? int(c / total * s * 10.0 + 3.0) : 3;
        const double tension = SegmentTension(p, b, s, closed);
        cvector<Pnt3> line;
        line.reserve(unsigned(k) + 1);
        // Both ends are sampled, so neighbouring lines share a point; GetPolyLinePoints drops the
        // repeat.
        for (int i = 0; i <= k; ++i)
            line.push_back(m_spline.GetPoint(b, double(i) / double(k), tension));
        m_polyLines.push_back(line);
    }
}

void CSketchCurve::Draw(const Pnt3& dir, double pointSize, uint32_t colour)
{
    const Pnt3 shift = dir * 1000.0;
    GLfloat oldWidth = 1.0f;
    GLfloat oldColour[4] = {1, 1, 1, 1};
    glGetFloatv(GL_LINE_WIDTH, &oldWidth);
    glGetFloatv(GL_CURRENT_COLOR, oldColour);

    glLineWidth(2.0f);
    SetColour(colour);
    for (unsigned l = 0; l < m_polyLines.size(); ++l) {
        const cvector<Pnt3>& line = m_polyLines[l];
        for (unsigned i = 1; i < line.size(); ++i)
            DrawLine(line[i - 1] + shift, line[i] + shift);
    }

    glLineWidth(1.0f);
    glColor3f(1.0f, 0.0f, 0.0f);
    const cvector<Pnt3>& p = m_spline.GetCtrlPointArr();
    const int n = int(p.size());
    if (m_bSymmetric && n > 0) {
        const Pnt3& first = p[0];
        const Pnt3& middle = p[n / 2];
        // The axis is drawn beyond the sketch by half its length at each end: from (0, 4, 0) to
        // (0, 0, 0) it becomes (0, 6, 0) to (0, -2, 0).
        const Pnt3 half = (first - middle) * 0.5;
        glEnable(GL_LINE_STIPPLE);
        glLineStipple(1, 0x00FF);
        DrawLine(first + half, middle - half);
        glDisable(GL_LINE_STIPPLE);
    }

    DrawControlPoints(dir, pointSize);

    glColor4fv(oldColour);
    glLineWidth(oldWidth);
}

void CSketchCurve::DrawControlPoints(const Pnt3& dir, double pointSize)
{
    const Pnt3 shift = dir * 1000.0;
    GLfloat oldColour[4] = {1, 1, 1, 1};
    GLfloat oldSize = 1.0f;
    glGetFloatv(GL_CURRENT_COLOR, oldColour);
    glGetFloatv(GL_POINT_SIZE, &oldSize);

    const cvector<Pnt3>& p = m_spline.GetCtrlPointArr();
    const int n = int(p.size());
    glPointSize(float(pointSize));
    glColor3f(0.5f, 0.3f, 0.1f);
    for (int i = 0; i < n; ++i)
        DrawPoint(p[i] + shift);

    glColor3f(1.0f, 0.0f, 0.0f);
    for (unsigned k = 0; k < m_selected.size(); ++k) {
        const int i = m_selected[k];
        if (i < 0 || i >= n)
            continue;
        DrawPoint(p[i] + shift);
        // Point i mirrors to n - i, so with 8 points 2 pairs with 6. Points 0 and n / 2 lie on the
        // axis and have no partner; for 0 the index n would be past the end.
        if (m_bSymmetric && i != 0 && i != n / 2)
            DrawPoint(p[n - i] + shift);
    }
    glPointSize(7.0f);
    if (m_nDragPoint >= 0 && m_nDragPoint < n)
        DrawPoint(p[m_nDragPoint] + shift);

    glPointSize(oldSize);
    glColor4fv(oldColour);
}

// Joins the lines into one list, comparing each sample with the last point kept. The end of a
// closed curve is not compared with the first point, so the closing point stays in the list.
void CSketchCurve::GetPolyLinePoints(cvector<Pnt3>& out) const
{
    out.clear();
    if (!m_bHasSketch || m_polyLines.empty() || m_polyLines[0].empty())
        return;
    out.push_back(m_polyLines[0][0]);
    for (unsigned l = 0; l < m_polyLines.size(); ++l) {
        const cvector<Pnt3>& line = m_polyLines[l];
        for (unsigned i = 1; i < line.size(); ++i) {
            if ((line[i] - out[out.size() - 1]).Magnitude() > kSamePointDistance)
                out.push_back(line[i]);
        }
    }
}

bool CSketchCurve::IsLongerThan(float threshold) const
{
    if (!m_bHasSketch)
        return false;
    double sum = 0.0;
    for (unsigned l = 0; l < m_polyLines.size(); ++l) {
        const cvector<Pnt3>& line = m_polyLines[l];
        for (unsigned i = 1; i < line.size(); ++i) {
            sum += (line[i] - line[i - 1]).Magnitude();
            // Stops at the first sample that passes the threshold; a length equal to it does not
            // count as longer.
            if (sum > threshold)
                return true;
        }
    }
    return false;
}
