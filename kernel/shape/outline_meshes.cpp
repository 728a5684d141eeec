#include "kernel/shape/outline_meshes.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/spline.h"
#include "kernel/curves/c3dline.h"
#include "kernel/geometry/loop_normal.h"
#include "kernel/geometry/polyline_simplify.h"
#include "kernel/geometry/side_tests.h"
#include "kernel/geometry/sketch_polyline.h"
#include "kernel/geometry/spline_sampling.h"
#include "kernel/mesh/tmesh.h"
#include "kernel/shape/axis_heights.h"
#include "kernel/shape/flat_refinement.h"
#include "kernel/shape/outline_prep.h"
#include "kernel/shape/plane_turns.h"
#include "kernel/shape/outline_triangulation.h"
#include "platform/prompter.h"

using gomb::cvector;
using gomb::Pnt2;
using gomb::Pnt3;
using gomb::TMesh;

namespace shape {

const char* const kMsgTooSmall = "模型尺寸太小，无法生成三维模型！";
const char* const kMsgBadOutline = "绘制的轮廓线不正确，无法生成三维模型！";
const char* const kMsgFailed = "模型生成失败！";

namespace {

// Points of a resampled outline closer than this count as one.
constexpr double kSamePoint = 0.001;

// The most points the outline resampled at 3 pixels may have: 60000 pixels of
// outline, many times the rim of any screen it can be drawn on. The part's
// mesh grows with the outline (a circle of this size gives about half a
// million faces and takes seconds); an outline beyond it, which only a far larger
// canvas than a screen could give, is refused before any work.
constexpr unsigned kMostOutlinePoints = 20000;

// True when the loop folds back along itself, as an open stroke does once it is
// closed: its way back runs on its way out, so on average it is narrower than a
// pixel. The crossing test cannot be trusted to see this, because collinear
// segments read as lying on either side of each other by rounding alone; the
// part built from such a loop would be a sheet without inside.
bool EnclosesNothing(const cvector<Pnt2>& loop, float unitLen)
{
    double twiceArea = 0.0, perimeter = 0.0;
    const unsigned n = loop.size();
    for (unsigned i = 0; i < n; ++i) {
        const Pnt2& a = loop[i];
        const Pnt2& b = loop[(i + 1) % n];
        twiceArea += a.x * b.y - b.x * a.y;
        perimeter += std::hypot(b.x - a.x, b.y - a.y);
    }
    return std::fabs(twiceArea) < double(unitLen) * perimeter;
}

// Smooths a free-hand outline (the horizontal frame, closed by its first point):
// simplified within 2 pixels, laid out evenly `spacing` pixels apart and drawn
// again through a spline over those points.
void SmoothOutline(cvector<Pnt3>& outline, float unitLen, double spacing)
{
    cvector<Pnt3> simplified, even;
    SimplifyPolyLine(outline, simplified, 2.0 * double(unitLen));
    UniformPolyLine(simplified, even, spacing * double(unitLen));
    if (even.size() > 0 && (even[int(even.size()) - 1] - even[0]).Magnitude() < 0.001)
        even.pop_back();
    gomb::CSpline spline;
    for (unsigned i = 0; i < even.size(); ++i)
        spline.AddCtrlPoint(even[i]);
    spline.ChangeMode(4);
    SplineToPolyline(spline, outline);
}

// Whether the closed loop (its closing side included) crosses itself.
bool CrossesItself(const cvector<Pnt2>& loop)
{
    cvector<Pnt2> closed = loop;
    if (closed.size() > 0)
        closed.push_back(closed[0]);
    return IsLineSelfIntersect(closed);
}

// Every `step`-th point of a loop that does not cross itself, and more where
// the sides between the points kept would cross: each such side takes the
// point halfway along the stretch of the loop it spans, until none crosses
// (at worst every point is kept).
cvector<Pnt2> SparseSimpleLoop(const cvector<Pnt2>& loop, int step)
{
    const int n = int(loop.size());
    std::vector<char> keep(size_t(n), 0);
    for (int i = 0; i < n; i += step)
        keep[size_t(i)] = 1;
    auto point = [&loop](int i) { return Pnt3(loop[i].x, loop[i].y, 0.0); };
    for (;;) {
        std::vector<int> kept;
        for (int i = 0; i < n; ++i)
            if (keep[size_t(i)])
                kept.push_back(i);
        const int m = int(kept.size());
        std::vector<char> crossed(size_t(m), 0);
        bool any = false;
        for (int a = 0; a < m; ++a)
            for (int b = a + 2; b < m; ++b) {
                if (a == 0 && b == m - 1)
                    continue; // neighbours across the loop's start
                const Pnt2 &p = loop[kept[a]], &q = loop[kept[(a + 1) % m]];
                const Pnt2 &r = loop[kept[b]], &t = loop[kept[(b + 1) % m]];
                if (std::max(p.x, q.x) < std::min(r.x, t.x) || std::max(r.x, t.x) < std::min(p.x, q.x) ||
                    std::max(p.y, q.y) < std::min(r.y, t.y) || std::max(r.y, t.y) < std::min(p.y, q.y))
                    continue;
                if (IsTwoLineIntersectIn2d(point(kept[a]), point(kept[(a + 1) % m]), point(kept[b]),
                                           point(kept[(b + 1) % m]))) {
                    crossed[size_t(a)] = crossed[size_t(b)] = 1;
                    any = true;
                }
            }
        bool added = false;
        for (int a = 0; a < m && any; ++a) {
            const int gap = (kept[(a + 1) % m] - kept[a] + n) % n;
            if (crossed[size_t(a)] && gap > 1) {
                keep[size_t((kept[a] + gap / 2) % n)] = 1;
                added = true;
            }
        }
        if (!added) {
            cvector<Pnt2> out;
            for (const int i : kept)
                out.push_back(loop[i]);
            return out;
        }
    }
}

} // namespace

bool IsUsableMesh(const gomb::TMeshBase& mesh)
{
    const int nv = mesh.GetVNum();
    if (nv == 0 || mesh.GetFNum() == 0)
        return false;
    cvector<int> used(static_cast<unsigned>(nv), 0);
    for (int f = 0; f < mesh.GetFNum(); ++f)
        for (int k = 0; k < 3; ++k) {
            const int v = mesh.GetF(f).GetIndex(k);
            if (v < 0 || v >= nv)
                return false;
            used[v] = 1;
        }
    for (int v = 0; v < nv; ++v) {
        const Pnt3& p = mesh.GetV(v).Pos();
        if (!used[v] || !std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            return false;
    }
    return true;
}

bool PrepareOutlineSolid(InflationParts& parts, cvector<Pnt3>& outline, Pnt3 normal, double thickness, bool keep)
{
    if (outline.empty())
        return false;
    if (!(thickness > 0.0) || !std::isfinite(thickness)) {
        platform::Message(kMsgFailed);
        return false;
    }
    return PrepareOutlineMeshes(parts, outline, normal, keep);
}

bool RebuildCoarseOutline(const cvector<Pnt3>& loop, Pnt3 normal, TMesh& coarse, cvector<gomb::C3DLine>& axisLines)
{
    cvector<Pnt3> flat = loop;
    if (flat.size() < 4 || !RotatePlaneToHorizontal(flat, normal))
        return false;
    double lowZ = flat[0].z, highZ = flat[0].z, extent = 0.0;
    for (unsigned i = 0; i < flat.size(); ++i) {
        const Pnt3& p = flat[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            return false;
        lowZ = std::min(lowZ, p.z);
        highZ = std::max(highZ, p.z);
        extent = std::max({extent, std::fabs(p.x - flat[0].x), std::fabs(p.y - flat[0].y)});
    }
    // The build's loop lies at z = 0 up to the rounding of the two turns.
    if (highZ - lowZ > 1e-6 * std::max(1.0, extent))
        return false;
    cvector<Pnt2> coarseLoop;
    for (unsigned i = 0; i < flat.size(); ++i)
        coarseLoop.push_back(Pnt2(flat[i].x, flat[i].y));
    DropRepeatedPoints(coarseLoop, kSamePoint);
    const unsigned n = coarseLoop.size();
    if (n > 1 && std::hypot(coarseLoop[n - 1].x - coarseLoop[0].x, coarseLoop[n - 1].y - coarseLoop[0].y) < kSamePoint)
        coarseLoop.pop_back();
    if (coarseLoop.size() < 3 || coarseLoop.size() > kMostOutlinePoints)
        return false;
    cvector<Pnt2> closed = coarseLoop;
    closed.push_back(closed[0]);
    if (IsLineSelfIntersect(closed) || EnclosesNothing(coarseLoop, 1e-3f))
        return false;
    TMesh mesh;
    cvector<gomb::C3DLine> lines;
    if (!Triangulation(coarseLoop, mesh, kTriCoarse, 0.0f) || mesh.GetFNum() == 0)
        return false;
    mesh.GetChordalAxisLines(lines);
    GetElevateValueInToAxisLines(mesh, lines);
    coarse = std::move(mesh);
    axisLines = std::move(lines);
    return true;
}

bool RebuildFlatOutline(const cvector<Pnt3>& saved, Pnt3 savedNormal, const cvector<Pnt3>& now, Pnt3 nowNormal,
                        TMesh& coarse, cvector<gomb::C3DLine>& axisLines)
{
    auto rebuild = [&coarse, &axisLines](const cvector<Pnt3>& loop, const Pnt3& normal) {
        if (RebuildCoarseOutline(loop, normal, coarse, axisLines))
            return true;
        Pnt3 own = GetLoopNormal(loop);
        if (own.x * normal.x + own.y * normal.y + own.z * normal.z < 0)
            own = own * -1.0;
        return RebuildCoarseOutline(loop, own, coarse, axisLines);
    };
    return rebuild(saved, savedNormal) || rebuild(now, nowNormal);
}

bool PrepareOutlineMeshes(InflationParts& parts, cvector<Pnt3>& outline, Pnt3 normal, bool keep)
{
    // ---- the outline, closed and in the horizontal frame ----
    if (outline.empty())
        return false;
    // A point that is not a number cannot be placed: the smoothing would drop it
    // and the resampling fail on it, so the stroke is refused as drawn wrong.
    for (unsigned i = 0; i < outline.size(); ++i)
        if (!std::isfinite(outline[i].x) || !std::isfinite(outline[i].y) || !std::isfinite(outline[i].z)) {
            platform::Message(kMsgBadOutline);
            return false;
        }
    parts.planeNorm = normal;
    parts.oriPlaneNorm = normal;
    if ((outline[0] - outline[int(outline.size()) - 1]).Magnitude() > 1e-6)
        outline.push_back(outline[0]);
    parts.boundCtrlPts = outline;
    RotatePlaneToHorizontal(parts.boundCtrlPts, parts.planeNorm);

    float minX = 1000000.0f, minY = 1000000.0f, maxX = -1000000.0f, maxY = -1000000.0f;
    for (unsigned i = 0; i < parts.boundCtrlPts.size(); ++i) {
        const float x = float(parts.boundCtrlPts[i].x), y = float(parts.boundCtrlPts[i].y);
        minX = x < minX ? x : minX;
        maxX = x > maxX ? x : maxX;
        minY = y < minY ? y : minY;
        maxY = y > maxY ? y : maxY;
    }
    if (!(maxY - minY >= 2.0f) || !(maxX - minX >= 2.0f)) {
        platform::Message(kMsgTooSmall);
        return false;
    }

    // A free-hand outline is smoothed through control points 40 pixels apart.
    // Across a neck narrower than that the smoothed sides can meet although the
    // drawn ones do not: the outline is then smoothed less (control points 20, 10
    // and 5 pixels apart) and at last taken as drawn, as a sketched one is.
    const cvector<Pnt3> drawn = parts.boundCtrlPts;
    const double spacings[] = {40.0, 20.0, 10.0, 5.0, 0.0};
    cvector<Pnt2> flat, coarseLoop;
    for (const double spacing : spacings) {
        if (keep && spacing > 0.0)
            continue;
        parts.boundCtrlPts = drawn;
        if (spacing > 0.0)
            SmoothOutline(parts.boundCtrlPts, parts.unitLen, spacing);
        flat.clear();
        for (unsigned i = 0; i < parts.boundCtrlPts.size(); ++i)
            flat.push_back(Pnt2(parts.boundCtrlPts[i].x, parts.boundCtrlPts[i].y));
        coarseLoop.clear();
        if (!DiscreteLoopByUnit(flat, coarseLoop, parts.unitLen, 3))
            return false;
        DropRepeatedPoints(coarseLoop, kSamePoint);
        if (coarseLoop.size() > kMostOutlinePoints) {
            platform::Message(kMsgBadOutline);
            return false;
        }
        // The closed polygon, its closing segment included, must not cross itself.
        cvector<Pnt2> closed = coarseLoop;
        if (closed.size() > 0)
            closed.push_back(closed[0]);
        if (!IsLineSelfIntersect(closed) && !EnclosesNothing(coarseLoop, parts.unitLen))
            break;
        if (spacing == 0.0) {
            platform::Message(kMsgBadOutline);
            return false;
        }
    }

    // ---- the coarse triangulation and its chordal axis ----
    if (!Triangulation(coarseLoop, parts.coarseMesh2D, kTriCoarse, parts.refArea)) {
        platform::Message(kMsgFailed);
        return false;
    }
    parts.boundCtrlPts.clear();
    for (unsigned i = 0; i < coarseLoop.size(); ++i)
        parts.boundCtrlPts.push_back(Pnt3(coarseLoop[i].x, coarseLoop[i].y, 0.0));
    parts.boundCtrlPts.push_back(parts.boundCtrlPts[0]);
    outline = parts.boundCtrlPts;

    parts.coarseMesh2D.GetChordalAxisLines(parts.axisLines);
    if (parts.axisLines.empty())
        return false;
    GetElevateValueInToAxisLines(parts.coarseMesh2D, parts.axisLines);
    parts.refArea = float(8.0 * parts.coarseMesh2D.Get3DArea() / double(parts.coarseMesh2D.GetFNum()));

    // ---- the fine triangulation, refined and fitted to the outline ----
    // Its rim takes a point every 30 pixels, and such steps can cut across a
    // place where the outline nearly meets itself: the flat mesh of a rim that
    // crosses itself is pinched there and the part's halves share edges. The
    // rim then keeps every tenth point of the 3-pixel outline checked above,
    // and more where its sides would cross.
    cvector<Pnt2> fineLoop;
    if (!DiscreteLoopByUnit(flat, fineLoop, parts.unitLen, 30))
        return false;
    DropRepeatedPoints(fineLoop, kSamePoint);
    if (CrossesItself(fineLoop))
        fineLoop = SparseSimpleLoop(coarseLoop, 10);
    TMesh& fine = parts.fineMesh2D;
    if (!Triangulation(fineLoop, fine, kTriQuality, parts.refArea)) {
        platform::Message(kMsgFailed);
        return false;
    }
    cvector<Pnt3> fixedPoints;
    for (int v = 0; v < fine.GetVNum(); ++v)
        if (fine.GetV(v).IsOnBoundary())
            fixedPoints.push_back(fine.GetV(v).Pos());
    SplitFace_2DMesh(fine);
    cvector<int> everyVertex(static_cast<unsigned>(fine.GetVNum()), 1);
    fine.RefineLocalMesh(everyVertex, false);
    fine.SetBoundaryFlag(0, 0, 0);
    AdjustMeshToBound(fine, parts.boundCtrlPts, fixedPoints, parts.unitLen, RimFit::NoFolds);
    return true;
}

} // namespace shape
