// The surface lines of a fitted spline: one surface polyline per segment that
// records every edge the curve crosses between its fit points.
#include "kernel/curves/c3dspline.h"
#include "kernel/curves/double_crossings.h"
#include "kernel/curves/surface_lookups.h"
#include "kernel/geometry/side_tests.h"
#include "kernel/mesh/mesh_base.h"

namespace gomb {

namespace {

using surface::UnitOrZero;

// A bridging cut between two fit points that crosses more edges than this is not a
// short hop between neighbouring samples.
constexpr int kMaxBridgeCrossings = 20;

} // namespace

// Adds to line the edge crossings between fit points j0 and j0 + m, so fitPoints[j0 + m] must
// exist; both callers check that first. Two neighbouring points in one face add nothing, two in
// faces with a common edge add one crossing, and other pairs are bridged by a cut through the
// mesh. While the loop runs, ifs holds the face entered after each crossing.
bool C3DSpline::AppendSegmentLine(TMeshBase& mesh, int j0, int m, C3DLine& line)
{
    for (int j = j0; j < j0 + m; ++j) {
        Pnt3 p = fitPoints[j];
        Pnt3 q = fitPoints[j + 1];
        const int a = fitFaces[j];
        int b = fitFaces[j + 1];
        if (a == b)
            continue;
        const Pnt3 np = mesh.GetIntersectPlaneNorm(p, a, q, b);
        const int shared = mesh.GetSharedEdge(a, b);
        if (shared != -1) {
            const TEdge& e = mesh.GetE(shared);
            line.Setipt(GetLineFaceIntersectPnt(mesh.GetV(e.GetIndex(0)).Pos(), mesh.GetV(e.GetIndex(1)).Pos(), p, np));
            line.Setedges(shared);
            line.Setifs(b);
            continue;
        }
        C3DLine bridge;
        const Pnt3 view = UnitOrZero(mesh.GetF(a).Norm() + mesh.GetF(b).Norm());
        Pnt3 end = q;
        bridge.CreateInModel(view, &mesh, a, p, b, end, q, np, 5, layerId);
        const int n = bridge.GetiptCount();
        // Faces without a common edge are at least two crossings apart, so a shorter bridge did
        // not reach b.
        if (n < 2 || n > kMaxBridgeCrossings)
            return false;
        for (int k = 0; k < bridge.GetifsCount(); ++k) {
            line.Setipt(bridge.ipt[k]);
            line.Setedges(bridge.edges[k]);
            line.Setifs(bridge.ifs[k]);
        }
        // The last crossing of the bridge leads into b, so it is added apart from the loop, paired
        // with b.
        line.Setipt(bridge.ipt[n - 1]);
        line.Setedges(bridge.edges[bridge.edges.size() - 1]);
        line.Setifs(b);
    }
    // This has to run before the last face is dropped, while every crossing still has its face.
    // With edges 1, 2, 2 and faces 7, 8, 7, both crossings of edge 2 go with their faces, leaving
    // edge 1 and face 7.
    RemoveDoubleCrossings(line);
    // The face entered last is the end face, which the line already keeps in cf[1], so ifs holds
    // just the faces between crossings.
    if (line.GetiptCount() > 0 && line.GetifsCount() > 0)
        line.ifs.pop_back();
    // A segment that stays in one face has no crossing and is valid too.
    return line.GetiptCount() == 0 || line.GetiptCount() == line.GetifsCount() + 1;
}

// Line i runs from control point i to the next, modulo n, so the last line of a closed spline ends
// at control point 0. This numbering fits only a fit that began at control point 0. On failure,
// out may still hold the lines of earlier segments.
bool C3DSpline::CreateCLinesFromCtrlPtsAndFaces(TMeshBase& mesh, CLineSegment& set, cvector<C3DLine>& out)
{
    out.clear();
    if (fitPoints.size() == 0 || fitFaces.size() != fitPoints.size())
        return false;
    const int n = spline.size();
    C3DLine line;
    int j0 = 0;
    for (unsigned i = 0; i < segFitCounts.size(); ++i) {
        const int m = segFitCounts[i];
        // Segments share their joining fit point, so j0 + m is the last index used. Counts 3 and 2
        // need six points: j0 goes from 0 to 3, and 3 + 2 = 5 is the last index.
        if (j0 + m >= int(fitPoints.size()) || n == 0)
            return false;
        line.ClearCline();
        line.SetId(set.GetNewId());
        line.Setcpt(spline.p(int(i) % n), 0);
        line.Setcpt(spline.p((int(i) + 1) % n), 1);
        line.Setcf(GetCtrlFaceIdx(int(i) % n), 0);
        line.Setcf(GetCtrlFaceIdx((int(i) + 1) % n), 1);
        line.SetType(5);
        line.SetLayerId(layerId);
        if (!AppendSegmentLine(mesh, j0, m, line))
            return false;
        out.push_back(line);
        j0 += m;
    }
    return out.size() > 0;
}

// Takes the ends of each line from the fit itself instead of the control points, so the fit may
// start at any control point. The lines get no id from set.
bool C3DSpline::CreateCLinesFromCtrlPtsAndFacesNew(TMeshBase& mesh, CLineSegment& set, cvector<C3DLine>& out)
{
    (void)set;
    out.clear();
    if (fitPoints.size() == 0 || fitFaces.size() != fitPoints.size())
        return false;
    C3DLine line;
    int j0 = 0;
    for (unsigned i = 0; i < segFitCounts.size(); ++i) {
        const int m = segFitCounts[i];
        if (j0 + m >= int(fitPoints.size()))
            return false;
        line.ClearCline();
        line.Setcpt(fitPoints[j0], 0);
        line.Setcpt(fitPoints[j0 + m], 1);
        line.Setcf(fitFaces[j0], 0);
        line.Setcf(fitFaces[j0 + m], 1);
        line.SetType(5);
        line.SetLayerId(layerId);
        if (!AppendSegmentLine(mesh, j0, m, line))
            return false;
        out.push_back(line);
        j0 += m;
    }
    return out.size() > 0;
}

bool C3DSpline::Create3DSpline(TMeshBase& mesh)
{
    const int n = spline.size();
    // For a closed spline, an end of 0 makes the fit run from segment 0 through n - 1 and add
    // nothing after the wrap, which is one full round.
    const int end = spline.GetMode() == 4 ? 0 : n - 1;
    if (!CreateFitSplineCLinesCfsAndCptsNew(mesh, 0, end))
        return false;
    CLineSegment set;
    cvector<C3DLine> built;
    if (!CreateCLinesFromCtrlPtsAndFaces(mesh, set, built) || built.size() == 0)
        return false;
    // The member is replaced only after all segments succeed, so a failed rebuild keeps the
    // previous lines, although the fit arrays have been rewritten by then.
    lines = built;
    return true;
}

} // namespace gomb
