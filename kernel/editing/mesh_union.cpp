// The boolean union of two crossing closed meshes along their crossing curve.
#include "kernel/editing/mesh_union.h"

#include <cmath>
#include <vector>

#include "kernel/editing/face_source.h"
#include "kernel/editing/surface_trim.h"
#include "kernel/editing/mesh_merge.h"
#include "kernel/editing/seam_relax.h"
#include "kernel/editing/union_soundness.h"
#include "kernel/geometry/angles_distances.h"
#include "kernel/geometry/centres_bounds.h"
#include "kernel/geometry/loop_resampling.h"
#include "kernel/shape/boundary_patch.h"
#include "platform/prompter.h"

using gomb::C3DLine;
using gomb::C3DSpline;
using gomb::cvector;
using gomb::editing::OtherEnd;
using gomb::editing::EnclosedVolume;
using gomb::editing::IsSoundUnion;
using gomb::editing::RelaxSelected;
using gomb::Pnt3;
using gomb::TMeshBase;

namespace {

bool Fail()
{
    platform::Message(kMeshUnionFailedText);
    return false;
}

// The cut rims lie a ring or two of faces off the crossing curve, on a slant; on
// fine meshes their barycentres move more than two edge lengths from the curve's.
constexpr double kRimReach = 4.0;

int EulerExcess(const TMeshBase& m) { return m.GetFNum() - m.GetENum() + m.GetVNum() - 2; }

// The start points of the lines, closed by repeating the first.
bool StartPointCentroid(const cvector<C3DLine>& lines, Pnt3& centroid)
{
    if (lines.empty())
        return false;
    cvector<Pnt3> pts;
    for (const C3DLine& l : lines)
        pts.push_back(l.Getcpt(0));
    pts.push_back(pts[0]);
    centroid = GetBarycenter(pts);
    return true;
}

bool ChainAndBuild(TMeshBase& m, TMeshBase& other, InterLineSegLists& segs, InterLineSegLists& otherSegs,
    cvector<C3DLine>& lines, C3DSpline& curve)
{
    const bool closed = GetIntersect3DClines(m, other, segs, otherSegs, lines);
    GetIntersect3DSplines(m, lines, curve);
    return closed;
}

// The chained lines as one closed polyline resampled at equal spacing `step`.
cvector<Pnt3> ResampleClosed(const cvector<C3DLine>& lines, double step)
{
    cvector<Pnt3> path;
    auto add = [&](const Pnt3& p) {
        if (path.empty() || (p - path[static_cast<int>(path.size()) - 1]).Magnitude() > 1e-9)
            path.push_back(p);
    };
    for (const C3DLine& l : lines) {
        add(l.Getcpt(0));
        for (int j = 0; j < l.GetiptCount(); ++j)
            add(l.Getipt(j));
        add(l.Getcpt(1));
    }
    cvector<Pnt3> out;
    if (path.size() < 3 || !(step > 0.0))
        return out;
    path.push_back(path[0]);
    double length = 0.0;
    for (int i = 1; i < static_cast<int>(path.size()); ++i)
        length += (path[i] - path[i - 1]).Magnitude();
    const double pieces = std::floor(length / step + 0.5);
    // A curve far longer than the spacing allows is not resampled at all.
    if (!(pieces >= 1.0) || pieces > 1e7)
        return out;
    MakePolyline(path, out, static_cast<int>(pieces));
    if (!out.empty())
        out.pop_back(); // the closing point repeats the first
    return out;
}

Pnt3 FaceNormal(const TMeshBase& m, int f) { return FacePlane(m, f).normal; }

// Which side of m the union keeps: the side of the crossed edges' ends that lie
// on the outer side of the other mesh's faces. True when the division's sides
// must be exchanged for that.
bool KeepsInnerSide(const TMeshBase& m, const TMeshBase& other, const InterLineSegLists& segs,
    const cvector<int>& vertSide)
{
    for (int f = 0; f < static_cast<int>(segs.size()); ++f) {
        bool found = false;
        bool swap = false;
        for (const InterLineSeg& s : segs[f]) {
            const bool startSide = s.StartEdge != -1, endSide = s.EndEdge != -1;
            if (startSide == endSide)
                continue;
            found = true;
            const int e = m.GetF(f).GetEdgeRef(startSide ? s.StartEdge : s.EndEdge);
            const int p0 = m.GetE(e).p(0), p1 = m.GetE(e).p(1);
            const Pnt3 d = m.GetV(p1).Pos() - m.GetV(p0).Pos();
            const Pnt3 n = FaceNormal(other, s.OtherFace);
            const int outer = d.x * n.x + d.y * n.y + d.z * n.z >= 0.0 ? p1 : p0;
            if (outer >= 0 && outer < static_cast<int>(vertSide.size()) && vertSide[outer] == 1)
                swap = true;
        }
        if (found)
            return swap;
    }
    return false;
}

// The sides of a mesh along its closed chain of crossing lines.
bool DivideByLines(TMeshBase& m, const cvector<C3DLine>& lines, cvector<int>& vertSide, cvector<int>& faceSide,
    cvector<bool>& edgeCut)
{
    C3DSpline chain;
    chain.spline.ChangeMode(4);
    chain.lines = lines;
    return m.DivideByClose3DSpline(chain, vertSide, faceSide, edgeCut);
}

// Faces of the kept side with a corner next to the curve give way to the band.
void ClearRoomForBand(const TMeshBase& m, const cvector<Pnt3>& loop, double avg, const cvector<int>& vertSide,
    const cvector<bool>& edgeCut, cvector<int>& faceSide)
{
    cvector<Pnt3> closed = loop;
    closed.push_back(loop[0]);
    const int nf = m.GetFNum();
    for (int f = 0; f < nf; ++f) {
        bool cut = false;
        for (int i = 0; i < 3; ++i) {
            const int e = m.GetF(f).GetEdgeRef(i);
            if (e >= 0 && e < static_cast<int>(edgeCut.size()) && edgeCut[e])
                cut = true;
        }
        if (!cut)
            continue;
        for (int i = 0; i < 3; ++i) {
            const int v = m.GetF(f).GetIndex(i);
            if (v < 0 || v >= static_cast<int>(vertSide.size()) || vertSide[v] != -1)
                continue;
            int segment = -1;
            if (GetDistanceFromPtToPolyLine(m.GetV(v).Pos(), closed, segment, -1.0) >= 0.25 * avg)
                continue;
            for (int g : m.GetV(v).AdjF())
                if (g >= 0 && g < nf && faceSide[g] == 1)
                    faceSide[g] = -1;
        }
    }
}

void SetIds(TMeshBase& m, int subMesh, bool fromBand)
{
    for (int f = 0; f < m.GetFNum(); ++f) {
        m.GetF(f).GetSubMeshID() = subMesh;
        if (fromBand)
            gomb::SrcFaceID(m.GetF(f)) = -1;
    }
}

// Eases the vertices near the curve, the curve's own points staying; returns
// the vertices it may have moved, with the band's.
std::vector<char> SmoothSeam(TMeshBase& out, int firstVertex, const cvector<Pnt3>& loop, double avg)
{
    cvector<Pnt3> closed = loop;
    closed.push_back(loop[0]);
    const int nv = out.GetVNum();
    std::vector<char> selected(static_cast<size_t>(nv), 0);
    for (int v = firstVertex; v < nv; ++v) {
        int segment = -1;
        if (GetDistanceFromPtToPolyLine(out.GetV(v).Pos(), closed, segment, -1.0) >= 0.1 * avg)
            continue;
        selected[v] = 1;
        for (int e : out.GetV(v).AdjE()) {
            const int w = OtherEnd(out, e, v);
            if (w >= 0 && w < nv)
                selected[w] = 1;
        }
    }
    RelaxSelected(out, selected, loop);
    for (int f = 0; f < out.GetFNum(); ++f)
        if (gomb::SrcFaceID(out.GetF(f)) == -1)
            for (int k = 0; k < 3; ++k)
                selected[out.GetF(f).GetIndex(k)] = 1;
    return selected;
}

} // namespace

bool MeshBoolOperator(TMeshBase& out, TMeshBase& meshA, TMeshBase& meshB, int sideMode, cvector<C3DLine>& linesA,
    cvector<C3DLine>& linesB)
{
    meshA.AverageLenCalculation();
    meshB.AverageLenCalculation();
    const double avgA = meshA.GetAverageELen();
    const double avgB = meshB.GetAverageELen();

    InterLineSegLists segsA, segsB;
    {
        TBBoxTree treeA, treeB;
        BuildTree(meshA, treeA);
        BuildTree(meshB, treeB);
        BuildSplitGroup(meshA, meshB, treeA, treeB, segsB, segsA);
    }
    bool crossing = false;
    for (const auto& list : segsA)
        crossing = crossing || !list.empty();
    if (meshA.GetFNum() == 0 || !crossing)
        return Fail();

    C3DSpline curveA, curveB;
    const bool closedA = ChainAndBuild(meshA, meshB, segsA, segsB, linesA, curveA);
    bool closedB = ChainAndBuild(meshB, meshA, segsB, segsA, linesB, curveB);

    // B's chain may have followed another crossing curve than A's: chain once more.
    Pnt3 cA, cB;
    if (!StartPointCentroid(linesA, cA) || !StartPointCentroid(linesB, cB))
        return Fail();
    if ((cA - cB).Magnitude() > avgA + avgB) {
        linesB.clear();
        curveB.Clear();
        closedB = ChainAndBuild(meshB, meshA, segsB, segsA, linesB, curveB);
    }
    // An open chain (a rim, a corner contact, a lost walk) splits nothing.
    if (!closedA || !closedB || linesB.empty())
        return Fail();

    if (curveA.GetCtrlPointCount() < 4)
        return Fail();
    const cvector<Pnt3> loop = ResampleClosed(linesA, static_cast<float>(0.6 * avgA));
    if (loop.size() < 4)
        return Fail();

    cvector<int> vertSideA, faceSideA, vertSideB, faceSideB;
    cvector<bool> edgeCutA, edgeCutB;
    if (!DivideByLines(meshA, linesA, vertSideA, faceSideA, edgeCutA) ||
        !DivideByLines(meshB, linesB, vertSideB, faceSideB, edgeCutB))
        return Fail();

    if (sideMode == 0) {
        struct Side {
            const TMeshBase& m;
            const TMeshBase& other;
            const InterLineSegLists& segs;
            cvector<int>& vertSide;
            cvector<int>& faceSide;
        } sides[2] = {{meshA, meshB, segsA, vertSideA, faceSideA}, {meshB, meshA, segsB, vertSideB, faceSideB}};
        for (Side& s : sides) {
            if (!KeepsInnerSide(s.m, s.other, s.segs, s.vertSide))
                continue;
            // Vertices swap with the faces, so that the kept side stays the -1 side.
            for (int& v : s.faceSide)
                v = -v;
            for (int& v : s.vertSide)
                v = -v;
        }
    }

    ClearRoomForBand(meshA, loop, avgA, vertSideA, edgeCutA, faceSideA);
    ClearRoomForBand(meshB, loop, avgA, vertSideB, edgeCutB, faceSideB);

    TMeshBase pieceA, pieceB, patchA, patchB;
    meshA.CreateMeshByFaceFlag(pieceA, faceSideA);
    meshB.CreateMeshByFaceFlag(pieceB, faceSideB);
    SetIds(pieceA, 0, false);
    SetIds(pieceB, 1, false);
    cvector<Pnt3> closedLoop = loop;
    closedLoop.push_back(loop[0]);
    if (!MakeMeshPatchWithMeshBoundAndLoop(pieceA, closedLoop, patchA, kRimReach) ||
        !MakeMeshPatchWithMeshBoundAndLoop(pieceB, closedLoop, patchB, kRimReach))
        return Fail();
    SetIds(patchA, 0, true);
    SetIds(patchB, 1, true);

    TMeshBase* parts[4] = {&pieceA, &patchA, &pieceB, &patchB};
    MergeMeshNew(&out, parts, 4);
    if (EulerExcess(out) != EulerExcess(meshA) + EulerExcess(meshB))
        return Fail();

    const std::vector<char> seam = SmoothSeam(out, pieceA.GetVNum(), loop, avgA);
    // The seam is built from rounded points: judge what came out.
    if (!IsSoundUnion(out, seam, EnclosedVolume(meshA), EnclosedVolume(meshB)))
        return Fail();
    out.ComputeNormals(false, true);
    return true;
}
