// Decimation by shortest-edge collapses. During the collapses the arrays keep
// their sizes: removed records stay in place, marked, until ReorganizeMesh drops
// them. The marks live in record fields that nothing else reads meanwhile:
// - edge state (EdgeTag): 0 live, 1 removed, 2 refused;
// - vertex mark (BoundaryMark): 0 untouched, 1 removed, 2 changed;
// - face removed mark (FaceSpare): 1 removed.
// The boundary flags are rebuilt at the end, so no mark is left where a later
// merge would read a boundary tag.
#include "kernel/editing/decimation.h"

#include <cmath>
#include <queue>
#include <vector>

#include "kernel/geometry/angles_distances.h"

namespace gomb {
namespace editing {

namespace {

enum : int { kLive = 0, kRemoved = 1, kRefused = 2 };
enum : int { kUntouched = 0, kGone = 1, kChanged = 2 };

// A face may not turn by more than 90 degrees: |n - m|^2 > 2.
constexpr double kMaxNormalChange = 2.0;
// |cos| of a face corner above this: sharper than about 9.9 or flatter than 170 degrees.
constexpr double kMaxCornerCos = 0.985;
// A boundary vertex goes only where the boundary is this straight.
constexpr double kStraightness = 0.1;

class Collapser {
public:
    Collapser(TMeshBase& mesh, bool collapseBoundary, EdgeChoice choice)
        : m_mesh(mesh)
        , m_collapseBoundary(collapseBoundary)
        , m_choice(choice)
        , m_neighbour(static_cast<unsigned>(mesh.GetVNum()), 0)
    {
        if (m_choice == EdgeChoice::Queue)
            for (int e = 0; e < m_mesh.GetENum(); ++e)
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
            const int previous = m_last;
            m_last = e;
            // The edge examined before is no longer excluded.
            if (previous >= 0 && m_mesh.GetE(previous).EdgeTag != kRemoved)
                Push(previous);
            if (TryCollapse(e))
                --left;
        }
        return left;
    }

private:
    struct Entry {
        double len;
        int edge;
    };
    // Orders the queue so that the top is the shortest, then the lowest index.
    struct Later {
        bool operator()(const Entry& a, const Entry& b) const
        {
            return a.len > b.len || (a.len == b.len && a.edge > b.edge);
        }
    };

    bool ValidVert(int v) const { return guard::Valid(v, static_cast<unsigned>(m_mesh.GetVNum())); }
    bool ValidFace(int f) const { return guard::Valid(f, static_cast<unsigned>(m_mesh.GetFNum())); }
    bool OnBoundary(int v) const { return m_mesh.GetV(v).IsOnBoundary(); }
    int& Mark(int v) { return m_mesh.GetV(v).BoundaryMark; }
    const Pnt3& Pos(int v) const { return m_mesh.GetV(v).Pos(); }
    int FarEnd(int e, int v) const
    {
        const TEdge& edge = m_mesh.GetE(e);
        return edge.p(0) == v ? edge.p(1) : edge.p(0);
    }

    bool Eligible(int e) const
    {
        const TEdge& edge = m_mesh.GetE(e);
        if (edge.EdgeTag == kRemoved || e == m_last)
            return false;
        if (edge.EdgeTag != kRefused)
            return true;
        // A refused edge is tried again once a collapse has changed an end.
        for (int i = 0; i < 2; ++i) {
            const int v = edge.p(i);
            if (ValidVert(v) && m_mesh.GetV(v).BoundaryMark != kUntouched)
                return true;
        }
        return false;
    }

    void Push(int e)
    {
        if (m_choice == EdgeChoice::Queue)
            m_queue.push({m_mesh.GetE(e).CurLen(), e});
    }

    // Every edge whose length or eligibility changes gets a fresh entry, so the
    // first entry that still matches its edge's length and whose edge is eligible
    // is the edge the plain scan would choose.
    int NextFromQueue()
    {
        while (!m_queue.empty()) {
            const Entry top = m_queue.top();
            m_queue.pop();
            if (top.len == m_mesh.GetE(top.edge).CurLen() && Eligible(top.edge))
                return top.edge;
        }
        return -1;
    }

    int NextByScan() const
    {
        int best = -1;
        for (int e = 0; e < m_mesh.GetENum(); ++e)
            if (Eligible(e) && (best < 0 || m_mesh.GetE(e).CurLen() < m_mesh.GetE(best).CurLen()))
                best = e;
        return best;
    }

    // A vertex whose mark becomes non-zero makes its refused edges eligible again.
    void SetChanged(int v, int mark)
    {
        const bool wasUntouched = Mark(v) == kUntouched;
        Mark(v) = mark;
        if (wasUntouched) {
            const cvector<int>& adj = m_mesh.GetV(v).AdjE();
            for (unsigned k = 0; k < adj.size(); ++k)
                Push(adj[k]);
        }
    }

    bool TryCollapse(int e)
    {
        const TEdge& edge = m_mesh.GetE(e);
        const int p0 = edge.p(0);
        const int p1 = edge.p(1);
        if (!ValidVert(p0) || !ValidVert(p1) || p0 == p1) {
            Refuse(e);
            return false;
        }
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
            } else if (m_mesh.GetV(cg).GetAdjENum() <= 2) {
                continue;
            }
            if (m_collapseBoundary && edge.IsBoundary() && !BoundaryStraightAt(cg, ck, e)) {
                Refuse(e);
                return false;
            }
            const Pnt3 x = bk ? Pos(ck) : (Pos(cg) + Pos(ck)) * 0.5;
            if (FacesStaySound(e, cg, ck, x)) {
                g = cg;
                k = ck;
            }
        }
        if (g < 0 || !LinkAllows(g, k)) {
            Refuse(e);
            return false;
        }
        Collapse(e, g, k);
        return true;
    }

    // G lies close enough to the line from its other boundary neighbour W to K.
    // A boundary vertex with no second boundary edge has no such line: it stays.
    bool BoundaryStraightAt(int g, int k, int e) const
    {
        const cvector<int>& adj = m_mesh.GetV(g).AdjE();
        for (unsigned i = 0; i < adj.size(); ++i) {
            if (adj[i] == e || !m_mesh.GetE(adj[i]).IsBoundary())
                continue;
            const int w = FarEnd(adj[i], g);
            if (!ValidVert(w))
                return false;
            return GetDistOfPntToLn(Pos(g), Pos(w), Pos(k)) <= kStraightness * (Pos(w) - Pos(k)).Magnitude();
        }
        return false;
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
        const cvector<int>& faces = m_mesh.GetV(v).AdjF();
        for (unsigned i = 0; i < faces.size(); ++i) {
            if (!ValidFace(faces[i]))
                continue;
            const TFace& face = m_mesh.GetF(faces[i]);
            if (face.GetEdgeRef(0) == e || face.GetEdgeRef(1) == e || face.GetEdgeRef(2) == e)
                continue;
            Pnt3 c[3];
            for (int a = 0; a < 3; ++a)
                c[a] = face.p(a) == v ? x : Pos(face.p(a));
            const Pnt3 n = (c[1] - c[0]).Cross(c[2] - c[1]).Normalize();
            if ((n - face.Norm()).SquareMagnitude() > kMaxNormalChange)
                return false;
            const Pnt3 e1 = (c[1] - c[0]).Normalize();
            const Pnt3 e2 = (c[2] - c[1]).Normalize();
            const Pnt3 e3 = (c[0] - c[2]).Normalize();
            if (std::fabs(e1.dotmultiple(e2)) > kMaxCornerCos || std::fabs(e3.dotmultiple(e2)) > kMaxCornerCos ||
                std::fabs(e3.dotmultiple(e1)) > kMaxCornerCos)
                return false;
        }
        return true;
    }

    // G and K may share no more neighbours than the two faces of their edge give
    // (one on the boundary): more would pinch the surface.
    bool LinkAllows(int g, int k)
    {
        const cvector<int>& ga = m_mesh.GetV(g).AdjE();
        for (unsigned i = 0; i < ga.size(); ++i) {
            const int w = FarEnd(ga[i], g);
            if (ValidVert(w))
                m_neighbour[w] = 1;
        }
        int shared = 0;
        const cvector<int>& ka = m_mesh.GetV(k).AdjE();
        for (unsigned i = 0; i < ka.size(); ++i) {
            const int w = FarEnd(ka[i], k);
            if (ValidVert(w) && m_neighbour[w])
                ++shared;
        }
        for (unsigned i = 0; i < ga.size(); ++i) {
            const int w = FarEnd(ga[i], g);
            if (ValidVert(w))
                m_neighbour[w] = 0;
        }
        return !(shared > 2 || (OnBoundary(g) && OnBoundary(k) && shared > 1));
    }

    void Refuse(int e)
    {
        TEdge& edge = m_mesh.GetE(e);
        edge.EdgeTag = kRefused;
        for (int i = 0; i < 2; ++i)
            if (ValidVert(edge.p(i)))
                Mark(edge.p(i)) = kUntouched;
    }

    // The edge of face f that joins a and b, or -1.
    int FaceEdge(int f, int a, int b) const
    {
        const TFace& face = m_mesh.GetF(f);
        for (int i = 0; i < 3; ++i) {
            const int fe = face.GetEdgeRef(i);
            if (fe < 0)
                continue;
            const TEdge& edge = m_mesh.GetE(fe);
            if ((edge.p(0) == a && edge.p(1) == b) || (edge.p(0) == b && edge.p(1) == a))
                return fe;
        }
        return -1;
    }

    void Collapse(int e, int g, int k)
    {
        TEdge& edge = m_mesh.GetE(e);
        TVert& kv = m_mesh.GetV(k);
        Mark(g) = kGone;
        SetChanged(k, kChanged);
        edge.EdgeTag = kRemoved;
        if (!OnBoundary(k))
            kv.Pos() = (Pos(g) + Pos(k)) * 0.5;

        kv.DelAdjE(e);
        int faces[2] = {edge.GetFIdx(0), edge.GetFIdx(1)};
        for (int s = 0; s < 2; ++s) {
            if (!ValidFace(faces[s])) {
                faces[s] = -1;
                continue;
            }
            kv.DelAdjF(faces[s]);
            m_mesh.GetF(faces[s]).FaceSpare = 1;
        }
        // Each face of the edge goes; its edge from G to the third vertex S goes
        // with it, and its edge from K to S takes over that edge's other face.
        for (int s = 0; s < 2; ++s) {
            const int f = faces[s];
            if (f < 0)
                continue;
            const TFace& face = m_mesh.GetF(f);
            int third = -1;
            for (int a = 0; a < 3; ++a)
                if (face.p(a) != g && face.p(a) != k)
                    third = face.p(a);
            if (!ValidVert(third))
                continue;
            const int eg = FaceEdge(f, g, third);
            const int ek = FaceEdge(f, k, third);
            if (eg < 0 || ek < 0)
                continue;
            TEdge& edgeG = m_mesh.GetE(eg);
            const int h = edgeG.GetFIdx(0) == f ? edgeG.GetFIdx(1) : edgeG.GetFIdx(0);
            TEdge& edgeK = m_mesh.GetE(ek);
            for (int i = 0; i < 2; ++i)
                if (edgeK.GetFIdx(i) == f) {
                    edgeK.GetFIdx(i) = h;
                    break;
                }
            edgeG.EdgeTag = kRemoved;
            edgeG.GetFIdx(0) = -1;
            edgeG.GetFIdx(1) = -1;
            m_mesh.GetV(third).DelAdjE(eg);
            m_mesh.GetV(third).DelAdjF(f);
            if (ValidFace(h)) {
                TFace& hf = m_mesh.GetF(h);
                for (int i = 0; i < 3; ++i)
                    if (hf.GetEdgeRef(i) == eg)
                        hf.SetEdgeRef(i, ek);
            }
        }

        TVert& gv = m_mesh.GetV(g);
        for (unsigned i = 0; i < gv.AdjE().size(); ++i) {
            const int a = gv.AdjE()[i];
            TEdge& ae = m_mesh.GetE(a);
            if (ae.EdgeTag == kRemoved)
                continue;
            const int far = FarEnd(a, g);
            if (ValidVert(far))
                SetChanged(far, kChanged);
            for (int j = 0; j < 2; ++j)
                if (ae.p(j) == g)
                    ae.p(j) = k;
            m_mesh.GetV(k).AddAdjE(a);
        }
        const cvector<int>& kAdj = m_mesh.GetV(k).AdjE();
        for (unsigned i = 0; i < kAdj.size(); ++i) {
            TEdge& ae = m_mesh.GetE(kAdj[i]);
            ae.CurLen() = (Pos(ae.p(0)) - Pos(ae.p(1))).Magnitude();
            Push(kAdj[i]);
        }
        for (unsigned i = 0; i < gv.AdjF().size(); ++i) {
            const int f = gv.AdjF()[i];
            if (!ValidFace(f))
                continue;
            TFace& face = m_mesh.GetF(f);
            if (face.FaceSpare == 1)
                continue;
            for (int a = 0; a < 3; ++a)
                if (face.p(a) == g)
                    face.p(a) = k;
            m_mesh.GetV(k).AddAdjF(f);
        }
        gv.AdjEClear();
        gv.AdjFClear();
        edge.GetFIdx(0) = edge.GetFIdx(1) = -1;
        edge.p(0) = edge.p(1) = -1;
    }

    TMeshBase& m_mesh;
    bool m_collapseBoundary;
    EdgeChoice m_choice;
    int m_last = -1;
    cvector<char> m_neighbour;
    std::priority_queue<Entry, std::vector<Entry>, Later> m_queue;
};

} // namespace

bool Decimate(const TMeshBase& in, TMeshBase& out, int target, bool collapseBoundary, EdgeChoice choice)
{
    if (&out != &in)
        out = in;
    const int nv = out.GetVNum();
    for (int v = 0; v < nv; ++v) {
        out.GetV(v).BoundaryMark = kUntouched;
        out.GetV(v).IsOnBoundary() = false;
    }
    for (int e = 0; e < out.GetENum(); ++e) {
        out.GetE(e).EdgeTag = kLive;
        out.GetE(e).IsBoundary() = false;
    }
    for (int f = 0; f < out.GetFNum(); ++f)
        out.GetF(f).FaceSpare = 0;
    // The face normals taken here are the ones every collapse is judged against.
    out.InitEdgeLen();
    out.ComputeNormals(false, true);
    for (int e = 0; e < out.GetENum(); ++e) {
        TEdge& edge = out.GetE(e);
        if (edge.GetFIdx(0) == -1 || edge.GetFIdx(1) != -1)
            continue;
        edge.IsBoundary() = true;
        for (int i = 0; i < 2; ++i) {
            const int v = edge.p(i);
            if (guard::Valid(v, static_cast<unsigned>(nv)) && out.GetV(v).GetAdjENum() > 0)
                out.GetV(v).IsOnBoundary() = true;
        }
    }

    int left = nv;
    if (target < nv) {
        Collapser collapser(out, collapseBoundary, choice);
        left = collapser.Run(nv, target);
    }
    if (left == nv) {
        // Nothing collapsed: hand back a plain copy, without the working marks.
        if (&out != &in)
            out = in;
        return false;
    }
    out.ReorganizeMesh();
    out.Swapping();
    out.CreateMeshEdges();
    out.ComputeNormals(false, true);
    out.SetBoundaryFlag(0, 0, 0);
    return true;
}

} // namespace editing

bool TMeshBase::Simplification(TMeshBase& out, int target, bool collapseBoundary, bool (*callback)(double)) const
{
    (void)callback; // accepted for callers that pass one; the decimation is not interrupted
    if (&out == this) {
        const TMeshBase copy(*this);
        return editing::Decimate(copy, out, target, collapseBoundary, editing::EdgeChoice::Queue);
    }
    return editing::Decimate(*this, out, target, collapseBoundary, editing::EdgeChoice::Queue);
}

void TMeshBase::ReorganizeMesh()
{
    const int nv = GetVNum();
    const int ne = GetENum();
    const int nf = GetFNum();
    cvector<int> vMap(static_cast<unsigned>(nv), -1);
    cvector<int> eMap(static_cast<unsigned>(ne), -1);
    cvector<int> fMap(static_cast<unsigned>(nf), -1);
    int kv = 0, ke = 0, kf = 0;
    for (int v = 0; v < nv; ++v)
        if (m_verts[v].BoundaryMark != editing::kGone) {
            if (kv != v)
                m_verts[kv] = m_verts[v];
            vMap[v] = kv++;
        }
    for (int e = 0; e < ne; ++e)
        if (m_edges[e].EdgeTag != editing::kRemoved) {
            if (ke != e)
                m_edges[ke] = m_edges[e];
            eMap[e] = ke++;
        }
    for (int f = 0; f < nf; ++f)
        if (m_faces[f].FaceSpare != 1) {
            if (kf != f)
                m_faces[kf] = m_faces[f];
            fMap[f] = kf++;
        }
    auto mapped = [](const cvector<int>& map, int i) { return guard::Valid(i, map.size()) ? map[i] : -1; };
    for (int v = 0; v < kv; ++v) {
        cvector<int>& adjE = m_verts[v].AdjE();
        for (unsigned i = 0; i < adjE.size(); ++i)
            adjE[i] = mapped(eMap, adjE[i]);
        cvector<int>& adjF = m_verts[v].AdjF();
        for (unsigned i = 0; i < adjF.size(); ++i)
            adjF[i] = mapped(fMap, adjF[i]);
    }
    for (int e = 0; e < ke; ++e) {
        TEdge& edge = m_edges[e];
        edge.SetIndex(mapped(vMap, edge.p(0)), mapped(vMap, edge.p(1)));
        edge.GetFIdx(0) = mapped(fMap, edge.GetFIdx(0));
        edge.GetFIdx(1) = mapped(fMap, edge.GetFIdx(1));
    }
    for (int f = 0; f < kf; ++f) {
        TFace& face = m_faces[f];
        face.SetIndex(mapped(vMap, face.p(0)), mapped(vMap, face.p(1)), mapped(vMap, face.p(2)));
        face.SetEdgeRef(mapped(eMap, face.GetEdgeRef(0)), mapped(eMap, face.GetEdgeRef(1)),
                        mapped(eMap, face.GetEdgeRef(2)));
    }
    SetVNum(kv);
    SetENum(ke);
    SetFNum(kf);
}

} // namespace gomb
