// Smoothing of chosen vertices: the band of a surface curve, plain Laplacian
// passes, normal filtering, HC-Laplacian passes and the smoothing brush.
//
// Every pass writes each new position at once, so later vertices of the same
// pass see it. A vertex without edges has no neighbours and is left alone.
#include <cmath>
#include <vector>

#include "kernel/curves/c3dline.h"
#include "kernel/curves/c3dspline.h"
#include "kernel/editing/clear_moves.h"
#include "kernel/editing/flatten_dab.h"
#include "kernel/editing/neighbour_mean.h"
#include "kernel/mesh/mesh_base.h"
#include "platform/progress.h"

namespace gomb {

using editing::CapStep;
using editing::NeighbourMean;

namespace {

// The step cap of the list smoothers: 0.025 of the given edge length, or of the
// mesh's mean edge length, refreshed, when the given one is below 0.01.
double StepCap(TMeshBase& mesh, double edgeLen)
{
    if (!(edgeLen >= 0.01)) {
        mesh.AverageLenCalculation();
        edgeLen = mesh.GetAverageELen();
    }
    return 0.025 * edgeLen;
}

bool ListUsable(const TMeshBase& mesh, const cvector<int>& verts)
{
    return verts.size() > 0 && verts.size() <= static_cast<unsigned>(mesh.GetVNum());
}

} // namespace

bool TMeshBase::SmoothenMesh(C3DSpline spline)
{
    return SmoothenMeshByLines(spline.lines);
}

bool TMeshBase::SmoothenMeshByLines(const cvector<C3DLine>& lines)
{
    // The region found (as long as a few passes), then up to 50 passes over it.
    constexpr int kPasses = 50;
    constexpr int kRegion = 10;
    const platform::ProgressWithin progress(kRegion + kPasses);
    cvector<int> flags;
    GetLineRegion(lines, flags);
    platform::ProgressUnits(kRegion);
    const double cap = 0.025 * GetAverageELen();
    const int nv = GetVNum();
    std::vector<char> region(static_cast<size_t>(nv), 0);
    for (int j = 0; j < nv; ++j)
        region[j] = flags[j] == 1;
    // Passes that would make the region pass through the rest (a sliver's
    // corner a hair from its neighbour overshoots it) are not taken.
    const int kept = editing::PassesKeepingClear(*this, region, kPasses, [&] {
        for (int j = 0; j < nv; ++j) {
            if (!region[j])
                continue;
            Pnt3 mean;
            if (!NeighbourMean(*this, j, mean))
                continue;
            Pnt3 d = CapStep((mean - m_verts[j].Pos()) * (1.0 / 20.0), cap);
            // A vertex at the rim of the region moves less.
            const cvector<int>& adj = m_verts[j].AdjE();
            for (unsigned k = 0; k < adj.size(); ++k) {
                const TEdge& e = m_edges[adj[k]];
                const int w = e.p(0) != j ? e.p(0) : e.p(1);
                if (flags[w] != 1) {
                    d *= 0.25;
                    break;
                }
            }
            m_verts[j].Pos() += d;
        }
        platform::ProgressUnits();
    });
    ComputeNormals(false, true);
    return kept > 0;
}

void TMeshBase::SmoothenMeshNew(const cvector<int>& verts, int iterations, double divisor, double edgeLen)
{
    if (!ListUsable(*this, verts))
        return;
    const double cap = StepCap(*this, edgeLen);
    // A zero divisor would make the step infinite; the capped full step is its limit.
    const double scale = divisor != 0.0 ? 1.0 / divisor : 1.0;
    for (int round = 0; round < iterations; ++round) {
        for (unsigned i = 0; i < verts.size(); ++i) {
            const int u = verts[i];
            Pnt3 mean;
            if (!NeighbourMean(*this, u, mean))
                continue;
            m_verts[u].Pos() += CapStep((mean - m_verts[u].Pos()) * scale, cap);
        }
        platform::ProgressUnits(double(verts.size()));
    }
    ComputeNormals(false, true);
}

void TMeshBase::SmoothenMeshByEvenFilter(const cvector<int>& verts, int iterations, double weight, double edgeLen)
{
    if (!ListUsable(*this, verts))
        return;
    const double cap = StepCap(*this, edgeLen);
    const int nf = GetFNum();
    const int nv = GetVNum();
    cvector<double> area(static_cast<unsigned>(nf));
    cvector<Pnt3> centre(static_cast<unsigned>(nf));
    cvector<Pnt3> filtered(static_cast<unsigned>(nf));
    // Each face's normal times its area, kept beside the areas so that the
    // filter below reads two small arrays rather than the face records.
    cvector<Pnt3> weighted(static_cast<unsigned>(nf));
    // The same two summed over the faces around each vertex: a face's filter
    // window is its edge neighbours and the faces around its three corners, so
    // it adds three vertex sums instead of walking three fans.
    cvector<Pnt3> fanWeighted(static_cast<unsigned>(nv));
    cvector<double> fanArea(static_cast<unsigned>(nv));
    auto validFace = [nf](int g) { return g >= 0 && g < nf; };

    for (int round = 0; round < iterations; ++round) {
        for (int f = 0; f < nf; ++f) {
            area[f] = Get3DFaceArea(f);
            const TFace& face = m_faces[f];
            centre[f] = (GetV(face.p(0)).Pos() + GetV(face.p(1)).Pos() + GetV(face.p(2)).Pos()) * (1.0 / 3.0);
            weighted[f] = face.Norm() * area[f];
        }
        for (int v = 0; v < nv; ++v) {
            const cvector<int>& around = m_verts[v].AdjF();
            Pnt3 s(0, 0, 0);
            double w = 0.0;
            for (unsigned k = 0; k < around.size(); ++k) {
                const int g = around[k];
                if (!validFace(g))
                    continue;
                s += weighted[g];
                w += area[g];
            }
            fanWeighted[v] = s;
            fanArea[v] = w;
        }
        // Each face's normal filtered over its window, weighted by area.
        for (int f = 0; f < nf; ++f) {
            const TFace& face = m_faces[f];
            Pnt3 s(0, 0, 0);
            double w = 0.0;
            for (int i = 0; i < 3; ++i) {
                const int g = face.GetAdjacent(i);
                if (!validFace(g))
                    continue;
                s += weighted[g];
                w += area[g];
            }
            for (int i = 0; i < 3; ++i) {
                const int v = face.GetIndex(i);
                if (v < 0 || v >= nv)
                    continue;
                s += fanWeighted[v];
                w += fanArea[v];
            }
            filtered[f] = w > 0.0 ? (s * (1.0 / w)).Normalize() : Pnt3(0, 0, 0);
        }
        // Each vertex moves towards the planes through its faces' centres.
        for (unsigned i = 0; i < verts.size(); ++i) {
            const int u = verts[i];
            if (u < 0 || u >= nv)
                continue;
            const Pnt3 p = m_verts[u].Pos();
            const cvector<int>& around = m_verts[u].AdjF();
            Pnt3 sum(0, 0, 0);
            double total = 0.0;
            for (unsigned k = 0; k < around.size(); ++k) {
                const int g = around[k];
                if (!validFace(g))
                    continue;
                const Pnt3& n = filtered[g];
                const Pnt3 c = centre[g] - p;
                sum += n * (area[g] * (n.x * c.x + n.y * c.y + n.z * c.z));
                total += area[g];
            }
            if (!(total > 0.0))
                continue;
            m_verts[u].Pos() += CapStep(sum * (weight / total), cap);
        }
        ComputeNormals(false, true);
        platform::ProgressUnits(double(verts.size()));
    }
}

void TMeshBase::SmoothenMeshByLaplacian_HC(const cvector<int>& verts, int iterations, double edgeLen)
{
    if (!ListUsable(*this, verts))
        return;
    const double cap = StepCap(*this, edgeLen);
    const int nv = GetVNum();
    cvector<Pnt3> o(static_cast<unsigned>(nv));
    cvector<Pnt3> b(static_cast<unsigned>(nv));
    cvector<Pnt3> q(static_cast<unsigned>(nv));
    for (int v = 0; v < nv; ++v) {
        o[v] = m_verts[v].Pos();
        b[v] = Pnt3(0, 0, 0);
        q[v] = o[v];
    }
    cvector<char> movable(static_cast<unsigned>(nv), 0);
    for (unsigned i = 0; i < verts.size(); ++i) {
        const int u = verts[i];
        Pnt3 mean;
        if (u >= 0 && u < nv && NeighbourMean(*this, u, mean))
            movable[u] = 1;
    }

    for (int round = 0; round < iterations; ++round) {
        for (unsigned i = 0; i < verts.size(); ++i) {
            const int u = verts[i];
            if (u < 0 || u >= nv || !movable[u])
                continue;
            NeighbourMean(*this, u, q[u]);
            b[u] = q[u] - (o[u] * 0.2 + m_verts[u].Pos() * 0.8);
        }
        for (unsigned i = 0; i < verts.size(); ++i) {
            const int u = verts[i];
            if (u < 0 || u >= nv || !movable[u])
                continue;
            const cvector<int>& adj = m_verts[u].AdjE();
            Pnt3 bSum(0, 0, 0);
            for (unsigned k = 0; k < adj.size(); ++k) {
                const TEdge& e = m_edges[adj[k]];
                bSum += b[e.p(0) != u ? e.p(0) : e.p(1)];
            }
            const Pnt3 t = q[u] - (bSum * (0.6 / adj.size()) + b[u] * 0.4);
            q[u] = t;
            m_verts[u].Pos() += CapStep((t - m_verts[u].Pos()) * 0.25, cap);
        }
    }
    ComputeNormals(true, true);
}

void TMeshBase::MakeLocalSmooth(int face, Pnt3 centre, double radius)
{
    editing::FlattenDab(*this, face, centre, radius);
}

} // namespace gomb
