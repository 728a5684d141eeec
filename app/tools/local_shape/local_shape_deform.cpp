/*
 * Bends a mesh around a handle point or control curve by moving each flagged vertex a weighted
 * share of a displacement. The gather functions clear old marks and flood outward from seed faces;
 * in curve mode ComputeCurveDistances must follow, since it reads those marks. The deform
 * functions then move the region through MoveKeepingClear and put the handle and control points
 * back on the surface by barycentric weights taken before the move. Marks, distance arrays and the
 * stored mean edge length carry over between these calls, so they must belong to the same mesh.
 */
#include "app/tools/local_shape/local_shape_deform.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "foundation/spline.h"
#include "kernel/curves/c3dspline.h"
#include "kernel/editing/clear_moves.h"
#include "kernel/geometry/angles_distances.h"
#include "kernel/mesh/mesh_base.h"
#include "kernel/mesh/moved_normals.h"

using gomb::cvector;
using gomb::Pnt3;
using gomb::TMeshBase;

namespace {

// Distance of unflagged vertices; Weight clamps d / r to 1, so for any radius up to this value
// such an entry weighs 0.
constexpr float kFar = 1e6f;

bool FaceInMesh(const TMeshBase& mesh, int face)
{
    return face >= 0 && face < mesh.GetFNum();
}

float DistanceToSamples(const Pnt3& p, const cvector<Pnt3>& samples, int* segment = nullptr)
{
    int seg = -1;
    const double d = GetDistanceFromPtToPolyLine(p, samples, seg, -1.0);
    if (segment)
        *segment = seg;
    return float(d);
}

// Flags the seeds and floods over edges to every vertex whose distance is below
// the bound; visited vertices are never looked at again, and the flood never
// passes on from a vertex at the bound or beyond.
template <class Distance, class Found>
void Flood(TMeshBase& mesh, const cvector<int>& seeds, float bound, Distance distance, Found found)
{
    // Relies on ClearMarks having run: a visited flag left from an earlier flood would block that
    // vertex. Only edges are followed, so a vertex close in space but on an opposite wall stays
    // out unless a chain of near vertices leads to it.
    std::deque<int> queue;
    for (unsigned i = 0; i < seeds.size(); ++i) {
        const int v = seeds[i];
        if (v < 0 || v >= mesh.GetVNum() || mesh.GetV(v).IsVisited())
            continue;
        gomb::TVert& vert = mesh.GetV(v);
        // Seeds skip the bound test, so a face larger than the radius still gives a region to
        // pull.
        vert.Marked = 1;
        vert.IsVisited() = true;
        found(v, distance(vert.Pos()));
        queue.push_back(v);
    }
    while (!queue.empty()) {
        const int v = queue.front();
        queue.pop_front();
        const gomb::TVert& vert = mesh.GetV(v);
        for (int k = 0; k < vert.GetAdjENum(); ++k) {
            const gomb::TEdge& e = mesh.GetE(vert.AdjE(k));
            const int m = e.OtherEnd(v);
            if (m < 0 || m >= mesh.GetVNum() || mesh.GetV(m).IsVisited())
                continue;
            gomb::TVert& other = mesh.GetV(m);
            // Set before the distance test, so a vertex that fails it is not measured again from
            // another neighbour.
            other.IsVisited() = true;
            const float d = distance(other.Pos());
            if (d < bound) {
                other.Marked = 1;
                found(m, d);
                queue.push_back(m);
            }
        }
    }
}

cvector<int> FaceCorners(const TMeshBase& mesh, int face)
{
    // Stays empty for a face index the mesh does not have, which simply adds no seeds.
    cvector<int> corners;
    if (FaceInMesh(mesh, face))
        for (int k = 0; k < 3; ++k)
            corners.push_back(mesh.GetF(face).p(k));
    return corners;
}

} // namespace

void LocalShapeHandle::Set(const Pnt3& p, const Pnt3& n, int face)
{
    ptPos = p;
    vNormal = n;
    nFace = face;
    nGrab = -1;
    bValid = true;
}

void LocalShapeHandle::Clear()
{
    ptPos = Pnt3(0, 0, 0);
    vNormal = Pnt3(0, 0, 0);
    nFace = -1;
    nGrab = -1;
    bValid = false;
}

namespace localshape {

float Weight(float d, float r)
{
    // Written as a negated test so that a NaN radius also ends here, before the division.
    if (!(r > 0.0f))
        return 0.0f;
    float s = d / r;
    if (s > 1.0f)
        s = 1.0f;
    // With d = 1 and r = 4, s is 0.25, cos(45°) is about 0.707 and the weight about 0.854.
    return (std::cos(float(M_PI) * s) + 1.0f) * 0.5f;
}

float RegionRadius(TMeshBase& mesh, float factor)
{
    // Recalculates only when the mean is marked invalid, whereas the two gather functions always
    // recalculate it.
    if (!mesh.AverageELenValid)
        mesh.AverageLenCalculation();
    return factor * float(mesh.GetAverageELen());
}

void SampleCurve(cvector<Pnt3>& out, gomb::CSpline& curve)
{
    const int n = curve.size();
    if (n < 2)
        return;
    out.clear();
    if (n == 2) {
        out.push_back(curve.p(0));
        out.push_back(curve.p(1));
        return;
    }
    for (int r = 0; r <= n - 2; ++r) {
        const float len = float((curve.p(r + 1) - curve.p(r)).Magnitude());
        // f is the smaller of this segment's length ratios to its next and previous neighbours.
        // Ratios of 0.9 or more count as equal lengths and leave f at 1; a zero-length neighbour
        // does too, which avoids dividing by 0.
        float f = 1.0f;
        if (r < n - 2) {
            const float next = float((curve.p(r + 2) - curve.p(r + 1)).Magnitude());
            const float q = next > 0.0f ? len / next : 1.0f;
            if (q < 0.9f)
                f = q;
        }
        if (r > 0) {
            const float prev = float((curve.p(r) - curve.p(r - 1)).Magnitude());
            const float c = prev > 0.0f ? len / prev : 1.0f;
            if (c < 0.9f && c < f)
                f = c;
        }
        // f = 1 gives tension 0. A segment a third as long as its neighbour gives sin(30°) = 0.5,
        // whose root is about 0.707, so the tension is about 0.293.
        const double tension = 1.0 - std::sqrt(std::sin(f * M_PI / 2.0));
        for (int k = 0; k < kSamplesPerSegment; ++k)
            out.push_back(curve.GetPoint(r, k / double(kSamplesPerSegment), tension));
    }
    // Each segment stops at t = 0.9 because its end is the next one's t = 0; only the last point
    // has to be added.
    out.push_back(curve.p(n - 1));
}

void ClearMarks(TMeshBase& mesh)
{
    for (int v = 0; v < mesh.GetVNum(); ++v) {
        mesh.GetV(v).Marked = 0;
        mesh.GetV(v).IsVisited() = false;
    }
}

void GatherPointRegion(TMeshBase& mesh, const LocalShapeHandle& handle, float factor, cvector<float>& dist)
{
    // Returns before anything is cleared, so the previous marks and distances survive an invalid
    // handle.
    if (!handle.bValid || !FaceInMesh(mesh, handle.nFace))
        return;
    dist.clear();
    dist.resize(unsigned(mesh.GetVNum()), kFar);
    mesh.AverageLenCalculation();
    const float radius = factor * float(mesh.GetAverageELen());
    ClearMarks(mesh);
    const Pnt3 centre = handle.ptPos;
    Flood(
        mesh, FaceCorners(mesh, handle.nFace), radius,
        [&](const Pnt3& p) { return float((p - centre).Magnitude()); },
        [&](int v, float d) { dist[v] = d; });
}

void GatherCurveRegion(TMeshBase& mesh, gomb::C3DSpline& curve, float factor)
{
    mesh.AverageLenCalculation();
    const float radius = factor * float(mesh.GetAverageELen());
    ClearMarks(mesh);
    cvector<Pnt3> samples;
    SampleCurve(samples, curve.spline);
    cvector<int> seeds;
    for (int i = 0; i < curve.GetCtrlPointCount(); ++i) {
        const cvector<int> corners = FaceCorners(mesh, curve.GetCtrlFaceIdx(i));
        for (unsigned k = 0; k < corners.size(); ++k)
            seeds.push_back(corners[k]);
    }
    Flood(
        mesh, seeds, radius, [&](const Pnt3& p) { return DistanceToSamples(p, samples); }, [](int, float) {});
}

void ComputeCurveDistances(TMeshBase& mesh, gomb::C3DSpline& curve, cvector<float>& dist, cvector<int>& segment)
{
    const unsigned n = unsigned(mesh.GetVNum());
    dist.clear();
    dist.resize(n, kFar);
    segment.clear();
    segment.resize(n, -1);
    cvector<Pnt3> samples;
    SampleCurve(samples, curve.spline);
    // Sample segment indices are stored here and later used to index sampleMoves, so both must
    // come from SampleCurve on a curve with the same number of control points.
    for (int v = 0; v < int(n); ++v) {
        if (mesh.GetV(v).Marked != 1)
            continue;
        int seg = -1;
        dist[v] = DistanceToSamples(mesh.GetV(v).Pos(), samples, &seg);
        segment[v] = seg;
    }
}

namespace {

// The stamp of the mesh MoveRegion last left with the normals of
// ComputeNormals(true, true): while the mesh still bears it, only the next
// region's normals need work (a handle drag moves a region at every move).
gomb::MeshStamp g_normalsLeft;

// The flagged vertices a move reaches.
std::vector<char> RegionFlags(const TMeshBase& mesh, unsigned reach)
{
    // One flag per mesh vertex; those at or past reach stay 0 because the caller's arrays hold no
    // entry for them.
    std::vector<char> flags(static_cast<size_t>(mesh.GetVNum()), 0);
    for (int v = 0; v < mesh.GetVNum() && v < int(reach); ++v)
        flags[v] = mesh.GetV(v).Marked == 1;
    return flags;
}

} // namespace

bool MoveRegion(TMeshBase& mesh, const cvector<float>& dist, float radius, const Pnt3& D,
    gomb::editing::MovedFacesCheck* check)
{
    const std::vector<char> region = RegionFlags(mesh, dist.size());
    // Normals this left on the mesh untouched since need work around the region only.
    const bool normalsKept = mesh.VertexFaceStamp() == g_normalsLeft;
    if (!gomb::editing::MoveKeepingClear(mesh, region, [&] {
            for (int v = 0; v < mesh.GetVNum() && v < int(dist.size()); ++v)
                if (region[v])
                    mesh.GetV(v).Pos() += D * double(Weight(dist[v], radius));
        }, check))
        return false;
    if (normalsKept)
        gomb::ComputeMovedNormals(mesh, region, true, true);
    else
        mesh.ComputeNormals(true, true);
    // Taken once the normals are done, so the next call matches it only if the mesh's stamp has
    // not changed since. A refused move returns earlier and leaves the old stamp.
    g_normalsLeft = mesh.VertexFaceStamp();
    return true;
}

bool MoveRegionAlongCurve(TMeshBase& mesh, const cvector<float>& dist, const cvector<int>& segment, float radius,
    const cvector<Pnt3>& sampleMoves, gomb::editing::MovedFacesCheck* check)
{
    const std::vector<char> region = RegionFlags(mesh, std::min(dist.size(), segment.size()));
    if (!gomb::editing::MoveKeepingClear(mesh, region, [&] {
            for (int v = 0; v < mesh.GetVNum() && v < int(dist.size()) && v < int(segment.size()); ++v) {
                const int j = segment[v];
                // Segment j needs samples j and j + 1: with 21 samples the last usable j is 19.
                if (!region[v] || j < 0 || j + 1 >= int(sampleMoves.size()))
                    continue;
                // If the two ends moved 1 and 3 units the same way, the mean is 2, and a vertex of
                // weight 0.5 moves 1.
                const Pnt3 move = (sampleMoves[j] + sampleMoves[j + 1]) * 0.5;
                mesh.GetV(v).Pos() += move * double(Weight(dist[v], radius));
            }
        }, check))
        return false;
    mesh.ComputeNormals(true, true);
    return true;
}

Pnt3 WeightsInFace(const TMeshBase& mesh, int face, const Pnt3& p)
{
    // All three weights stay 0 for a face outside the mesh, and PointFromWeights would answer the
    // origin, so callers test the face before using the result.
    double a = 0, b = 0, c = 0;
    if (FaceInMesh(mesh, face))
        mesh.GetBarycentCoorIn3D(p, face, a, b, c);
    return Pnt3(a, b, c);
}

Pnt3 PointFromWeights(const TMeshBase& mesh, int face, const Pnt3& w)
{
    if (!FaceInMesh(mesh, face))
        return Pnt3(0, 0, 0);
    const gomb::TFace& f = mesh.GetF(face);
    return mesh.GetV(f.p(0)).Pos() * w.x + mesh.GetV(f.p(1)).Pos() * w.y + mesh.GetV(f.p(2)).Pos() * w.z;
}

bool DeformAtHandle(TMeshBase& mesh, LocalShapeHandle& handle, float factor, const Pnt3& D, const cvector<float>& dist,
    gomb::editing::MovedFacesCheck* check)
{
    if (!handle.bValid)
        return false;
    // Taken while ptPos still lies on the unmoved face; after the move the same weights give the
    // matching point on the displaced face. Only ptPos is updated, so vNormal keeps its direction
    // through a drag.
    const Pnt3 weights = WeightsInFace(mesh, handle.nFace, handle.ptPos);
    const float radius = factor * float(mesh.GetAverageELen());
    if (!MoveRegion(mesh, dist, radius, D, check))
        return false;
    if (FaceInMesh(mesh, handle.nFace))
        handle.ptPos = PointFromWeights(mesh, handle.nFace, weights);
    return true;
}

bool DeformAlongCurve(TMeshBase& mesh, gomb::C3DSpline& curve, LocalShapeHandle& handle, int selected, bool moveAll,
    float factor, const Pnt3& D, const cvector<float>& dist, const cvector<int>& segment,
    gomb::editing::MovedFacesCheck* check)
{
    const int n = curve.GetCtrlPointCount();
    if (!handle.bValid || selected < 0 || selected >= n)
        return false;
    // Working copies: curve and handle are not touched until the move has been accepted.
    cvector<Pnt3> points;
    cvector<int> faces;
    cvector<Pnt3> weights;
    for (int i = 0; i < n; ++i) {
        points.push_back(curve.GetCtrlPoint(i));
        faces.push_back(curve.GetCtrlFaceIdx(i));
        weights.push_back(WeightsInFace(mesh, faces[i], points[i]));
    }
    const Pnt3 handleWeights = WeightsInFace(mesh, handle.nFace, handle.ptPos);

    // Sample j lies on the same segment at the same parameter before and after, so the difference
    // of the two is that sample's displacement.
    cvector<Pnt3> before;
    SampleCurve(before, curve.spline);
    for (int i = 0; i < n; ++i)
        if (moveAll || i == selected)
            points[i] += D;
    gomb::C3DSpline moved(points, faces, 0, false);
    cvector<Pnt3> after;
    SampleCurve(after, moved.spline);
    cvector<Pnt3> sampleMoves;
    for (unsigned j = 0; j < before.size() && j < after.size(); ++j)
        sampleMoves.push_back(after[j] - before[j]);

    const float radius = factor * float(mesh.GetAverageELen());
    if (!MoveRegionAlongCurve(mesh, dist, segment, radius, sampleMoves, check))
        return false;

    if (FaceInMesh(mesh, handle.nFace))
        handle.ptPos = PointFromWeights(mesh, handle.nFace, handleWeights);
    // Replaces the positions shifted by D with where the surface really went, also for unselected
    // points that the region carried along. A point whose face is not in the mesh keeps its
    // position from above.
    for (int i = 0; i < n; ++i)
        if (FaceInMesh(mesh, faces[i]))
            points[i] = PointFromWeights(mesh, faces[i], weights[i]);
    curve.Clear();
    curve = gomb::C3DSpline(points, faces, 0, false);
    curve.Create3DSpline(mesh);
    return true;
}

} // namespace localshape
