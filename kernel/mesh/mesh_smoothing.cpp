// Smoothing that moves vertices only along their stored normals, and the rest
// length of the crossing spring across an edge.
#include <cmath>

#include "kernel/mesh/mesh_base.h"
#include "kernel/mesh/mesh_geometry_local.h"

namespace gomb {

// Positions change in place, so a vertex later in verts already sees its neighbours' new places
// from the same pass, and a duplicate entry moves twice per pass. The stored normals are read but
// not recomputed here, so the passes share one direction per vertex.
void TMeshBase::SmoothAlongNormals(int iterations, const cvector<int>& verts, double divisor)
{
    for (int pass = 0; pass < iterations; ++pass) {
        // Even passes move against the bump, odd passes back by a tenth of that:
        // the surface settles instead of shrinking pass after pass.
        const double sign = (pass % 2 == 0) ? 1.0 : -1.0;
        for (unsigned i = 0; i < verts.size(); ++i) {
            const int v = verts[i];
            if (!guard::Valid(v, m_verts.size()))
                continue;
            TVert& vert = m_verts[v];
            const int m = vert.GetAdjENum();
            if (m == 0)
                continue;
            Pnt3 umbrella(0, 0, 0);
            for (int k = 0; k < m; ++k) {
                const TEdge& edge = GetE(vert.AdjE()[k]);
                const int w = edge.OtherEnd(v);
                umbrella += GetV(w).Pos() - vert.Pos();
            }
            const Pnt3 n = vert.Norm();
            const double d = meshgeom::Dot(umbrella, n);
            // Dividing by m turns the summed offsets into their mean, and divisor takes a fraction
            // of that. With 4 neighbours, d = 2 and divisor 10 the step is 2 / 40 = 0.05 along n.
            const Pnt3 moved = vert.Pos() + n * (sign * d / (divisor * m));
            // A broken normal must not carry NaN into a position.
            if (std::isfinite(moved.x) && std::isfinite(moved.y) && std::isfinite(moved.z))
                vert.Pos() = moved;
        }
    }
}

void TMeshBase::SmoothMesh(int iterations)
{
    // The boundary flags are used as they stand; SetBoundaryFlag has to have filled them for the
    // rim to stay put.
    cvector<int> verts;
    for (int v = 0; v < GetVNum(); ++v)
        if (!m_verts[v].IsOnBoundary())
            verts.push_back(v);
    SmoothAlongNormals(iterations, verts, 10.0);
}

void TMeshBase::SurfaceSmoothing(int iterations)
{
    cvector<int> verts;
    for (int v = 0; v < GetVNum(); ++v)
        if (m_verts[v].BoundaryMark == 0)
            verts.push_back(v);
    SmoothAlongNormals(iterations, verts, 10.0);
}

void TMeshBase::SurfaceSmoothingWithConstraint(int iterations, const cvector<int>& fixed)
{
    // Only the listed vertices are held, so a boundary vertex missing from fixed does move.
    // Indices outside the mesh are ignored.
    cvector<bool> isFixed(static_cast<unsigned>(GetVNum()), false);
    for (unsigned i = 0; i < fixed.size(); ++i)
        if (guard::Valid(fixed[i], isFixed.size()))
            isFixed[fixed[i]] = true;
    cvector<int> verts;
    for (int v = 0; v < GetVNum(); ++v)
        if (!isFixed[v])
            verts.push_back(v);
    SmoothAlongNormals(iterations, verts, 8.0);
}

void TMeshBase::SurfaceSmoothing(int iterations, const cvector<int>& verts)
{
    SmoothAlongNormals(iterations, verts, 8.0);
}

// Unfolds the two faces flat around one end of the edge and measures between the far ends of their
// other edges there, by the law of cosines. Lengths 3 and 4 with angles adding up to 90 degrees
// give 5. On failure it returns -1 with ok false.
double TMeshBase::GetOrgLenInCrossingSpring(int e, bool& ok)
{
    if (!m_angleInited)
        AngleInit();
    ok = false;
    if (!guard::Valid(e, m_edges.size()))
        return -1.0;
    const TEdge& edge = m_edges[e];
    const int f0 = edge.GetFIdx(0);
    const int f1 = edge.GetFIdx(1);
    if (f0 == -1 || f1 == -1)
        return -1.0;
    const int d = edge.GetIndex(0);
    const int e0 = GetAnotherEdgeOnVert(f0, d, e);
    const int e1 = GetAnotherEdgeOnVert(f1, d, e);
    if (e0 == -1 || e1 == -1)
        return -1.0; // faces not built around this edge
    ok = true;
    const double g = GetE(e0).OriLen();
    const double h = GetE(e1).OriLen();
    const double alpha = GetOriAngle(f0, d);
    const double beta = GetOriAngle(f1, d);
    // Rounding can push sq just below zero, and the square root would then be NaN.
    const double sq = g * g + h * h - 2.0 * g * h * std::cos(alpha + beta);
    return std::sqrt(sq > 0.0 ? sq : 0.0);
}

} // namespace gomb
