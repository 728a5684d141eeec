// Decimation by shortest-edge collapses. The collapses and the edge flips run on
// compact working records taken from the source (positions, edges, faces and
// the adjacency lists of the vertices); the full records of the source are read
// once more only for the vertices and faces that remain, and the result is
// written once. During the collapses the arrays keep their sizes: removed
// records stay in place, marked. Then the kept records move down in place,
// renumbered in their order as ReorganizeMesh would, and the flips and the
// writing run on those. No allocation is made per collapse: the adjacency
// lists share one pool and the queue grows in one vector. All of it lives in
// one scratch arena: huge pages, so that collapse sites spread over many
// megabytes cost fewer address-translation misses, and the same memory again
// at the next decimation. The marks:
// - edge state: 0 live, 1 removed, 2 refused;
// - vertex mark: 0 untouched, 1 removed, 2 changed;
// - face removed flag.
// The boundary flags and marks of the result are rebuilt at the end, so no mark
// is left where a later merge would read a boundary tag.
// The working records are in decimation_work.h, the check that a change keeps
// the surface clear of itself in decimation_crossing.h, the queue of the
// candidates in decimation_queue.h, the writing of the result in
// decimation_result.cpp; the collapses are here.
#include "kernel/editing/decimation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "foundation/scratch_arena.h"
#include "kernel/editing/clear_moves.h"
#include "kernel/editing/decimation_crossing.h"
#include "kernel/editing/decimation_queue.h"
#include "kernel/editing/decimation_work.h"
#include "kernel/editing/edge_flips.h"
#include "kernel/geometry/angles_distances.h"
#include "kernel/geometry/exact_orientation.h"
#include "platform/progress.h"

namespace gomb {
namespace editing {

using namespace decimwork;

namespace {

// A face may not turn by more than 90 degrees: |n - m|^2 > 2.
constexpr double kMaxNormalChange = 2.0;
// |cos| of a face corner above this: sharper than about 9.9 or flatter than 170 degrees.
constexpr double kMaxCornerCos = 0.985;
// A boundary vertex goes only where the boundary is this straight.
constexpr double kStraightness = 0.1;
// The most faces a decimation made again judges against every face.
constexpr int kEveryFaceLimit = 20000;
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

    bool FacesStaySound(int e, int g, int k, const Pnt3& x) const
    {
        if (!FacesOfStaySound(e, g, x))
            return false;
        return !m_collapseBoundary || FacesOfStaySound(e, k, x);
    }

    // The faces of v other than those of edge e, with v moved to x, neither turn
    // over nor get a corner too sharp or too flat.
    bool FacesOfStaySound(int e, int v, const Pnt3& x) const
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
        m_w.verts[k].nearFold |= m_w.verts[g].nearFold;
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

// The kept working records as the records the flips work on. They come after
// the compaction, which left no removed record: an index names a record that
// is there when it is in range.
struct KeptRecords {
    Work& w;
    CrossingCheck& crossing;
    int Verts() const { return w.nv; }
    int Edges() const { return w.ne; }
    bool VertOk(int v) const { return w.ValidVert(v); }
    bool EdgeOk(int e) const { return guard::Valid(e, static_cast<unsigned>(w.ne)); }
    bool FaceOk(int f) const { return guard::Valid(f, static_cast<unsigned>(w.nf)); }
    int& End(int e, int i) { return w.edges[e].v[i]; }
    int& Face(int e, int i) { return w.edges[e].f[i]; }
    double& Len(int e) { return w.edges[e].len; }
    int& Corner(int f, int i) { return w.faces[f].v[i]; }
    int EdgeRef(int f, int i) const { return w.faces[f].e[i]; }
    void SetEdgeRef(int f, int i, int e) { w.faces[f].e[i] = e; }
    unsigned AdjECount(int v) const { return w.adjE.Size(v); }
    int AdjE(int v, unsigned i) const { return w.adjE.At(v, i); }
    void AddAdjE(int v, int e) { w.adjE.Append(v, e); }
    void DelAdjE(int v, int e) { w.adjE.RemoveFirst(v, e); }
    void AddAdjF(int v, int f) { w.adjF.Append(v, f); }
    void DelAdjF(int v, int f) { w.adjF.RemoveFirst(v, f); }
    bool MayFlip(int d, int f, int p, int q, int s, int u) { return !crossing.FlipCrosses(d, f, p, q, s, u); }
};

// The bytes of a decimation's working memory: records, adjacency lists,
// queue, renumbering and the result's normals, so that one mapping holds it
// all (an arena that runs out takes a second one as large).
// A face whose height is below a ten-thousandth of its longest side.
bool HasHairlineFace(const TMeshBase& m)
{
    const int nv = m.GetVNum();
    for (int f = 0; f < m.GetFNum(); ++f) {
        const int a = m.GetF(f).p(0), b = m.GetF(f).p(1), c = m.GetF(f).p(2);
        if (a < 0 || b < 0 || c < 0 || a >= nv || b >= nv || c >= nv)
            continue;
        const Pnt3 &pa = m.GetV(a).Pos(), &pb = m.GetV(b).Pos(), &pc = m.GetV(c).Pos();
        const double longest =
            std::max({(pb - pa).SquareMagnitude(), (pc - pb).SquareMagnitude(), (pa - pc).SquareMagnitude()});
        // Twice the area over the longest side squared is the height over it.
        if ((pb - pa).Cross(pc - pa).Magnitude() < 1e-4 * longest)
            return true;
    }
    return false;
}

size_t WorkingBytes(const TMeshBase& in)
{
    const size_t nv = static_cast<size_t>(in.GetVNum());
    const size_t ne = static_cast<size_t>(in.GetENum());
    const size_t nf = static_cast<size_t>(in.GetFNum());
    // As the pool reserves it (Work).
    const size_t lists = 2 * (2 * ne + 3 * nf + 2 * ListPool::kSlack * nv) * sizeof(int);
    // Records, for the renumbering a map and a list of the kept ones, and
    // for each vertex the result's normal and whether a face uses it.
    const size_t perVertex = sizeof(Vert) + 2 * sizeof(int) + sizeof(Pnt3) + sizeof(char);
    const size_t perEdge = sizeof(Edge) + 2 * sizeof(int);
    const size_t perFace = sizeof(Face) + 2 * sizeof(int);
    // Alignment and the arena's gaps between allocations.
    const size_t slack = 64 * 1024;
    return nv * perVertex + ne * perEdge + nf * perFace + lists + CandidateQueue::ReservedBytes(ne) + slack;
}

// One decimation of `in` into `out`, as DecimateMeasured, with the crossing
// checks near folds only, or (`everywhere`) at every collapse and flip.
// `folds` is set when the checks ran anywhere.
bool DecimateOnce(const TMeshBase& in, TMeshBase& out, int target, bool collapseBoundary, EdgeChoice choice,
                  double* lengthSum, bool everywhere, bool& folds)
{
    folds = false;
    const int nv = in.GetVNum();
    if (target >= nv) {
        if (&out != &in)
            out = in;
        return false;
    }
    // A source that is also the result is read from a copy while it is written.
    const TMeshBase* source = &in;
    TMeshBase copy;
    bool normalsWritten = false;
    {
        // The working memory goes before the edges are built, so that their
        // own working memory can take its mapping instead of fresh pages.
        ScratchArena arena(WorkingBytes(in));
        Work work(in, arena);
        if (everywhere)
            work.MarkEverywhere();
        folds = work.anyFold;
        if (lengthSum)
            *lengthSum = work.lengthSum;
        CrossingCheck crossing(work, arena);
        // Judging every face at every change costs the face count each time:
        // parts of the size a user models, not large imports.
        if (everywhere && work.nf <= kEveryFaceLimit)
            crossing.ReachEveryFace();
        const bool collapsed = Collapser(work, collapseBoundary, choice, crossing, arena).Run(nv, target) < nv;
        if (!collapsed) {
            // Nothing collapsed: hand back a plain copy.
            if (&out != &in)
                out = in;
            return false;
        }
        if (&out == &in) {
            copy = in;
            source = &copy;
        }
        // Compaction and flips on the working records; the result is written once.
        const Renumbering renumbering(work, arena);
        work.Compact(renumbering);
        KeptRecords records{work, crossing};
        FlipEdges(records);
        normalsWritten = WriteKept(*source, work, renumbering, out, arena);
    }
    CopyMeshValues(*source, out);
    out.EdgeLenInited = true;
    out.AverageELenValid = true;
    out.CreateMeshEdges();
    if (!normalsWritten)
        out.ComputeNormals(false, true);
    out.SetBoundaryFlag(0, 0, 0);
    return true;
}

bool ClearOfItself(const TMeshBase& m)
{
    return MovedFacesClear(m, std::vector<char>(static_cast<size_t>(m.GetVNum()), 1));
}

// Decimate, which also sets lengthSum (when given) to the source's edge
// lengths added up in edge order when it returns true.
bool DecimateMeasured(const TMeshBase& in, TMeshBase& out, int target, bool collapseBoundary, EdgeChoice choice,
                      double* lengthSum)
{
    // A source that is also the result is read from a copy while it is written.
    TMeshBase copy;
    const TMeshBase& source = &out == &in ? (copy = in) : in;
    bool folds = false;
    if (!DecimateOnce(source, out, target, collapseBoundary, choice, lengthSum, false, folds))
        return false;
    // Each collapse and flip is judged against the faces near it, and faces
    // that only touch pass there; corners a hair apart (a sliver beside a
    // needle) can still leave faces lying on or through each other. Where the
    // part folds, only changes near a fold are judged, and a long sliver from
    // elsewhere (a fan from a corner of high valence) can reach past a change
    // that is not. On such parts the result is judged whole: one that was
    // clear of itself and no longer is is made again with every change judged
    // (against every face, on a part of modelling size), and comes back as it
    // was when that crosses too.
    if (!(folds || HasHairlineFace(source)) || ClearOfItself(out) || !ClearOfItself(source))
        return true;
    if (DecimateOnce(source, out, target, collapseBoundary, choice, lengthSum, true, folds) && ClearOfItself(out))
        return true;
    out = source;
    return false;
}

} // namespace

bool Decimate(const TMeshBase& in, TMeshBase& out, int target, bool collapseBoundary, EdgeChoice choice)
{
    return DecimateMeasured(in, out, target, collapseBoundary, choice, nullptr);
}

} // namespace editing

bool TMeshBase::Simplification(TMeshBase& out, int target, bool collapseBoundary, bool (*callback)(double)) const
{
    (void)callback; // accepted for callers that pass one; the decimation is not interrupted
    const TMeshBase copy(&out == this ? *this : TMeshBase());
    const TMeshBase& source = &out == this ? copy : *this;
    double sum = 0.0;
    if (!editing::DecimateMeasured(source, out, target, collapseBoundary, editing::EdgeChoice::Queue, &sum))
        return false;
    // The mean edge length the decimated copy was measured with: the source's.
    out.m_averageELen = source.GetENum() > 0 ? sum / source.GetENum() : 0.0;
    return true;
}

} // namespace gomb
