#include "kernel/shape/inflate.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/curves/c3dline.h"
#include "kernel/editing/mesh_merge.h"
#include "kernel/editing/smoothing_rounds.h"
#include "kernel/geometry/exact_orientation.h"
#include "kernel/mesh/tmesh.h"
#include "kernel/shape/axis_heights.h"
#include "kernel/shape/flat_refinement.h"
#include "kernel/shape/plane_turns.h"
#include "kernel/shape/self_crossing.h"
#include "platform/progress.h"
#include "platform/prompter.h"

using gomb::cvector;
using gomb::Pnt3;
using gomb::TEdge;
using gomb::TMesh;
using gomb::TVert;

namespace shape {

namespace {

// From this many outline points on the build takes long enough to show its progress.
constexpr unsigned kProgressFrom = 2000;

// The progress of a long build on the status bar, hidden again however the
// build ends.
class BuildProgress {
public:
    explicit BuildProgress(bool shown) : m_shown(shown) {}
    ~BuildProgress()
    {
        if (m_shown)
            platform::ReportProgress(0);
    }
    BuildProgress(const BuildProgress&) = delete;
    BuildProgress& operator=(const BuildProgress&) = delete;

    void At(unsigned percent) const
    {
        if (m_shown)
            platform::ReportProgress(percent);
    }

private:
    bool m_shown;
};

// Raises (or, for the lower half, lowers) every inner vertex that stayed next to
// the sketch plane to the mean height of its neighbours, in index order. True
// when there was such a vertex.
bool FillFlatSpots(TMesh& half, bool upper)
{
    bool found = false;
    for (int v = 0; v < half.GetVNum(); ++v) {
        TVert& vert = half.GetV(v);
        if (vert.IsOnBoundary())
            continue;
        const double z = vert.Pos().z;
        if (upper ? !(z < 0.1) : !(z > -0.1))
            continue;
        found = true;
        float sum = 0.0f;
        int count = 0;
        for (int k = 0; k < vert.GetAdjENum(); ++k) {
            const int w = half.GetE(vert.AdjE(k)).OtherEnd(v);
            if (w < 0 || w >= half.GetVNum())
                continue;
            sum += float(half.GetV(w).Pos().z);
            ++count;
        }
        if (count > 0)
            vert.Pos().z = double(sum / float(count));
    }
    return found;
}

// Rounds of the Laplacian pass then the normal-filter pass over the listed
// vertices, both with the given divisor and their step cap from the mean edge.
// The normals are left: the seam's fitting, the refinement and the last
// scaling move vertices after each smoothing, and the normals are worked out
// after the last of them.
void SmoothPasses(TMesh& mesh, const cvector<int>& verts, int rounds, double divisor)
{
    if (verts.empty())
        return;
    // The faces at the tip of a narrow outline are far smaller than the step
    // cap: unguarded steps fold them through each other.
    gomb::editing::SmoothingRounds(mesh, verts, rounds, divisor, true, gomb::editing::Normals::LeftAsTheyWere);
}

// The counts the welded mesh reaches once refined with every vertex flagged,
// from one of its two like halves: the rims weld vertex on vertex and edge on
// edge, the refinement adds a vertex per edge and makes four faces of each, and
// CreateMeshEdges takes room for as many edges as vertices and faces and 98
// more. The merge makes the arrays that large at once: the refinement then
// moves nothing and the mesh takes its fresh memory once.
MergeRoom RefinedRoom(const TMesh& half)
{
    int rim = 0;
    for (int v = 0; v < half.GetVNum(); ++v)
        rim += half.GetV(v).BoundaryMark != 0 ? 1 : 0;
    MergeRoom room;
    const int verts = 2 * half.GetVNum() - rim, edges = 2 * half.GetENum() - rim;
    room.verts = verts + edges;
    room.faces = 4 * 2 * half.GetFNum();
    room.edges = room.verts + room.faces + 98;
    return room;
}

// The flat mesh's edges as building them afresh from its faces would leave
// them. Its faces have not changed since its refinement built the edges (the
// relaxation and the rim fitting only move vertices), so the numbering, the
// face slots and the lists stand; only what later steps wrote into the edge
// records goes: the lengths the relaxation keeps, tags and flags.
void ForgetEdgeWork(TMesh& mesh)
{
    for (int e = 0; e < mesh.GetENum(); ++e) {
        TEdge& edge = mesh.GetE(e);
        edge.EdgeTag = 0;
        edge.OriLen() = 0.0;
        edge.CurLen() = 0.0;
        edge.GetVisible() = true;
        edge.IsBoundary() = false;
        edge.IsVisited() = false;
    }
}

// The normals are left: they are worked out once the vertices have their last
// places.
bool RefineAll(TMesh& mesh)
{
    cvector<int> flags(static_cast<unsigned>(mesh.GetVNum()), 1);
    return mesh.RefineLocalMeshLeavingNormals(flags);
}

// The half each vertex of the welded mesh belongs to, as it will be once the
// mesh is refined with every vertex flagged: 1 upper, -1 lower, 0 the seam where
// they were welded, told apart by the half each face came from (its sub-mesh
// id). The refinement appends one midpoint per edge, in edge order; a midpoint
// lies on the seam when its edge does, one face from each half.
cvector<int> HalfSides(const TMesh& mesh)
{
    auto sideOf = [&mesh](int f) {
        return f >= 0 && f < mesh.GetFNum() ? (mesh.GetF(f).GetSubMeshID() == 0 ? 1 : -1) : 0;
    };
    auto merge = [](int a, int b) { return a == 0 ? b : (b == 0 || a == b ? a : 2); };
    cvector<int> side;
    for (int v = 0; v < mesh.GetVNum(); ++v) {
        const cvector<int>& faces = mesh.GetV(v).AdjF();
        int s = 0;
        for (unsigned k = 0; k < faces.size(); ++k)
            s = merge(s, sideOf(faces[k]));
        side.push_back(s == 2 ? 0 : s);
    }
    for (int e = 0; e < mesh.GetENum(); ++e) {
        const gomb::TEdge& edge = mesh.GetE(e);
        const int s = merge(sideOf(edge.GetFIdx(0)), sideOf(edge.GetFIdx(1)));
        side.push_back(s == 2 ? 0 : s);
    }
    return side;
}

// Whether any face of the two halves, laid at its vertices' flat places, turns
// over (or has no area) seen from its own half's side: the upper half's faces
// run one way round seen from +z, the lower half's the other.
bool FlatMeshFolds(const TMesh& mesh, const std::vector<Pnt3>& flat, const cvector<int>& side)
{
    int upper = 0;
    for (int f = 0; f < mesh.GetFNum(); ++f) {
        const gomb::TFace& face = mesh.GetF(f);
        int half = 0;
        for (int k = 0; k < 3 && half == 0; ++k)
            half = side[unsigned(face.GetIndex(k))];
        const int turn = gomb::ExactOrient2d(flat[size_t(face.GetIndex(0))], flat[size_t(face.GetIndex(1))],
            flat[size_t(face.GetIndex(2))], 2);
        if (half == 0 || turn == 0)
            return true;
        if (upper == 0)
            upper = turn * half;
        if (turn * half != upper)
            return true;
    }
    return false;
}

// One build. `crossed` is set when the part came out passing through itself (or
// unusable): then it is refused without a message and the part's mesh is left
// as it was.
bool Inflate(InflationParts& parts, cvector<Pnt3>& outline, Pnt3 normal, Pnt3 translation, double thickness,
             bool keep, bool& crossed)
{
    crossed = false;
    // No thickness, no solid: a thickness of 0 would lay both halves into the
    // sketch plane, one on the other.
    if (!PrepareOutlineSolid(parts, outline, normal, thickness, keep))
        return false;
    // boundCtrlPts holds the resampled outline closed by its first point.
    const BuildProgress progress(parts.boundCtrlPts.size() > kProgressFrom);
    progress.At(5);
    TMesh& fine = parts.fineMesh2D;
    Refine2DMesh(fine, thickness);

    progress.At(15);
    // ---- the two halves, welded along the outline ----
    ForgetEdgeWork(fine);
    fine.SetBoundaryFlag(0, 0, 0);
    for (int v = 0; v < fine.GetVNum(); ++v)
        fine.GetV(v).BoundaryMark = fine.GetV(v).IsOnBoundary() ? 1 : 0;

    float longest = -1000000.0f;
    for (int e = 0; e < parts.coarseMesh2D.GetENum(); ++e) {
        const TEdge& edge = parts.coarseMesh2D.GetE(e);
        const float len = float((parts.coarseMesh2D.GetV(edge.GetIndex(0)).Pos() -
                                 parts.coarseMesh2D.GetV(edge.GetIndex(1)).Pos())
                                    .Magnitude());
        longest = len > longest ? len : longest;
    }

    // The part's mesh is built in place; its earlier geometry is kept aside (no
    // cost for a new part) and put back should the result turn out unusable.
    const gomb::TMeshBase earlier = parts.mesh3D;
    TMesh& result = parts.mesh3D;
    bool flatSpots = false;
    {
        // The halves go as soon as they are welded: the refined mesh and its
        // smoothing reuse their memory instead of taking fresh pages.
        TMesh upper, lower;
        {
            // Both halves share the flat mesh's positions: their heights are found once.
            const FlatElevation lift = ElevationOf(fine, parts.coarseMesh2D, parts.axisLines);
            ApplyElevation(lift, fine, upper, float(thickness), true, parts.vertAxisType);
            ApplyElevation(lift, fine, lower, -float(thickness), false, parts.vertAxisType);
        }
        flatSpots = FillFlatSpots(upper, true);
        flatSpots = FillFlatSpots(lower, false) || flatSpots;

        progress.At(25);

        for (TMesh* half : {&upper, &lower})
            for (int v = 0; v < half->GetVNum(); ++v)
                if (half->GetV(v).IsOnBoundary())
                    half->GetV(v).BoundaryMark = 1;
        // Both halves come from the fine mesh: each rim vertex meets its twin.
        MergeTwinHalves(&result, &upper, &lower, RefinedRoom(upper));
    }

    // No normals yet: nothing reads them before the last ones are worked out.
    result.CreateMeshEdges();
    // Where each vertex lies on the flat mesh, before any smoothing: a thin
    // part that crosses itself is built again as heights over it.
    std::vector<Pnt3> flat;
    flat.reserve(size_t(result.GetVNum() + result.GetENum()));
    for (int v = 0; v < result.GetVNum(); ++v)
        flat.push_back(result.GetV(v).Pos());
    const float z0 = fine.GetVNum() > 0 ? float(fine.GetV(0).Pos().z) : 0.0f;
    result.AverageLenCalculation();
    // The smoothing divides each Laplacian step by the mean edge length taken in
    // pixels (model units at pixel length 1): a divisor in model units would
    // smooth a part drawn zoomed in harder than the same part drawn zoomed out.
    const double meanEdge = result.GetAverageELen() / double(parts.unitLen);

    const float up = 0.5f * float(thickness) * longest;
    const float down = -0.5f * float(thickness) * longest;

    progress.At(35);
    // ---- smoothing away from the seam, refinement, smoothing of everything ----
    cvector<int> inner;
    for (int v = 0; v < result.GetVNum(); ++v)
        if (std::fabs(result.GetV(v).Pos().z - double(z0)) > 0.2)
            inner.push_back(v);
    SmoothPasses(result, inner, 3, meanEdge);

    cvector<Pnt3> seam;
    for (int v = 0; v < result.GetVNum(); ++v) {
        TVert& vert = result.GetV(v);
        vert.IsOnBoundary() = std::fabs(vert.Pos().z) < 0.1;
        if (vert.IsOnBoundary())
            seam.push_back(vert.Pos());
    }
    AdjustMeshToBound(result, parts.boundCtrlPts, seam, parts.unitLen);
    for (int v = 0; v < result.GetVNum(); ++v)
        result.GetV(v).IsOnBoundary() = false;

    progress.At(45);
    // The seam stays on the outline through the second smoothing too: drawn in
    // with the rest, it retracts fastest at a sharp convex tip, its two sides
    // cross there, and the faces of the two halves fold through each other.
    const cvector<int> side = HalfSides(result);
    // The refinement appends one midpoint per edge, in edge order.
    for (int e = 0; e < result.GetENum(); ++e)
        flat.push_back((flat[size_t(result.GetE(e).GetIndex(0))] + flat[size_t(result.GetE(e).GetIndex(1))]) * 0.5);
    RefineAll(result);
    cvector<int> offSeam;
    for (int v = 0; v < result.GetVNum(); ++v)
        if (v >= int(side.size()) || side[v] != 0)
            offSeam.push_back(v);
    progress.At(60);
    SmoothPasses(result, offSeam, 8, meanEdge);
    progress.At(95);

    // ---- each half at least half of thickness × the longest coarse edge ----
    float top = -1000000.0f, bottom = 1000000.0f;
    for (int v = 0; v < result.GetVNum(); ++v) {
        const float z = float(result.GetV(v).Pos().z);
        top = z > top ? z : top;
        bottom = z < bottom ? z : bottom;
    }
    // A body whose halves rose less than an edge's length off the sketch plane
    // (a thin sliver), or a vertex off the seam left barely off it (a narrow
    // place the flat-spot test missed), can have the two halves pass through
    // each other after the smoothing: such a part is checked as a thin neck is.
    const double edge = meanEdge * double(parts.unitLen);
    bool thin = !(std::min(double(top), -double(bottom)) >= edge);
    for (int v = 0; v < result.GetVNum() && !thin; ++v) {
        const double z = std::fabs(result.GetV(v).Pos().z);
        thin = z > 0 && z < 0.05 * edge;
    }
    // The heights as smoothed, for the same part built as heights over the
    // flat mesh should this one pass through itself; not when the flat mesh
    // folds, where heights over it fold too.
    // A face turned against the faces around one of its corners (the smoothing
    // folded the surface over at a concave notch of the outline) can pass
    // through its neighbours: such a part is checked too.
    std::vector<double> heights;
    const bool checked = flatSpots || thin || FoldsAtACorner(result);
    if (checked && int(flat.size()) == result.GetVNum() && int(side.size()) == result.GetVNum() &&
        !FlatMeshFolds(result, flat, side))
        for (int v = 0; v < result.GetVNum(); ++v)
            heights.push_back(result.GetV(v).Pos().z - double(z0));

    float fu = top > 0.0f ? up / top : 1.0f;
    float fd = bottom < 0.0f ? down / bottom : 1.0f;
    if (!(fu >= 1.0f))
        fu = 1.0f;
    if (!(fd >= 1.0f))
        fd = 1.0f;
    auto finish = [&](TMesh& m) {
        for (int v = 0; v < m.GetVNum(); ++v) {
            double& z = m.GetV(v).Pos().z;
            z *= z > 0.02 ? double(fu) : double(fd);
        }
        // ---- back into the sketch plane ----
        // The turn moves positions only; the normals are worked out once, after it.
        RotateTMeshFromHoriToPlane(m, parts.planeNorm);
        m.ComputeNormals(true, true);
        for (int v = 0; v < m.GetVNum(); ++v)
            m.GetV(v).Pos() += translation;
    };
    RotatePlane(parts.boundCtrlPts, parts.planeNorm);
    finish(result);

    // Inner vertices left next to the sketch plane mean a part of the outline
    // too narrow to lift (a thin neck): there the two halves can meet, so the
    // part is checked for passing through itself, as a thin body is. Elsewhere
    // each half rises clear of the plane and the check, costlier than the
    // build, is skipped.
    bool usable = IsUsableMesh(result) && !(checked && CrossesItself(result));
    if (!usable && !heights.empty()) {
        // Each half as a height field over the flat mesh, the upper strictly
        // above the sketch plane and the lower strictly below it but for the
        // seam they share: over a flat mesh that folds nowhere neither half
        // can pass through itself or the other. The seam keeps the flat mesh's
        // rim rather than the fitted one, and the thinnest places are lifted
        // to a hundredth of an edge.
        TMesh field = result;
        const double least = 0.01 * edge;
        for (int v = 0; v < field.GetVNum(); ++v) {
            const double h = heights[size_t(v)];
            const double z = side[v] == 0 ? 0.0 : (side[v] > 0 ? std::max(h, least) : std::min(h, -least));
            field.GetV(v).Pos() = Pnt3(flat[size_t(v)].x, flat[size_t(v)].y, double(z0) + z);
        }
        finish(field);
        usable = IsUsableMesh(field) && !CrossesItself(field);
        if (usable)
            result = std::move(field);
    }
    if (!usable) {
        static_cast<gomb::TMeshBase&>(parts.mesh3D) = earlier;
        crossed = true;
        return false;
    }
    return true;
}

} // namespace

bool InflateOutline(InflationParts& parts, cvector<Pnt3>& outline, Pnt3 normal, Pnt3 translation, double thickness,
                    bool keep)
{
    bool crossed = false;
    if (Inflate(parts, outline, normal, translation, thickness, keep, crossed))
        return true;
    if (crossed)
        platform::Message(kMsgFailed);
    return false;
}

} // namespace shape
