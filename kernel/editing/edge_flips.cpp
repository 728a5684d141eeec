// Edge flips after a decimation: the diagonal of two faces that are not both
// acute is replaced by the other diagonal when that one is no longer.
#include <algorithm>
#include <cmath>

#include "kernel/mesh/mesh_base.h"

namespace gomb {

namespace {

constexpr int kFlipPasses = 2;

bool Joins(const TEdge& e, int a, int b) { return (e.p(0) == a && e.p(1) == b) || (e.p(0) == b && e.p(1) == a); }

// The vertex of face f that is neither a nor b, or -1.
int ThirdCorner(const TFace& f, int a, int b)
{
    for (int i = 0; i < 3; ++i)
        if (f.p(i) != a && f.p(i) != b)
            return f.p(i);
    return -1;
}

} // namespace

void TMeshBase::Swapping()
{
    const int nv = GetVNum();
    const int ne = GetENum();
    const int nf = GetFNum();
    auto validV = [&](int v) { return guard::Valid(v, static_cast<unsigned>(nv)); };
    auto validE = [&](int e) { return guard::Valid(e, static_cast<unsigned>(ne)); };
    auto validF = [&](int f) { return guard::Valid(f, static_cast<unsigned>(nf)); };
    auto farEnd = [&](int e, int v) { return m_edges[e].p(0) == v ? m_edges[e].p(1) : m_edges[e].p(0); };

    // Locked: an edge on the boundary, or one whose ends share more than two
    // neighbours (flipping it or its faces' edges would pinch the surface).
    cvector<char> locked(static_cast<unsigned>(ne), 0);
    cvector<char> neighbour(static_cast<unsigned>(nv), 0);
    for (int e = 0; e < ne; ++e) {
        const TEdge& edge = m_edges[e];
        if (edge.GetFIdx(0) == -1 || edge.GetFIdx(1) == -1 || !validV(edge.p(0)) || !validV(edge.p(1))) {
            locked[e] = 1;
            continue;
        }
        const cvector<int>& pa = m_verts[edge.p(0)].AdjE();
        for (unsigned i = 0; i < pa.size(); ++i)
            if (validE(pa[i]) && validV(farEnd(pa[i], edge.p(0))))
                neighbour[farEnd(pa[i], edge.p(0))] = 1;
        int shared = 0;
        const cvector<int>& qa = m_verts[edge.p(1)].AdjE();
        for (unsigned i = 0; i < qa.size(); ++i)
            if (validE(qa[i]) && validV(farEnd(qa[i], edge.p(1))) && neighbour[farEnd(qa[i], edge.p(1))])
                ++shared;
        for (unsigned i = 0; i < pa.size(); ++i)
            if (validE(pa[i]) && validV(farEnd(pa[i], edge.p(0))))
                neighbour[farEnd(pa[i], edge.p(0))] = 0;
        if (shared > 2)
            locked[e] = 1;
    }

    // The edge of face f joining a and b, or -1.
    auto faceEdge = [&](int f, int a, int b) {
        for (int i = 0; i < 3; ++i) {
            const int e = m_faces[f].GetEdgeRef(i);
            if (validE(e) && Joins(m_edges[e], a, b))
                return e;
        }
        return -1;
    };
    auto acute = [&](int f) {
        double sq[3];
        for (int i = 0; i < 3; ++i) {
            const double l = m_edges[m_faces[f].GetEdgeRef(i)].CurLen();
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
        const cvector<int>& adj = m_verts[a].AdjE();
        for (unsigned i = 0; i < adj.size(); ++i)
            if (validE(adj[i]) && Joins(m_edges[adj[i]], a, b))
                return true;
        return false;
    };
    // Edge references of face f in corner order, chosen among the given edges.
    auto relink = [&](int f, const int (&edges)[3]) {
        TFace& face = m_faces[f];
        for (int i = 0; i < 3; ++i)
            for (int e : edges)
                if (Joins(m_edges[e], face.p(i), face.p((i + 1) % 3)))
                    face.SetEdgeRef(i, e);
    };

    for (int pass = 0; pass < kFlipPasses; ++pass)
        for (int k = 0; k < ne; ++k) {
            TEdge& edge = m_edges[k];
            const int d = edge.GetFIdx(0);
            const int f = edge.GetFIdx(1);
            if (locked[k] || !validF(d) || !validF(f))
                continue;
            bool nextToLocked = false;
            for (int i = 0; i < 3; ++i) {
                const int de = m_faces[d].GetEdgeRef(i);
                const int fe = m_faces[f].GetEdgeRef(i);
                nextToLocked = nextToLocked || !validE(de) || !validE(fe) || locked[de] || locked[fe];
            }
            if (nextToLocked || (acute(d) && acute(f)))
                continue;
            const int p = edge.p(0);
            const int q = edge.p(1);
            const int s = ThirdCorner(m_faces[d], p, q);
            const int u = ThirdCorner(m_faces[f], p, q);
            // The other diagonal must be a new edge between two distinct vertices.
            if (!validV(s) || !validV(u) || s == u || joined(s, u))
                continue;
            const int ePS = faceEdge(d, p, s), eQS = faceEdge(d, q, s);
            const int ePU = faceEdge(f, p, u), eQU = faceEdge(f, q, u);
            if (ePS < 0 || eQS < 0 || ePU < 0 || eQU < 0)
                continue;
            const double len = edge.CurLen();
            double diagonal = 0.0;
            bool flip = true;
            for (int c : {q, p}) {
                const double v = m_edges[c == q ? eQS : ePS].CurLen();
                const double w = m_edges[c == q ? eQU : ePU].CurLen();
                const double vo = m_edges[c == q ? ePS : eQS].CurLen();
                const double wo = m_edges[c == q ? ePU : eQU].CurLen();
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
            if (!flip)
                continue;

            edge.SetIndex(s, u);
            edge.CurLen() = diagonal;
            TFace& fd = m_faces[d];
            TFace& ff = m_faces[f];
            for (int i = 0; i < 3; ++i) {
                if (fd.p(i) == q)
                    fd.p(i) = u;
                if (ff.p(i) == p)
                    ff.p(i) = s;
            }
            relink(d, {ePS, ePU, k});
            relink(f, {eQS, k, eQU});
            for (int i = 0; i < 2; ++i) {
                if (m_edges[ePU].GetFIdx(i) == f)
                    m_edges[ePU].GetFIdx(i) = d;
                if (m_edges[eQS].GetFIdx(i) == d)
                    m_edges[eQS].GetFIdx(i) = f;
            }
            m_verts[p].DelAdjE(k);
            m_verts[p].DelAdjF(f);
            m_verts[q].DelAdjE(k);
            m_verts[q].DelAdjF(d);
            m_verts[s].AddAdjE(k);
            m_verts[s].AddAdjF(f);
            m_verts[u].AddAdjE(k);
            m_verts[u].AddAdjF(d);
        }
}

} // namespace gomb
