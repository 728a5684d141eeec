#pragma once
// The edge flips of TMeshBase::Swapping (see mesh_base.h), written once over
// any records that give the links of a triangle mesh, so that the decimation
// runs the very same flips on its working records before it writes the result.
//
// Records must provide, for indices of the ranges Verts(), Edges() and Faces():
// - VertOk(v), EdgeOk(e), FaceOk(f): the index names a record that is there;
// - End(e, i) and Face(e, i) (int&, i = 0, 1) and Len(e) (double&) of an edge;
// - Corner(f, i) (int&, i = 0..2), EdgeRef(f, i) and SetEdgeRef(f, i, e) of a face;
// - the vertex lists: AdjECount(v), AdjE(v, i), AddAdjE(v, e), DelAdjE(v, e),
//   AddAdjF(v, f), DelAdjF(v, f) (Del removes the first occurrence, Add appends);
// - MayFlip(d, f, p, q, s, u): whether edge p q of faces d and f may become s u
//   once every other test allows it; a true answer is followed by the flip,
//   after which Flipped(d, f) is called.
// Edges are visited in index order, skipping those that are not there.
#include <algorithm>
#include <cmath>
#include <vector>

namespace gomb {
namespace editing {

template <typename Records>
void FlipEdges(Records& m)
{
    constexpr int kPasses = 2;
    const int nv = m.Verts();
    const int ne = m.Edges();
    auto joins = [&m](int e, int a, int b) {
        return (m.End(e, 0) == a && m.End(e, 1) == b) || (m.End(e, 0) == b && m.End(e, 1) == a);
    };
    auto farEnd = [&m](int e, int v) { return m.End(e, 0) == v ? m.End(e, 1) : m.End(e, 0); };
    auto thirdCorner = [&m](int f, int a, int b) {
        for (int i = 0; i < 3; ++i)
            if (m.Corner(f, i) != a && m.Corner(f, i) != b)
                return m.Corner(f, i);
        return -1;
    };

    // The far end of every entry of every vertex's edge list (-1 where the edge
    // or its far end is not there), read once instead of once per edge below.
    std::vector<int> firstFar(static_cast<size_t>(nv) + 1, 0);
    std::vector<int> far;
    for (int v = 0; v < nv; ++v) {
        firstFar[v] = static_cast<int>(far.size());
        if (!m.VertOk(v))
            continue;
        for (unsigned i = 0; i < m.AdjECount(v); ++i) {
            const int a = m.AdjE(v, i);
            const int w = m.EdgeOk(a) ? farEnd(a, v) : -1;
            far.push_back(m.VertOk(w) ? w : -1);
        }
    }
    firstFar[nv] = static_cast<int>(far.size());

    // Locked: an edge on the boundary, or one whose ends share more than two
    // neighbours (flipping it or its faces' edges would pinch the surface).
    std::vector<char> locked(static_cast<size_t>(ne), 0);
    std::vector<char> neighbour(static_cast<size_t>(nv), 0);
    for (int e = 0; e < ne; ++e) {
        if (!m.EdgeOk(e))
            continue;
        const int p = m.End(e, 0), q = m.End(e, 1);
        if (m.Face(e, 0) == -1 || m.Face(e, 1) == -1 || !m.VertOk(p) || !m.VertOk(q)) {
            locked[e] = 1;
            continue;
        }
        for (int i = firstFar[p]; i < firstFar[p + 1]; ++i)
            if (far[i] >= 0)
                neighbour[far[i]] = 1;
        int shared = 0;
        for (int i = firstFar[q]; i < firstFar[q + 1]; ++i)
            if (far[i] >= 0 && neighbour[far[i]])
                ++shared;
        for (int i = firstFar[p]; i < firstFar[p + 1]; ++i)
            if (far[i] >= 0)
                neighbour[far[i]] = 0;
        if (shared > 2)
            locked[e] = 1;
    }

    // The edge of face f joining a and b, or -1.
    auto faceEdge = [&](int f, int a, int b) {
        for (int i = 0; i < 3; ++i) {
            const int e = m.EdgeRef(f, i);
            if (m.EdgeOk(e) && joins(e, a, b))
                return e;
        }
        return -1;
    };
    auto acute = [&m](int f) {
        double sq[3];
        for (int i = 0; i < 3; ++i) {
            const double l = m.Len(m.EdgeRef(f, i));
            sq[i] = l * l;
        }
        return sq[0] < sq[1] + sq[2] && sq[1] < sq[0] + sq[2] && sq[2] < sq[0] + sq[1];
    };
    // The angle between sides a and b of a triangle whose third side is c.
    auto corner = [](double a, double b, double c) {
        const double cosine = (a * a + b * b - c * c) / (2.0 * a * b);
        return std::acos(std::max(-1.0, std::min(1.0, cosine)));
    };
    auto joined = [&](int a, int b) {
        for (unsigned i = 0; i < m.AdjECount(a); ++i)
            if (m.EdgeOk(m.AdjE(a, i)) && joins(m.AdjE(a, i), a, b))
                return true;
        return false;
    };
    // Edge references of face f in corner order, chosen among the given edges.
    auto relink = [&](int f, const int (&edges)[3]) {
        for (int i = 0; i < 3; ++i)
            for (int e : edges)
                if (joins(e, m.Corner(f, i), m.Corner(f, (i + 1) % 3)))
                    m.SetEdgeRef(f, i, e);
    };

    for (int pass = 0; pass < kPasses; ++pass)
        for (int k = 0; k < ne; ++k) {
            if (!m.EdgeOk(k) || locked[k])
                continue;
            const int d = m.Face(k, 0);
            const int f = m.Face(k, 1);
            if (!m.FaceOk(d) || !m.FaceOk(f))
                continue;
            bool nextToLocked = false;
            for (int i = 0; i < 3; ++i) {
                const int de = m.EdgeRef(d, i);
                const int fe = m.EdgeRef(f, i);
                nextToLocked = nextToLocked || !m.EdgeOk(de) || !m.EdgeOk(fe) || locked[de] || locked[fe];
            }
            if (nextToLocked || (acute(d) && acute(f)))
                continue;
            const int p = m.End(k, 0);
            const int q = m.End(k, 1);
            const int s = thirdCorner(d, p, q);
            const int u = thirdCorner(f, p, q);
            if (!m.VertOk(s) || !m.VertOk(u) || s == u)
                continue;
            const int ePS = faceEdge(d, p, s), eQS = faceEdge(d, q, s);
            const int ePU = faceEdge(f, p, u), eQU = faceEdge(f, q, u);
            if (ePS < 0 || eQS < 0 || ePU < 0 || eQU < 0)
                continue;
            const double len = m.Len(k);
            double diagonal = 0.0;
            bool flip = true;
            for (int c : {q, p}) {
                const double v = m.Len(c == q ? eQS : ePS);
                const double w = m.Len(c == q ? eQU : ePU);
                const double vo = m.Len(c == q ? ePS : eQS);
                const double wo = m.Len(c == q ? ePU : eQU);
                if (len <= 0.0 || v <= 0.0 || w <= 0.0) {
                    flip = false;
                    break;
                }
                const double alpha = corner(len, v, vo);
                const double beta = corner(len, w, wo);
                if (alpha >= M_PI / 2 || beta >= M_PI / 2) {
                    flip = false;
                    break;
                }
                diagonal = std::sqrt(std::max(0.0, v * v + w * w - 2.0 * v * w * std::cos(alpha + beta)));
                if (diagonal > len) {
                    flip = false;
                    break;
                }
            }
            // The other diagonal must be a new edge (looked up last: it walks a
            // vertex's edge list, the tests above only read lengths).
            if (!flip || joined(s, u) || !m.MayFlip(d, f, p, q, s, u))
                continue;

            m.End(k, 0) = s;
            m.End(k, 1) = u;
            m.Len(k) = diagonal;
            for (int i = 0; i < 3; ++i) {
                if (m.Corner(d, i) == q)
                    m.Corner(d, i) = u;
                if (m.Corner(f, i) == p)
                    m.Corner(f, i) = s;
            }
            relink(d, {ePS, ePU, k});
            relink(f, {eQS, k, eQU});
            for (int i = 0; i < 2; ++i) {
                if (m.Face(ePU, i) == f)
                    m.Face(ePU, i) = d;
                if (m.Face(eQS, i) == d)
                    m.Face(eQS, i) = f;
            }
            m.DelAdjE(p, k);
            m.DelAdjF(p, f);
            m.DelAdjE(q, k);
            m.DelAdjF(q, d);
            m.AddAdjE(s, k);
            m.AddAdjF(s, f);
            m.AddAdjE(u, k);
            m.AddAdjF(u, d);
            m.Flipped(d, f);
        }
}

} // namespace editing
} // namespace gomb
