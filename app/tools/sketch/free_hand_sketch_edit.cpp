// Sketch editing, sub-mode 11 of the free-hand tool: picking control points and
// the curve, inserting and deleting points (in pairs on a symmetric sketch),
// selecting by click or rubber band, dragging the selection, and moving, turning
// and scaling the whole sketch with Alt held or with the arrow keys.
#include "app/tools/sketch/free_hand_sketch_edit.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/tools/shared/arrow_keys.h"
#include "app/tools/shared/f3d_default_action.h"
#include "app/tools/shared/point_lists.h"
#include "app/tools/sketch/sketch_curve.h"
#include "app/tools/sketch/sketch_edit_rules.h"
#include "app/views/tool_view.h"
#include "foundation/point_ops.h"
#include "kernel/geometry/angles_distances.h"
#include "kernel/geometry/index_lists.h"
#include "kernel/geometry/projection.h"
#include "platform/key_state.h"

using gomb::cvector;
using gomb::Pnt3;

namespace {

// Pick sizes in pixels: control points are easier to hit than the curve.
constexpr double kPointPickSize = 15;
constexpr double kCurvePickSize = 6;
// A rubber band must be wider and higher than this to select.
constexpr int kMinBand = 3;

void Vertex(const Pnt3& p)
{
    glVertex3d(p.x, p.y, p.z);
}

// p turned by angle about the axis through c along the unit vector a.
Pnt3 Turned(const Pnt3& p, const Pnt3& c, const Pnt3& a, double angle)
{
    const Pnt3 v = p - c;
    const double cs = std::cos(angle), sn = std::sin(angle);
    // Rodrigues' rotation formula. With c at the origin, a = (0, 0, 1) and a quarter turn, (1, 0,
    // 0) becomes (0, 1, 0); the last term keeps the part of v along the axis. A vector a that is
    // not of unit length would distort the result.
    return c + v * cs + a.Cross(v) * sn + a * (Dot(a, v) * (1 - cs));
}


} // namespace

// The references bind to the tool's own variables, so a write here changes the tool. The tool must
// outlive this object, and its accessors must already work when this constructor runs.
FreeHandSketchEdit::FreeHandSketchEdit(SketchEditTool& tool)
    : m_tool(tool)
    , m_pView(&tool.View())
    , m_sketch(tool.EditedSketch())
    , m_bPressed(tool.Pressed())
    , m_ptDown(tool.PressPointToSet())
    , m_ptDrag(tool.DragPoint())
    , m_ptPrev(tool.PreviousPoint())
{
}

// Control points are tried first and win where they overlap the curve. The meaning of index
// depends on the result: a control point for 0, a poly-line, and so a spline segment, for 1. The
// point returned is without the lift used for drawing.
int FreeHandSketchEdit::PickSketch(int x, int y, int& index, Pnt3& point)
{
    index = -1;
    point = Pnt3(0, 0, 0);
    const gomb::CSpline& s = m_sketch.m_spline;
    const int n = s.size();
    const Pnt3 lift = m_tool.ViewDirection() * 1000.0;

    // Drawn where the sketch is shown: in front of the model.
    m_pView->BeginPicking(CPoint(x, y), kPointPickSize);
    for (int i = 0; i < n; ++i) {
        // The name is loaded before glBegin because OpenGL does not allow glLoadName between
        // glBegin and glEnd.
        glLoadName(GLuint(i));
        glBegin(GL_POINTS);
        Vertex(s.p(i) + lift);
        glEnd();
    }
    const int hit = m_pView->EndPicking_Plane();
    if (hit >= 0 && hit < n) {
        index = hit;
        point = s.p(hit);
        return 0;
    }

    // Segments are named by a running number over all poly-lines.
    const cvector<cvector<Pnt3>>& lines = m_sketch.m_polyLines;
    m_pView->BeginPicking(CPoint(x, y), kCurvePickSize);
    int name = 0;
    for (int i = 0; i < int(lines.size()); ++i) {
        for (int j = 0; j + 1 < int(lines[i].size()); ++j) {
            glLoadName(GLuint(name++));
            glBegin(GL_LINES);
            Vertex(lines[i][j] + lift);
            Vertex(lines[i][j + 1] + lift);
            glEnd();
        }
    }
    cvector<int> names;
    m_pView->EndPicking(names);
    if (names.size() == 0)
        return -1;

    // Several segments can be hit at once; the one nearest to the pointer's model point is taken.
    const Pnt3 m = m_tool.ModelPointAt(x, y);
    double best = 1000000.0;
    for (int k = 0; k < int(names.size()); ++k) {
        // Turns the running number back into a line and a segment. With lines of 30 and 20
        // segments, name 34 passes the first line and leaves 4, which is segment 4 of the second.
        // Lines without segments were given no names, so they are skipped.
        int rest = names[k];
        for (int i = 0; i < int(lines.size()); ++i) {
            const int segments = int(lines[i].size()) - 1;
            if (segments <= 0)
                continue;
            if (rest < segments) {
                const Pnt3 q = MapAVertexToASegment(m, lines[i][rest], lines[i][rest + 1]);
                const double d = (q - m).Magnitude();
                if (d < best) {
                    best = d;
                    index = i;
                    point = q;
                }
                break;
            }
            rest -= segments;
        }
    }
    return index >= 0 ? 1 : -1;
}

// Only a hit on the curve inserts; a hit on a control point returns false, which lets
// SketchButtonDown go on to select that point.
bool FreeHandSketchEdit::InsertSketchPoint(int x, int y)
{
    int e = -1;
    Pnt3 X;
    if (PickSketch(x, y, e, X) != 1)
        return false;
    gomb::CSpline& s = m_sketch.m_spline;
    const int n = s.size();
    if (n == 0)
        return false;
    // The axis direction and p0 are taken before the insertion, which renumbers the points. The
    // axis runs through points 0 and n / 2, and u points across it.
    const Pnt3 u = m_tool.ViewDirection().Cross(s.p(0) - s.p(n / 2)).Normalize();
    const Pnt3 p0 = s.p(0);
    s.InsertCtrlPoint(e, X);
    // Reflects X in the axis: with p0 = (0, 5, 0), u = (1, 0, 0) and X = (3, 2, 0), the dot
    // product is -3 and the mirror is (-3, 2, 0). MirrorInsertAfter gets the count from before the
    // first insertion.
    if (m_sketch.m_bSymmetric)
        s.InsertCtrlPoint(sketchedit::MirrorInsertAfter(n, e), X + u * (2 * Dot(p0 - X, u)));
    m_sketch.RebuildPolyLines();
    return true;
}

bool FreeHandSketchEdit::DeleteSketchPoint(int x, int y)
{
    int c = -1;
    Pnt3 at;
    if (PickSketch(x, y, c, at) != 0)
        return false;
    gomb::CSpline& s = m_sketch.m_spline;
    const bool closed = s.GetMode() == CSketchCurve::kClosedMode;
    cvector<int> order;
    if (!sketchedit::PointsToDelete(s.size(), closed, m_sketch.m_bSymmetric, c, order))
        return false;
    // The order of the list matters, since each deletion shifts the indices behind it.
    for (int i = 0; i < int(order.size()); ++i)
        s.DelCtrlPoint(order[i]);
    m_sketch.RebuildPolyLines();
    return true;
}

// The cases are tried in order: a point inserted on the curve, a press off the sketch that starts
// a rubber band, and a press on a control point that selects it.
void FreeHandSketchEdit::SketchButtonDown(int x, int y)
{
    // An Alt press starts a move, turn or scale of the whole sketch: it must not
    // also insert or pick a point.
    if (platform::keystate::IsAltDown())
        return;
    int c = -1;
    Pnt3 at;
    if (InsertSketchPoint(x, y)) {
        m_tool.RecordSketchStep();
        // The new point is held at once, so that the click can drag it.
        if (PickSketch(x, y, c, at) == 0) {
            m_sketch.ClearSelection();
            m_sketch.m_nDragPoint = c;
            m_sketch.m_selected.push_back(sketchedit::SelectedIndex(m_sketch.m_spline.size(), m_sketch.m_bSymmetric, c));
        }
        return;
    }
    const bool ctrl = platform::keystate::IsControlDown();
    if (PickSketch(x, y, c, at) != 0) {
        // Both corners start at the press, so a click without movement makes an empty band. The
        // selection is kept until CommitSketchEdit finds a band large enough.
        m_bPressed = true;
        m_ptDown = CPoint(x, y);
        m_ptDrag = m_ptDown;
        return;
    }
    // m_nDragPoint keeps the index that was hit, while m_selected takes what SelectedIndex gives
    // for it; DrawControlPoints adds the mirror itself.
    const int selected = sketchedit::SelectedIndex(m_sketch.m_spline.size(), m_sketch.m_bSymmetric, c);
    if (!ctrl) {
        m_sketch.ClearSelection();
        m_sketch.m_nDragPoint = c;
        m_sketch.m_selected.push_back(selected);
    } else {
        m_sketch.m_nDragPoint = c;
        // A Ctrl click adds to the selection but does not remove a point already in it.
        if (!IsInTheVarray(selected, m_sketch.m_selected))
            m_sketch.m_selected.push_back(selected);
    }
}

void FreeHandSketchEdit::SketchMouseMove(int x, int y)
{
    if (platform::keystate::IsDown(platform::keystate::kLButton)) {
        if (m_sketch.m_nDragPoint < 0) {
            m_ptDrag = CPoint(x, y);
            m_sketch.m_bMoved = false;
        } else {
            // m_ptPrev must still hold the previous position here; this method reads it and does
            // not update it.
            if (x != m_ptPrev.x || y != m_ptPrev.y)
                m_sketch.m_bMoved = true;
            if (m_sketch.m_bSymmetric)
                m_tool.DragSymmetricSketchPoints();
            else
                m_tool.DragSketchPoints();
        }
        m_pView->Render();
        return;
    }
    const int before = m_sketch.m_nHoverHit;
    if (platform::keystate::IsShiftDown()) {
        int index = -1;
        m_sketch.m_nHoverHit = PickSketch(x, y, index, m_sketch.m_ptHover);
    } else {
        m_sketch.m_nHoverHit = -1;
        m_sketch.m_ptHover = Pnt3(0, 0, 0);
    }
    // Renders while something is hovered and once more after the hover ends, so that plain mouse
    // movement causes no redraw.
    if (before != -1 || m_sketch.m_nHoverHit != -1)
        m_pView->Render();
}

bool FreeHandSketchEdit::EndSketchPointDrag(int, int)
{
    if (m_sketch.m_nDragPoint < 0)
        return false;
    m_sketch.RebuildPolyLines();
    return true;
}

// A held control point makes this the end of a drag; otherwise it is the end of a rubber band.
void FreeHandSketchEdit::CommitSketchEdit(int x, int y)
{
    if (m_sketch.m_nDragPoint < 0) {
        // Both sides must exceed the limit: a band from (10, 10) to (60, 13) is 50 by 3 and
        // selects nothing.
        const bool wide = std::abs(m_ptDown.x - m_ptDrag.x) > kMinBand && std::abs(m_ptDown.y - m_ptDrag.y) > kMinBand;
        if (wide && m_bPressed) {
            m_sketch.m_nDragPoint = -1;
            m_sketch.m_selected.clear();
            const int left = std::min(m_ptDown.x, m_ptDrag.x), right = std::max(m_ptDown.x, m_ptDrag.x);
            const int top = std::min(m_ptDown.y, m_ptDrag.y), bottom = std::max(m_ptDown.y, m_ptDrag.y);
            const gomb::CSpline& s = m_sketch.m_spline;
            const int n = s.size();
            cvector<Pnt3> windowPts;
            {
                ModelSpaceScope scope(*m_pView);
                for (int i = 0; i < n; ++i) {
                    Pnt3 w;
                    m_pView->Gl().Cvt3Dto2D(&w, &s.p(i));
                    windowPts.push_back(w);
                }
            }
            for (int i = 0; i < n; ++i) {
                // Window positions are cut to whole pixels and the edges do not count: with left =
                // 10, a point at 10.7 becomes 10 and stays unselected.
                const int wx = int(windowPts[i].x), wy = int(windowPts[i].y);
                if (wx <= left || wx >= right || wy <= top || wy >= bottom)
                    continue;
                const int selected = sketchedit::SelectedIndex(n, m_sketch.m_bSymmetric, i);
                // Both points of a mirror pair can lie in the band and give the same index, which
                // must be stored once.
                if (!IsInTheVarray(selected, m_sketch.m_selected))
                    m_sketch.m_selected.push_back(selected);
            }
        }
        // Collapses the band, so a later release without a new press selects nothing.
        m_ptDown = m_ptDrag;
        m_bPressed = false;
    } else {
        // The curve is rebuilt while m_nDragPoint is still set, because EndSketchPointDrag does
        // nothing without it, and before the undo step is recorded.
        EndSketchPointDrag(x, y);
        m_sketch.m_nDragPoint = -1;
        m_tool.RecordSketchStep();
    }
    m_sketch.m_bMoved = false;
}

// Works in small steps: each call applies the movement from m_ptPrev to the pointer onto the
// points as they now are. It neither renders nor records an undo step, so that is left to the
// caller.
void FreeHandSketchEdit::TransformSketch(int x, int y)
{
    if (!platform::keystate::IsAltDown())
        return;
    using platform::keystate::IsDown;
    const bool L = IsDown(platform::keystate::kLButton);
    const bool R = IsDown(platform::keystate::kRButton);
    const bool M = IsDown(platform::keystate::kMButton);
    gomb::CSpline& s = m_sketch.m_spline;
    cvector<Pnt3>& pts = s.GetCtrlPointArr();
    const int n = int(pts.size());
    // Computed once before the loops, so the centre stays fixed while the points are replaced one
    // by one.
    const Pnt3 c = Centroid(pts);

    // Tested before the single buttons, since left and right together would otherwise count as a
    // turn.
    if ((L && R) || M) {
        const double f = sketchedit::ScaleStep(x - m_ptPrev.x, y - m_ptPrev.y);
        for (int i = 0; i < n; ++i)
            s.SetCtrlPoint(i, c + (pts[i] - c) * f);
    } else if (L) {
        // A revolve sketch keeps its axis upright, and so does any sketch drawn
        // while symmetric sketching is on.
        const SubMode drawn = m_tool.SketchSubMode();
        if (drawn == SubMode::Revolve
            || ((drawn == SubMode::Outline || drawn == SubMode::EllipseOutline || drawn == SubMode::Extrude)
                && m_pView->Sketch().symmetric))
            return;
        const Pnt3 v = m_tool.ViewDirection().Normalize();
        const Pnt3 B = m_tool.ModelPointAt(m_ptPrev.x, m_ptPrev.y);
        const Pnt3 C = m_tool.ModelPointAt(x, y);
        double angle = GetAngleOf2Vector(B - c, C - c);
        // The cross product gives the direction of the turn: with v = (0, 0, 1), going from (1, 0,
        // 0) to (0, 1, 0) is positive and the way back is negative.
        if (Dot((B - c).Cross(C - c), v) < 0)
            angle = -angle;
        // A pointer exactly on the centroid gives an arm of no length and may give no angle; a NaN
        // would spoil every control point.
        if (std::isfinite(angle))
            for (int i = 0; i < n; ++i)
                s.SetCtrlPoint(i, Turned(pts[i], c, v, angle));
    } else if (R) {
        const Pnt3 d = m_tool.ModelPointAt(x, y) - m_tool.ModelPointAt(m_ptPrev.x, m_ptPrev.y);
        for (int i = 0; i < n; ++i)
            s.SetCtrlPoint(i, pts[i] + d);
    }
    // The next call measures from here; without this the same movement would be applied again.
    m_ptPrev = CPoint(x, y);
    m_sketch.RebuildPolyLines();
}

void FreeHandSketchEdit::ScaleSketch(double k)
{
    gomb::CSpline& s = m_sketch.m_spline;
    cvector<Pnt3>& pts = s.GetCtrlPointArr();
    if (pts.size() == 0)
        return;
    const Pnt3 c = Centroid(pts);
    // The centroid stays in place: with c = (2, 0, 0) and k = 1.5, a point at (4, 0, 0) moves to
    // (5, 0, 0). Rendering is left to the caller.
    for (int i = 0; i < int(pts.size()); ++i)
        s.SetCtrlPoint(i, c + (pts[i] - c) * k);
    m_sketch.RebuildPolyLines();
}

// Changes the control points, then rebuilds and renders, but records no undo step. A refused turn
// returns false with the points untouched, though m_ptPrev has already been set.
bool FreeHandSketchEdit::SketchKey(unsigned key)
{
    namespace keys = platform::keystate;
    m_ptPrev = m_tool.CurrentPoint();
    gomb::CSpline& s = m_sketch.m_spline;
    gomb::cvector<Pnt3>& pts = s.GetCtrlPointArr();
    const int n = int(pts.size());
    const Pnt3 c = Centroid(pts);
    if (keys::IsShiftDown() && (key == keys::kLeft || key == keys::kRight)) {
        const SubMode drawn = m_tool.SketchSubMode();
        if (drawn == SubMode::Revolve
            || ((drawn == SubMode::Outline || drawn == SubMode::EllipseOutline || drawn == SubMode::Extrude)
                && m_pView->Sketch().symmetric))
            return false;
        const Pnt3 axis = m_tool.ViewDirection().Normalize();
        const double angle = key == keys::kLeft ? -kArrowKeyTurn : kArrowKeyTurn;
        for (int i = 0; i < n; ++i)
            s.SetCtrlPoint(i, Turned(pts[i], c, axis, angle));
    } else if (keys::IsShiftDown()) {
        // With Shift, a key other than left, right and up shrinks the sketch. Up followed by down
        // leaves 1.01 * 0.99 = 0.9999 of the size.
        const double f = key == keys::kUp ? 1.01 : 0.99;
        for (int i = 0; i < n; ++i)
            s.SetCtrlPoint(i, c + (pts[i] - c) * f);
    } else {
        const Pnt3 d = ArrowKeyStep(*m_pView, m_tool.CurrentPoint(), key);
        for (int i = 0; i < n; ++i)
            s.SetCtrlPoint(i, pts[i] + d);
    }
    m_sketch.RebuildPolyLines();
    m_pView->Render();
    return true;
}
