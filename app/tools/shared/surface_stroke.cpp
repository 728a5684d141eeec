#include "app/tools/shared/surface_stroke.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/tools/shared/f3d_default_action.h"
#include "app/tools/shared/loop_rules.h"
#include "app/tools/shared/stroke_rules.h"
#include "kernel/curves/c3dline.h"
#include "kernel/curves/c3dspline.h"
#include "kernel/geometry/polyline_simplify.h"
#include "kernel/geometry/sketch_polyline.h"
#include "kernel/mesh/mesh_base.h"
#include "kernel/shape/outline_prep.h"
#include "platform/progress.h"

using gomb::C3DLine;
using gomb::C3DSpline;
using gomb::Pnt3;

namespace {

// Resampling spacing of a stroke laid on the part, in pixels.
constexpr double kOnPartSpacing = 80;
// Window spacing of the split's resampled stroke.
constexpr float kSplitSpacing = 5;
// Window spacing of the loop's stroke where points a mean edge apart do not
// cross the part.
constexpr double kFineLoopSpacing = 10;
// A pass adds the point nearest the part's outline where its last point on
// the part (or its first) lies farther inside than this, in pixels.
constexpr int kOutlineGap = 4;
// How far, in pixels, a painted stroke's bridge may run outside the stroke's
// window box: a bridge round the outline where the stroke crosses it stays
// within the stroke's own points but for the rounding of the picks.
constexpr double kBridgeBoxMargin = 8;
// Ends of the front and back lists nearer than this are merged, not bridged.
constexpr double kBridgeDistance = 0.01;
// A plane normal shorter than this is replaced by a cross product.
constexpr double kDegenerateNormal = 0.01;
// Two directions whose cross product is below this share of the product of
// their lengths (about a degree apart) give no plane.
constexpr double kFlatPlane = 0.02;
// The type and layer of the surface lines the curves are made of.
constexpr int kLineType = 5;
constexpr int kLineLayer = 0;

template <class T>
void Reverse(gomb::cvector<T>& list)
{
    for (int i = 0, j = int(list.size()) - 1; i < j; ++i, --j)
        std::swap(list[i], list[j]);
}

template <class T>
void PushFront(gomb::cvector<T>& list, const T& v)
{
    list.insert(list.begin(), v);
}

Pnt3 UnitOrZero(const Pnt3& v)
{
    return v.Magnitude() > 0 ? v.Normalize() : Pnt3(0, 0, 0);
}

} // namespace

// ------------------------------------------------------------------ view direction

ReversedViewDir::ReversedViewDir(ToolView& view) : m_view(view), m_saved(view.ViewVec1())
{
    m_view.SetViewVec1(m_saved * -1.0);
}

ReversedViewDir::~ReversedViewDir()
{
    m_view.SetViewVec1(m_saved);
}

// ------------------------------------------------------------------ set-up

SurfaceStroke::SurfaceStroke(F3DDefaultAction& tool, gomb::TMeshBase& mesh)
    : m_tool(tool), m_view(*tool.GetView()), m_mesh(mesh), m_viewDir(tool.GetView()->ViewVec1())
{
}

int SurfaceStroke::PickFace(int x, int y)
{
    return m_tool.PickMeshFace(m_mesh, m_grid, x, y);
}

double SurfaceStroke::MeanEdge()
{
    if (!m_mesh.AverageELenValid)
        m_mesh.AverageLenCalculation();
    return m_mesh.GetAverageELen();
}

gomb::cvector<CPoint> SurfaceStroke::Resample(const gomb::cvector<CPoint>& stroke, double spacing, bool skipEqual)
{
    const double m = MeanEdge();
    const double p = m_tool.GetPixelLength();
    gomb::cvector<Pnt3> model;
    {
        ModelSpaceScope scope(m_view);
        for (int i = 0; i < int(stroke.size()); ++i)
            model.push_back(m_view.Gl().Cvt2Dto3D(stroke[i].x, stroke[i].y, Pnt3(0, 0, 0)));
    }
    gomb::cvector<Pnt3> simple, even;
    SimplifyPolyLine(model, simple, std::min(5 * p, 0.01 * m));
    UniformPolyLine(simple, even, spacing < 0 ? kOnPartSpacing * p : spacing);
    gomb::cvector<CPoint> out;
    ModelSpaceScope scope(m_view);
    for (int i = 0; i < int(even.size()); ++i) {
        Pnt3 w;
        m_view.Gl().Cvt3Dto2D(&w, &even[i]);
        const CPoint c(int(w.x), int(w.y));
        if (skipEqual && out.size() > 0 && out[int(out.size()) - 1] == c)
            continue;
        out.push_back(c);
    }
    return out;
}

// ------------------------------------------------------------------ the stroke as a curve

bool SurfaceStroke::StrokeToSurfaceCurve(gomb::cvector<CPoint>& stroke, C3DSpline& curve, int mode)
{
    curve = C3DSpline();
    if (stroke.size() < 2)
        return false;
    if (mode >= 0 && !strokerules::IsOutlineValid(stroke))
        return false;
    if (mode == kClosed) {
        const CPoint first = stroke[0];
        stroke.push_back(first);
        if (!strokerules::IsOutlineValid(stroke)) {
            stroke.pop_back();
            return BuildLoopThroughPart(stroke, curve);
        }
    } else if (mode != kFollow) {
        return BuildLoopThroughPart(stroke, curve);
    }
    const OnPartResult laid = OnPart(stroke, curve);
    if (laid != OnPartResult::Missed)
        return laid == OnPartResult::Made;
    if (mode == kClosed)
        stroke.pop_back();
    if (mode != kFollow)
        return BuildLoopThroughPart(stroke, curve);
    // A painted stroke (an outline dragged over the rim of an opening the
    // trim left) whose crossing cannot be bridged over the outline there
    // found the bridge the other way round the whole part, and painted a
    // band across the part far from anything drawn: its bridges stay in the
    // stroke's box, and without one nothing is painted.
    m_bridgeBox.set = true;
    m_bridgeBox.x0 = m_bridgeBox.x1 = stroke[0].x;
    m_bridgeBox.y0 = m_bridgeBox.y1 = stroke[0].y;
    for (int i = 1; i < int(stroke.size()); ++i) {
        m_bridgeBox.x0 = std::min(m_bridgeBox.x0, double(stroke[i].x));
        m_bridgeBox.x1 = std::max(m_bridgeBox.x1, double(stroke[i].x));
        m_bridgeBox.y0 = std::min(m_bridgeBox.y0, double(stroke[i].y));
        m_bridgeBox.y1 = std::max(m_bridgeBox.y1, double(stroke[i].y));
    }
    m_bridgeBox.x0 -= kBridgeBoxMargin;
    m_bridgeBox.y0 -= kBridgeBoxMargin;
    m_bridgeBox.x1 += kBridgeBoxMargin;
    m_bridgeBox.y1 += kBridgeBoxMargin;
    const bool made = BuildLoopThroughPart(stroke, curve);
    m_bridgeBox.set = false;
    return made;
}

SurfaceStroke::OnPartResult SurfaceStroke::OnPart(const gomb::cvector<CPoint>& stroke, C3DSpline& curve)
{
    gomb::cvector<CPoint> copy = stroke;
    looprules::MakeCounterClockwise(copy);
    const gomb::cvector<CPoint> pts = Resample(copy, -1, false);
    gomb::cvector<Pnt3> points;
    gomb::cvector<int> faces;
    for (int i = 0; i < int(pts.size()); ++i) {
        const int face = PickFace(pts[i].x, pts[i].y);
        platform::ProgressUnits();
        if (face < 0)
            return OnPartResult::Missed;
        points.push_back(m_tool.GetPointOnFace(m_mesh, face, pts[i].x, pts[i].y));
        faces.push_back(face);
    }
    curve = C3DSpline(points, faces, 0, true);
    if (curve.Create3DSpline(m_mesh))
        return OnPartResult::Made;
    curve = C3DSpline();
    return OnPartResult::Failed;
}

// ------------------------------------------------------------------ passes under the stroke

bool SurfaceStroke::Pass(const gomb::cvector<CPoint>& pts, Points& list, bool mayRunOut, bool toOutline)
{
    list.clear();
    if (pts.size() == 0 || PickFace(pts[0].x, pts[0].y) >= 0)
        return false;
    bool onPart = false;
    for (int i = 1; i < int(pts.size()); ++i) {
        const int face = PickFace(pts[i].x, pts[i].y);
        platform::ProgressUnits();
        if (face >= 0) {
            if (!onPart && toOutline)
                AddOutlinePoint(pts[i - 1], pts[i], list);
            SurfacePoint sp;
            sp.p = m_tool.GetPointOnFace(m_mesh, face, pts[i].x, pts[i].y);
            sp.face = face;
            list.push_back(sp);
            onPart = true;
        } else if (onPart) {
            if (toOutline)
                AddOutlinePoint(pts[i], pts[i - 1], list);
            return true;
        }
    }
    return mayRunOut;
}

void SurfaceStroke::AddOutlinePoint(CPoint off, CPoint on, Points& list)
{
    // The loop's resampled stroke has its points a mean edge apart, and on a
    // part of long faces (slivers as other programs write a cylinder) that can
    // be most of the way across it: the crossing was then bridged from a point
    // far inside the outline, round whichever side the bridge found, and the
    // loop doubled back on itself. The point on the part nearest the outline
    // between the two, found to a pixel, keeps the bridge at the outline.
    const CPoint far = on;
    int face = -1;
    while (std::max(std::abs(off.x - on.x), std::abs(off.y - on.y)) > 1) {
        const CPoint mid((off.x + on.x) / 2, (off.y + on.y) / 2);
        const int hit = PickFace(mid.x, mid.y);
        if (hit >= 0) {
            on = mid;
            face = hit;
        } else {
            off = mid;
        }
    }
    if (face < 0 || std::max(std::abs(far.x - on.x), std::abs(far.y - on.y)) < kOutlineGap)
        return;
    SurfacePoint sp;
    sp.p = m_tool.GetPointOnFace(m_mesh, face, on.x, on.y);
    sp.face = face;
    list.push_back(sp);
}

bool SurfaceStroke::TwoPasses(
    const gomb::cvector<CPoint>& pts, Points& front, Points& back, bool backMayRunOut, bool toOutline)
{
    if (!Pass(pts, front, false, toOutline))
        return false;
    ReversedViewDir reversed(m_view);
    return Pass(pts, back, backMayRunOut, toOutline);
}

bool SurfaceStroke::ChooseLoopDirection(const gomb::cvector<CPoint>& stroke)
{
    std::vector<bool> hits(stroke.size(), false);
    bool entered = false;
    for (int i = 0; i < int(stroke.size()); ++i) {
        hits[i] = PickFace(stroke[i].x, stroke[i].y) >= 0;
        // Past the exit, the tail ends at the first point over the part again.
        if (entered && hits[i] && i > 0 && !hits[i - 1])
            break;
        entered = entered || hits[i];
    }
    return looprules::EndsTurnRight(stroke, hits);
}

// ------------------------------------------------------------------ surface lines

bool SurfaceStroke::SurfaceLine(const SurfacePoint& a, const SurfacePoint& b, C3DLine& line)
{
    if (a.face < 0 || b.face < 0 || a.face >= m_mesh.GetFNum() || b.face >= m_mesh.GetFNum())
        return false;
    const Pnt3 d = UnitOrZero(m_mesh.GetF(a.face).Norm() + m_mesh.GetF(b.face).Norm());
    const Pnt3 n = StrokePlane(a, b);
    int endFace = b.face;
    Pnt3 end = b.p;
    line = C3DLine();
    return line.CreateInModel(d, &m_mesh, a.face, a.p, endFace, end, b.p, n, kLineType, kLineLayer);
}

Pnt3 SurfaceStroke::StrokePlane(const SurfacePoint& a, const SurfacePoint& b) const
{
    // Both points lie under the stroke (or on a bridge that lies in its
    // plane), so the plane through them along the viewing direction is the
    // one the user drew; the line between them then runs under the stroke on
    // the part, not off across a face turned away (a cube's underside between
    // its front and a cylinder under it). Points one behind the other give no
    // such plane: the plane through them and their faces' mean normal.
    const Pnt3 ab = b.p - a.p;
    const Pnt3 n = ab.Cross(m_viewDir);
    if (n.Magnitude() > kFlatPlane * ab.Magnitude() * m_viewDir.Magnitude())
        return n.Normalize();
    return m_mesh.GetIntersectPlaneNorm(a.p, a.face, b.p, b.face, 0);
}

bool SurfaceStroke::Realise(C3DSpline& curve)
{
    const int k = curve.GetCtrlPointCount();
    curve.lines.clear();
    for (int i = 0; i < k; ++i) {
        const int j = (i + 1) % k;
        SurfacePoint a, b;
        a.p = curve.GetCtrlPoint(i);
        a.face = curve.GetCtrlFaceIdx(i);
        b.p = curve.GetCtrlPoint(j);
        b.face = curve.GetCtrlFaceIdx(j);
        C3DLine line;
        if (!SurfaceLine(a, b, line)) {
            curve = C3DSpline();
            return false;
        }
        curve.lines.push_back(line);
    }
    return k > 0;
}

SurfaceStroke::SurfacePoint SurfaceStroke::EndOf(const C3DLine& line, int end)
{
    SurfacePoint s;
    s.p = line.Getcpt(end);
    s.face = line.Getcf(end);
    return s;
}

bool SurfaceStroke::Bridge(const SurfacePoint& p, SurfacePoint q, const Pnt3& third, C3DLine& h1, C3DLine& h2)
{
    // The crossing's two ends lie under the same window point, and the stroke
    // runs on through it: the bridge lies in the plane through both ends and
    // the stroke's last step, so that the loop crosses the part where the user
    // drew. The plane holding the ends and the faces' mean normal lies across
    // the stroke where the part ends in a flat face (the bottom of a cylinder)
    // or is thin (a pipe), and the loop then cut the part askew or not at all;
    // it serves where the stroke's step gives no plane.
    const Pnt3 stepped = (p.p - third).Cross(p.p - q.p);
    Pnt3 n = UnitOrZero(stepped);
    if (!(stepped.Magnitude() > kFlatPlane * (p.p - third).Magnitude() * (p.p - q.p).Magnitude())) {
        n = m_mesh.GetIntersectPlaneNorm(p.p, p.face, q.p, q.face, 0);
        if (n.Magnitude() < kDegenerateNormal)
            n = UnitOrZero(stepped);
    }
    // A walk that meets an opening of the part ends at its rim, short of q:
    // that is no bridge, and the other way round still aims at q itself.
    C3DLine l1, l2;
    SurfacePoint end1 = q, end2 = q;
    const bool made1 = l1.CreateInModel(m_viewDir, &m_mesh, p.face, p.p, end1.face, end1.p, q.p, n, kLineType,
                           kLineLayer) && end1.face == q.face;
    // The second path leaves p the other way round the part. Aiming at the
    // mirror of q only does that when q lies ahead of p along the walk: across
    // an extruded part's flat top the ends face each other at the same height,
    // both walks set off the same way, and the loop went the long way round.
    // Aiming against the first path's first step always turns it back.
    Pnt3 away = p.p * 2.0 - q.p;
    if (made1) {
        const Pnt3 step = (l1.GetiptCount() > 0 ? l1.Getipt(0) : l1.Getcpt(1)) - p.p;
        if (step.Magnitude() > 0)
            away = p.p - step;
    }
    const bool made2 = l2.CreateInModel(m_viewDir, &m_mesh, p.face, p.p, end2.face, end2.p, away, n, kLineType,
                           kLineLayer) && end2.face == q.face;
    const int chosen = looprules::ChooseBridge(
        made1 && InBridgeBox(l1), l1.GetiptCount(), made2 && InBridgeBox(l2), l2.GetiptCount());
    if (chosen == 0)
        return false;
    const C3DLine& path = chosen == 1 ? l1 : l2;
    return path.SeparateIntoTwoLineByLength(float(path.GetLength() * 0.5f), m_mesh, h1, h2);
}

bool SurfaceStroke::InBridgeBox(const C3DLine& line)
{
    if (!m_bridgeBox.set)
        return true;
    ModelSpaceScope scope(m_view);
    const int n = line.GetiptCount();
    for (int i = -1; i <= n; ++i) {
        const Pnt3 p = i < 0 ? line.Getcpt(0) : i == n ? line.Getcpt(1) : line.Getipt(i);
        Pnt3 w;
        m_view.Gl().Cvt3Dto2D(&w, &p);
        if (w.x < m_bridgeBox.x0 || w.x > m_bridgeBox.x1 || w.y < m_bridgeBox.y0 || w.y > m_bridgeBox.y1)
            return false;
    }
    return true;
}

// ------------------------------------------------------------------ the loop around the part

bool SurfaceStroke::BuildLoopThroughPart(const gomb::cvector<CPoint>& stroke, C3DSpline& curve)
{
    curve = C3DSpline();
    if (stroke.size() < 2)
        return false;
    gomb::cvector<CPoint> pts = Resample(stroke, MeanEdge(), true);
    Points a, c;
    const auto passes = [&] { return TwoPasses(pts, a, c, false, true) && a.size() >= 2 && c.size() >= 2; };
    // Where the mean edge is longer than the part is wide on the screen (the
    // long faces of a fanned cone near its apex), no resampled point fell on
    // the part and the stroke did nothing: it is resampled finer.
    if (!passes()) {
        const double fine = kFineLoopSpacing * m_tool.GetPixelLength();
        if (!(fine < MeanEdge()))
            return false;
        pts = Resample(stroke, fine, true);
        if (!passes())
            return false;
    }
    if (ChooseLoopDirection(pts))
        Reverse(a);
    else
        Reverse(c);

    // The crossing where the front list starts and the back list ends. Ends
    // found at the outline lie less than a pixel apart: there is nothing to
    // bridge, and a bridge that short has no middle of its own.
    const double merge = std::max(kBridgeDistance, double(m_tool.GetPixelLength()));
    const int cl = int(c.size()) - 1;
    if ((a[0].p - c[cl].p).Magnitude() <= merge) {
        a[0] = c[cl];
    } else {
        C3DLine h1, h2;
        if (!Bridge(a[0], c[cl], a[1].p, h1, h2))
            return false;
        PushFront(a, EndOf(h1, 1));
        c.push_back(EndOf(h2, 0));
    }
    // The crossing where the front list ends and the back list starts.
    const int al = int(a.size()) - 1;
    if ((a[al].p - c[0].p).Magnitude() <= merge) {
        c[0] = a[al];
    } else {
        C3DLine h1, h2;
        // The stroke's step into this crossing: the front point before it.
        if (!Bridge(a[al], c[0], a[al - 1].p, h1, h2))
            return false;
        a.push_back(EndOf(h1, 1));
        PushFront(c, EndOf(h2, 0));
    }

    gomb::cvector<Pnt3> points;
    gomb::cvector<int> faces;
    for (int i = 0; i + 1 < int(a.size()); ++i) {
        points.push_back(a[i].p);
        faces.push_back(a[i].face);
    }
    for (int i = 0; i + 1 < int(c.size()); ++i) {
        points.push_back(c[i].p);
        faces.push_back(c[i].face);
    }
    curve = C3DSpline(points, faces, 0, false);
    curve.spline.ChangeMode(4);
    return Realise(curve);
}

// ------------------------------------------------------------------ the split's loop

bool SurfaceStroke::BuildSplitLoop(gomb::cvector<CPoint>& stroke, C3DSpline& curve)
{
    curve = C3DSpline();
    if (stroke.size() < 2)
        return false;
    gomb::cvector<gomb::Pnt2> line, even;
    float length = 0;
    for (int i = 0; i < int(stroke.size()); ++i) {
        line.push_back(gomb::Pnt2(stroke[i].x, stroke[i].y));
        if (i > 0)
            length += float(std::hypot(stroke[i].x - stroke[i - 1].x, stroke[i].y - stroke[i - 1].y));
    }
    if (length <= 0)
        return false;
    DiscreteLineByLen(line, length, kSplitSpacing, even, -1);
    stroke.clear();
    for (int i = 0; i < int(even.size()); ++i)
        stroke.push_back(CPoint(int(even[i].x + 0.5), int(even[i].y + 0.5)));

    Points front, back;
    if (!TwoPasses(stroke, front, back, true, false) || front.size() < 1 || back.size() < 1)
        return false;

    gomb::cvector<C3DLine> frontSegs, backSegs;
    for (int i = 0; i + 1 < int(front.size()); ++i) {
        C3DLine l;
        if (!SurfaceLine(front[i], front[i + 1], l))
            break;
        frontSegs.push_back(l);
    }
    for (int i = 0; i + 1 < int(back.size()); ++i) {
        C3DLine l;
        if (!SurfaceLine(back[i + 1], back[i], l))
            break;
        backSegs.push_back(l);
    }
    if (frontSegs.size() < 1 || backSegs.size() < 1)
        return false;

    auto start = [](const C3DLine& l) { return EndOf(l, 0); };
    auto end = [](const C3DLine& l) { return EndOf(l, 1); };
    const C3DLine& lastFront = frontSegs[int(frontSegs.size()) - 1];
    const C3DLine& lastBack = backSegs[int(backSegs.size()) - 1];
    // Exit: front exit point to back exit point; entry: back entry to front entry.
    C3DLine exit1, exit2, entry1, entry2;
    bool exitMade = false, entryMade = false;
    if ((end(lastFront).p - start(lastBack).p).Magnitude() > kBridgeDistance) {
        if (!Bridge(end(lastFront), start(lastBack), start(lastFront).p, exit1, exit2))
            return false;
        exitMade = true;
    }
    if ((end(backSegs[0]).p - start(frontSegs[0]).p).Magnitude() > kBridgeDistance) {
        if (!Bridge(end(backSegs[0]), start(frontSegs[0]), start(backSegs[0]).p, entry1, entry2))
            return false;
        entryMade = true;
    }

    gomb::cvector<C3DLine> frontChain, backChain;
    const bool bridged = exitMade && entryMade;
    if (bridged)
        frontChain.push_back(entry2);
    for (int i = 0; i < int(frontSegs.size()); ++i)
        frontChain.push_back(frontSegs[i]);
    if (bridged) {
        frontChain.push_back(exit1);
        backChain.push_back(exit2);
    }
    for (int i = int(backSegs.size()) - 1; i >= 0; --i)
        backChain.push_back(backSegs[i]);
    if (bridged)
        backChain.push_back(entry1);
    if (frontChain.size() + backChain.size() < 2)
        return false;

    gomb::cvector<Pnt3> points;
    gomb::cvector<int> faces;
    auto take = [&](const SurfacePoint& s) {
        points.push_back(s.p);
        faces.push_back(s.face);
    };
    if (ChooseLoopDirection(stroke)) {
        for (int i = 0; i < int(frontChain.size()); ++i)
            take(start(frontChain[i]));
        for (int i = 0; i < int(backChain.size()); ++i)
            take(start(backChain[i]));
    } else {
        // Both chains reversed: each reversed line ends where the line began.
        for (int i = int(frontChain.size()) - 1; i >= 0; --i)
            take(start(frontChain[i]));
        for (int i = int(backChain.size()) - 1; i >= 0; --i)
            take(start(backChain[i]));
    }
    curve = C3DSpline(points, faces, 0, false);
    curve.spline.ChangeMode(4);
    return Realise(curve);
}
