#pragma once
// The collapses of the decimation (decimation.cpp): the shortest eligible edge
// collapsed again and again on the working records, each change judged (faces
// turned or made too sharp, links, the surface kept clear of itself) before it
// is made. Only the decimation's own files include it.
#include <algorithm>
#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "foundation/scratch_arena.h"
#include "kernel/editing/decimation_choice.h"
#include "kernel/editing/decimation_crossing.h"
#include "kernel/editing/decimation_queue.h"
#include "kernel/editing/decimation_work.h"
#include "kernel/geometry/angles_distances.h"
#include "platform/progress.h"

namespace gomb {
namespace editing {
namespace decimwork {

// A face may not turn by more than 90 degrees: |n - m|^2 > 2.
constexpr double kMaxNormalChange = 2.0;
// |cos| of a face corner above this: sharper than about 9.9 or flatter than 170 degrees.
constexpr double kMaxCornerCos = 0.985;
// A boundary vertex goes only where the boundary is this straight.
constexpr double kStraightness = 0.1;
// Where a vertex index outside the mesh is taken to lie.
const Pnt3 kOrigin(0, 0, 0);

// c ? a : b, worked out without a branch, for choices that are as good as
// random and would mostly be guessed wrong.
inline int Select(bool c, int a, int b)
{
    const unsigned ua = static_cast<unsigned>(a), ub = static_cast<unsigned>(b);
    return static_cast<int>(ub ^ ((ua ^ ub) & (0u - static_cast<unsigned>(c))));
}

// a.Normalize() and b.Normalize(), the pair worked out together: each square
// root and quotient is rounded exactly as the scalar one, in half the
// instructions.
inline void NormalizePair(const Pnt3& a, const Pnt3& b, Pnt3& ua, Pnt3& ub)
{
#if defined(__SSE2__)
    const __m128d x = _mm_set_pd(b.x, a.x);
    const __m128d y = _mm_set_pd(b.y, a.y);
    const __m128d z = _mm_set_pd(b.z, a.z);
    const __m128d m = _mm_sqrt_pd(_mm_add_pd(_mm_add_pd(_mm_mul_pd(x, x), _mm_mul_pd(y, y)), _mm_mul_pd(z, z)));
    // A zero length gives the zero vector, as Normalize does.
    const __m128d keep = _mm_cmpneq_pd(m, _mm_setzero_pd());
    const __m128d ux = _mm_and_pd(_mm_div_pd(x, m), keep);
    const __m128d uy = _mm_and_pd(_mm_div_pd(y, m), keep);
    const __m128d uz = _mm_and_pd(_mm_div_pd(z, m), keep);
    _mm_storel_pd(&ua.x, ux);
    _mm_storel_pd(&ua.y, uy);
    _mm_storel_pd(&ua.z, uz);
    _mm_storeh_pd(&ub.x, ux);
    _mm_storeh_pd(&ub.y, uy);
    _mm_storeh_pd(&ub.z, uz);
#else
    ua = a.Normalize();
    ub = b.Normalize();
#endif
}

class Collapser {
public:
    Collapser(Work& work, bool collapseBoundary, EdgeChoice choice, CrossingCheck& crossing, ScratchArena& arena)
        : m_w(work)
        , m_collapseBoundary(collapseBoundary)
        , m_choice(choice)
        , m_queue(choice == EdgeChoice::Queue ? static_cast<size_t>(work.ne) : 0, arena)
        , m_crossing(crossing)
    {
        if (m_choice == EdgeChoice::Queue)
            for (int e = 0; e < m_w.ne; ++e)
                Push(e);
    }

    // Collapses until `left` reaches target or no edge is eligible; returns the
    // number of vertices left.
    int Run(int left, int target)
    {
        while (left > target) {
            const int e = m_choice == EdgeChoice::Queue ? NextFromQueue() : NextByScan();
            if (e < 0)
                break;
            // While this collapse is worked out, the memory of the likely next
            // one is fetched, a step at a time as each step's indices arrive.
            m_next = m_choice == EdgeChoice::Queue ? m_queue.Peek() : -1;
            if (m_next >= 0)
                PrefetchLine(&E(m_next));
            const int previous = m_last;
            m_last = e;
            // The edge examined before is no longer excluded.
            if (previous >= 0 && m_w.edges[previous].state != kRemoved)
                Push(previous);
            if (TryCollapse(e)) {
                --left;
                platform::ProgressUnits();
            }
        }
        return left;
    }

private:
    bool ValidVert(int v) const { return m_w.ValidVert(v); }
    bool ValidFace(int f) const { return guard::Valid(f, static_cast<unsigned>(m_w.nf)); }
    bool OnBoundary(int v) const { return m_w.verts[v].boundary != 0; }
    char& Mark(int v) { return m_w.verts[v].mark; }
    const Pnt3& Pos(int v) const { return m_w.verts[v].pos; }
    Edge& E(int e) { return m_w.edges[e]; }
    const Edge& E(int e) const { return m_w.edges[e]; }
    // The end of e that is not v (the first end when neither is).
    int FarEnd(int e, int v) const
    {
        const Edge& edge = E(e);
        return Select(edge.v[0] == v, edge.v[1], edge.v[0]);
    }

    bool Eligible(int e) const
    {
        const Edge& edge = E(e);
        if (edge.state == kRemoved || e == m_last)
            return false;
        if (edge.state != kRefused)
            return true;
        // A refused edge is tried again once a collapse has changed an end.
        for (int i = 0; i < 2; ++i) {
            const int v = edge.v[i];
            if (ValidVert(v) && m_w.verts[v].mark != kUntouched)
                return true;
        }
        return false;
    }

    void Push(int e)
    {
        if (m_choice == EdgeChoice::Queue)
            m_queue.Push(E(e).len, e);
    }
    void Withdraw(int e)
    {
        if (m_choice == EdgeChoice::Queue)
            m_queue.Withdraw(e);
    }

    // Every edge whose length changes or that may become eligible again is
    // queued anew, and a removed edge is withdrawn, so the first queued edge
    // that is eligible is the edge the plain scan would choose.
    int NextFromQueue()
    {
        for (int e = m_queue.Pop(); e >= 0; e = m_queue.Pop())
            if (Eligible(e))
                return e;
        return -1;
    }

    int NextByScan() const
    {
        int best = -1;
        for (int e = 0; e < m_w.ne; ++e)
            if (Eligible(e) && (best < 0 || E(e).len < E(best).len))
                best = e;
        return best;
    }

    // A vertex whose mark becomes non-zero makes its refused edges eligible
    // again: they get fresh entries. A live edge needs none, its entry is still
    // queued (an entry leaves the queue only when its edge is chosen, replaced,
    // removed, refused or the edge examined last, which Run queues again). Only
    // the list of a vertex that may have a refused edge is looked through.
    void SetChanged(int v, char mark)
    {
        const bool wasUntouched = Mark(v) == kUntouched;
        Mark(v) = mark;
        if (wasUntouched && m_w.verts[v].mayHaveRefused)
            for (unsigned k = 0; k < m_w.adjE.Size(v); ++k)
                if (E(m_w.adjE.At(v, k)).state == kRefused)
                    Push(m_w.adjE.At(v, k));
    }

    bool TryCollapse(int e)
    {
        const Edge& edge = E(e);
        const int p0 = edge.v[0];
        const int p1 = edge.v[1];
        if (!ValidVert(p0) || !ValidVert(p1) || p0 == p1) {
            Refuse(e);
            return false;
        }
        PrefetchAround(p0);
        PrefetchAround(p1);
        int g = -1, k = -1;
        for (int attempt = 0; attempt < 2 && g < 0; ++attempt) {
            const int cg = attempt == 0 ? p0 : p1;
            const int ck = attempt == 0 ? p1 : p0;
            const bool bg = OnBoundary(cg);
            const bool bk = OnBoundary(ck);
            if (!m_collapseBoundary && bg && bk)
                continue;
            if (bg != bk) {
                // Only the interior end may go.
                if (bg)
                    continue;
            } else if (m_w.adjE.Size(cg) <= 2) {
                continue;
            }
            if (m_collapseBoundary && edge.boundary && !BoundaryStraightAt(cg, ck, e)) {
                Refuse(e);
                return false;
            }
            const Pnt3 x = bk ? Pos(ck) : (Pos(cg) + Pos(ck)) * 0.5;
            if (FacesStaySound(e, cg, ck, x) && !m_crossing.CollapseCrosses(e, cg, ck, x)) {
                g = cg;
                k = ck;
            }
        }
        PrefetchEnds(m_next);
        if (g < 0 || !LinkAllows(g, k)) {
            Refuse(e);
            return false;
        }
        Collapse(e, g, k);
        PrefetchLists(m_next);
        return true;
    }

    // G lies close enough to the line from its other boundary neighbour W to K.
    // A boundary vertex with no second boundary edge has no such line: it stays.
    bool BoundaryStraightAt(int g, int k, int e) const
    {
        for (unsigned i = 0; i < m_w.adjE.Size(g); ++i) {
            const int a = m_w.adjE.At(g, i);
            if (a == e || !E(a).boundary)
                continue;
            const int w = FarEnd(a, g);
            if (!ValidVert(w))
                return false;
            return GetDistOfPntToLn(Pos(g), Pos(w), Pos(k)) <= kStraightness * (Pos(w) - Pos(k)).Magnitude();
        }
        return false;
    }

    // The steps of fetching the memory of edge e's collapse ahead: its ends'
    // records and its faces, then its ends' lists.
    void PrefetchEnds(int e) const
    {
        if (e < 0)
            return;
        const Edge& edge = E(e);
        for (int i = 0; i < 2; ++i) {
            if (ValidVert(edge.v[i]))
                PrefetchLine(&m_w.verts[edge.v[i]]);
            if (ValidFace(edge.f[i]))
                PrefetchLine(&m_w.faces[edge.f[i]]);
        }
    }
    // The edges and faces of v, all asked for at once rather than each when
    // the checks come to it.
    void PrefetchAround(int v) const
    {
        for (unsigned i = 0; i < m_w.adjE.Size(v); ++i)
            PrefetchLine(&E(m_w.adjE.At(v, i)));
        for (unsigned i = 0; i < m_w.adjF.Size(v); ++i) {
            const int f = m_w.adjF.At(v, i);
            if (ValidFace(f))
                PrefetchLine(&m_w.faces[f]);
        }
    }
    void PrefetchLists(int e) const
    {
        if (e < 0)
            return;
        const Edge& edge = E(e);
        for (int i = 0; i < 2; ++i)
            if (ValidVert(edge.v[i])) {
                m_w.pool.Prefetch(m_w.verts[edge.v[i]].edges);
                m_w.pool.Prefetch(m_w.verts[edge.v[i]].faces);
            }
    }

    bool FacesStaySound(int e, int g, int k, const Pnt3& x)
    {
        if (!FacesOfStaySound(e, g, x))
            return false;
        return !m_collapseBoundary || FacesOfStaySound(e, k, x);
    }

    // The faces of v other than those of edge e, with v moved to x, neither turn
    // over nor get a corner too sharp or too flat.
    bool FacesOfStaySound(int e, int v, const Pnt3& x)
    {
        for (unsigned i = 0; i < m_w.adjF.Size(v); ++i) {
            const int f = m_w.adjF.At(v, i);
            if (!ValidFace(f))
                continue;
            const Face& face = m_w.faces[f];
            if ((face.e[0] == e) | (face.e[1] == e) | (face.e[2] == e))
                continue;
            // Corners picked by address, without a branch on which one is v.
            Pnt3 c[3];
            for (int a = 0; a < 3; ++a) {
                const int w = face.v[a];
                const Pnt3* at = ValidVert(w) ? &m_w.verts[w].pos : &kOrigin;
                c[a] = *(w == v ? &x : at);
            }
            const Pnt3 s1 = c[1] - c[0], s2 = c[2] - c[1], s3 = c[0] - c[2];
            Pnt3 n, e1, e2, e3;
            NormalizePair(s1.Cross(s2), s1, n, e1);
            NormalizePair(s2, s3, e2, e3);
            if ((n - face.norm).SquareMagnitude() > kMaxNormalChange)
                return false;
            if (std::fabs(e1.dotmultiple(e2)) > kMaxCornerCos || std::fabs(e3.dotmultiple(e2)) > kMaxCornerCos ||
                std::fabs(e3.dotmultiple(e1)) > kMaxCornerCos)
                return false;
        }
        return true;
    }

    // G and K may share no more neighbours than the two faces of their edge give
    // (one on the boundary): more would pinch the surface. Nor may a shared
    // neighbour be left with fewer than three edges.
    bool LinkAllows(int g, int k)
    {
        for (unsigned i = 0; i < m_w.adjE.Size(g); ++i) {
            const int w = FarEnd(m_w.adjE.At(g, i), g);
            if (ValidVert(w))
                m_w.verts[w].neighbour = 1;
        }
        int shared = 0;
        bool thin = false;
        for (unsigned i = 0; i < m_w.adjE.Size(k); ++i) {
            const int w = FarEnd(m_w.adjE.At(k, i), k);
            if (ValidVert(w) && m_w.verts[w].neighbour) {
                ++shared;
                // A shared neighbour inside the surface with three edges would
                // be left with two, its two faces lying on each other (the
                // last collapse of a tetrahedron).
                thin = thin || (!OnBoundary(w) && m_w.adjE.Size(w) <= 3);
            }
        }
        for (unsigned i = 0; i < m_w.adjE.Size(g); ++i) {
            const int w = FarEnd(m_w.adjE.At(g, i), g);
            if (ValidVert(w))
                m_w.verts[w].neighbour = 0;
        }
        return !(thin || shared > 2 || (OnBoundary(g) && OnBoundary(k) && shared > 1));
    }

    void Refuse(int e)
    {
        Edge& edge = E(e);
        edge.state = kRefused;
        for (int i = 0; i < 2; ++i)
            if (ValidVert(edge.v[i])) {
                Mark(edge.v[i]) = kUntouched;
                m_w.verts[edge.v[i]].mayHaveRefused = 1;
            }
    }

    // The edge of face f that joins a and b, or -1.
    int FaceEdge(int f, int a, int b) const
    {
        const Face& face = m_w.faces[f];
        for (int i = 0; i < 3; ++i) {
            const int fe = face.e[i];
            if (fe < 0)
                continue;
            const Edge& edge = E(fe);
            if ((edge.v[0] == a && edge.v[1] == b) || (edge.v[0] == b && edge.v[1] == a))
                return fe;
        }
        return -1;
    }

    void Collapse(int e, int g, int k)
    {
        Edge& edge = E(e);
        Mark(g) = kGone;
        SetChanged(k, kChanged);
        edge.state = kRemoved;
        if (!OnBoundary(k))
            m_w.verts[k].pos = (Pos(g) + Pos(k)) * 0.5;

        m_w.adjE.RemoveFirst(k, e);
        int faces[2] = {edge.f[0], edge.f[1]};
        for (int s = 0; s < 2; ++s) {
            if (!ValidFace(faces[s])) {
                faces[s] = -1;
                continue;
            }
            m_w.adjF.RemoveFirst(k, faces[s]);
            m_w.faces[faces[s]].removed = true;
        }
        // Each face of the edge goes; its edge from G to the third vertex S goes
        // with it, and its edge from K to S takes over that edge's other face.
        for (int s = 0; s < 2; ++s) {
            const int f = faces[s];
            if (f < 0)
                continue;
            const Face& face = m_w.faces[f];
            int third = -1;
            for (int a = 0; a < 3; ++a)
                if (face.v[a] != g && face.v[a] != k)
                    third = face.v[a];
            if (!ValidVert(third))
                continue;
            const int eg = FaceEdge(f, g, third);
            const int ek = FaceEdge(f, k, third);
            if (eg < 0 || ek < 0)
                continue;
            Edge& edgeG = E(eg);
            const int h = edgeG.f[0] == f ? edgeG.f[1] : edgeG.f[0];
            Edge& edgeK = E(ek);
            for (int i = 0; i < 2; ++i)
                if (edgeK.f[i] == f) {
                    edgeK.f[i] = h;
                    break;
                }
            edgeG.state = kRemoved;
            Withdraw(eg);
            edgeG.f[0] = -1;
            edgeG.f[1] = -1;
            m_w.adjE.RemoveFirst(third, eg);
            m_w.adjF.RemoveFirst(third, f);
            if (ValidFace(h)) {
                Face& hf = m_w.faces[h];
                for (int i = 0; i < 3; ++i)
                    if (hf.e[i] == eg)
                        hf.e[i] = ek;
            }
        }

        // G's edges, refused ones among them, go to K.
        m_w.verts[k].mayHaveRefused |= m_w.verts[g].mayHaveRefused;
        for (unsigned i = 0; i < m_w.adjE.Size(g); ++i) {
            const int a = m_w.adjE.At(g, i);
            Edge& ae = E(a);
            if (ae.state == kRemoved)
                continue;
            const int far = FarEnd(a, g);
            if (ValidVert(far))
                SetChanged(far, kChanged);
            for (int j = 0; j < 2; ++j)
                if (ae.v[j] == g)
                    ae.v[j] = k;
            m_w.adjE.Append(k, a);
        }
        for (unsigned i = 0; i < m_w.adjE.Size(k); ++i) {
            const int a = m_w.adjE.At(k, i);
            Edge& ae = E(a);
            ae.len = (m_w.At(ae.v[0]) - m_w.At(ae.v[1])).Magnitude();
            Push(a);
        }
        // G's list still holds the faces of the edge, removed above; which
        // of its entries they are is as good as random.
        for (unsigned i = 0; i < m_w.adjF.Size(g); ++i) {
            const int f = m_w.adjF.At(g, i);
            if (!ValidFace(f))
                continue;
            Face& face = m_w.faces[f];
            const bool kept = !face.removed;
            for (int a = 0; a < 3; ++a)
                face.v[a] = Select(kept & (face.v[a] == g), k, face.v[a]);
            m_w.adjF.AppendIf(k, f, kept);
        }
        m_w.adjE.Clear(g);
        m_w.adjF.Clear(g);
        edge.f[0] = edge.f[1] = -1;
        edge.v[0] = edge.v[1] = -1;
        m_crossing.Collapsed(k, faces);
    }

    Work& m_w;
    bool m_collapseBoundary;
    EdgeChoice m_choice;
    int m_last = -1;
    // The edge likely to be examined next, or -1.
    int m_next = -1;
    CandidateQueue m_queue;
    CrossingCheck& m_crossing;
};

} // namespace decimwork
} // namespace editing
} // namespace gomb
