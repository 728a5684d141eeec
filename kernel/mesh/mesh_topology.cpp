// Making, clearing and joining meshes, the boundary flags, and the topology
// queries that navigate the edges and adjacency (built in mesh_edges.cpp).
#include "kernel/mesh/mesh_base.h"

#include "kernel/geometry/index_lists.h"

namespace gomb {

TMeshBase::TMeshBase()
{
    clear();
    m_scale = 1.0;
    m_smoothAngle = 180.0;
    ShowMarkedVert = false;
}

// Resets the flags along with the arrays, so data derived from the old mesh, such as angles and
// boundary marks, is worked out again when next asked for. Scale, smoothing angle and
// ShowMarkedVert keep their values.
void TMeshBase::clear()
{
    m_faces.clear();
    m_edges.clear();
    m_verts.clear();
    m_angleInited = false;
    EdgeLenInited = false;
    AverageELenValid = false;
    m_boundaryFlagSet = false;
    FaceTypeLabelled = false;
}

// Appends the vertices and faces of other behind the present ones, without merging coincident
// vertices here, then has the edges rebuilt for the joined arrays.
void TMeshBase::AddMesh(const TMeshBase& other)
{
    const int n = GetVNum();
    const int m = GetFNum();
    // Adding a mesh to itself reads from a copy, since the arrays grow under it.
    TMeshBase self;
    if (&other == this)
        self = other;
    const TMeshBase& src = &other == this ? self : other;
    SetVNum(n + src.GetVNum());
    SetFNum(m + src.GetFNum());
    for (int i = 0; i < src.GetVNum(); ++i) {
        TVert& v = m_verts[n + i];
        const TVert& o = src.m_verts[i];
        v.Pos() = o.Pos();
        v.ST() = o.ST();
        v.Color() = o.Color();
        v.Norm() = o.Norm();
    }
    for (int j = 0; j < src.GetFNum(); ++j) {
        TFace f = src.m_faces[j];
        // Source vertex i now sits at n + i: with 100 vertices already here, face (0, 1, 2)
        // becomes (100, 101, 102).
        f.SetIndex(f.p(0) + n, f.p(1) + n, f.p(2) + n);
        m_faces[m + j] = f;
    }
    CreateMeshEdges();
}

// An edge is on the boundary when its second face slot is -1; its two ends and its one face take
// the flag from it. The start indices limit what is cleared and which edges are read, yet such an
// edge can still flag a vertex or face below vStart or fStart.
void TMeshBase::SetBoundaryFlag(int vStart, int fStart, int eStart)
{
    if (vStart < 0)
        vStart = 0;
    if (fStart < 0)
        fStart = 0;
    if (eStart < 0)
        eStart = 0;
    // All clearing comes before any marking, since a vertex or face can be flagged by more than
    // one edge and a late reset would wipe an earlier mark.
    for (int f = fStart; f < GetFNum(); ++f)
        m_faces[f].IsBoundary() = false;
    for (int e = eStart; e < GetENum(); ++e)
        m_edges[e].IsBoundary() = false;
    for (int v = vStart; v < GetVNum(); ++v)
        m_verts[v].IsOnBoundary() = false;
    for (int e = eStart; e < GetENum(); ++e) {
        TEdge& edge = m_edges[e];
        if (edge.GetFIdx(1) != -1)
            continue;
        edge.IsBoundary() = true;
        for (int k = 0; k < 2; ++k)
            if (guard::Valid(edge.GetIndex(k), m_verts.size()))
                m_verts[edge.GetIndex(k)].IsOnBoundary() = true;
        if (guard::Valid(edge.GetFIdx(0), m_faces.size()))
            m_faces[edge.GetFIdx(0)].IsBoundary() = true;
    }
    for (int v = 0; v < GetVNum(); ++v)
        m_verts[v].BoundaryMark = m_verts[v].IsOnBoundary() ? 1 : 0;
    m_boundaryFlagSet = true;
}

int TMeshBase::GetSharedEdge(int f, int g) const
{
    const TFace& a = GetF(f);
    const TFace& b = GetF(g);
    for (int i = 0; i < 3; ++i) {
        // Empty slots are skipped, or two faces that each lack an edge would match on -1.
        const int e = a.GetEdgeRef(i);
        if (e == -1)
            continue;
        for (int k = 0; k < 3; ++k)
            if (b.GetEdgeRef(k) == e)
                return e;
    }
    return -1;
}

int TMeshBase::GetFaceIdxBy(int e1, int e2) const
{
    if (e1 == -1 || e2 == -1)
        return -1;
    const TEdge& a = GetE(e1);
    const TEdge& b = GetE(e2);
    for (int s = 0; s < 2; ++s) {
        const int f = a.GetFIdx(s);
        // Two boundary edges both hold -1 in their second slot, which must not pass for a common
        // face.
        if (f != -1 && (f == b.GetFIdx(0) || f == b.GetFIdx(1)))
            return f;
    }
    return -1;
}

int TMeshBase::GetFaceIdxBy(int v, int a, int b) const
{
    const int e1 = GetEdgeIdBy(v, a);
    const int e2 = GetEdgeIdBy(v, b);
    if (e1 == -1 || e2 == -1)
        return -1;
    return GetFaceIdxBy(e1, e2);
}

// An edge joining a and b is listed at both, so the first entry the two lists have in common is
// the answer. The vertices must differ, or the first edge of a comes back.
int TMeshBase::GetEdgeIdBy(int a, int b) const
{
    const cvector<int>& ea = GetV(a).AdjE();
    const cvector<int>& eb = GetV(b).AdjE();
    for (unsigned i = 0; i < ea.size(); ++i)
        if (IsInTheVarray(ea[i], eb))
            return ea[i];
    return -1;
}

// Needs f to be one of the edge's faces. Between faces 4 and 9, asking from 4 gives 9, but an
// unrelated 7 gives 4. Edges without exactly two faces give -1.
int TMeshBase::GetAdjFid(int f, int e) const
{
    const TEdge& edge = GetE(e);
    if (edge.GetAdjFCount() != 2)
        return -1;
    return edge.GetFIdx(0) == f ? edge.GetFIdx(1) : edge.GetFIdx(0);
}

bool TMeshBase::IsEdgeOnFace(int e, int f) const
{
    if (e == -1 || f == -1)
        return false;
    const TFace& face = GetF(f);
    for (int i = 0; i < 3; ++i)
        if (face.GetEdgeRef(i) == e)
            return true;
    return false;
}

bool TMeshBase::IsAdjacent(int f, int g) const
{
    const TFace& face = GetF(f);
    for (int i = 0; i < 3; ++i)
        if (face.GetAdjacent(i) == g)
            return true;
    return false;
}

int TMeshBase::GetOppEid(int f, int v) const
{
    const TFace& face = GetF(f);
    for (int i = 0; i < 3; ++i) {
        const int e = face.GetEdgeRef(i);
        if (e == -1)
            continue;
        const TEdge& edge = GetE(e);
        if (edge.GetIndex(0) != v && edge.GetIndex(1) != v)
            return e;
    }
    return -1;
}

int TMeshBase::GetTirVid(int f, int e) const
{
    const TFace& face = GetF(f);
    const TEdge& edge = GetE(e);
    for (int i = 0; i < 3; ++i) {
        const int c = face.p(i);
        if (c != edge.GetIndex(0) && c != edge.GetIndex(1))
            return c;
    }
    return -1;
}

// Reports w, the far end of the shared edge from v, its corner position pos in f, and x, the
// corner of g off that edge. For f = (1, 2, 3), g = (3, 2, 5) and v = 2 this gives w = 3, pos = 2,
// x = 5. Without a shared edge the outputs keep the caller's values.
void TMeshBase::GetTirVid(int f, int g, int v, int& pos, int& w, int& x) const
{
    const int shared = GetSharedEdge(f, g);
    if (shared == -1)
        return; // the faces must share an edge; nothing to report otherwise
    const TEdge& edge = GetE(shared);
    w = edge.OtherEnd(v);
    const TFace& a = GetF(f);
    for (int i = 0; i < 3; ++i)
        if (a.p(i) == w)
            pos = i;
    const TFace& b = GetF(g);
    for (int i = 0; i < 3; ++i)
        if (b.p(i) != w && b.p(i) != v)
            x = b.p(i);
}

// The two edges come in the order of the vertex's own list, not in the winding of the face. Both
// stay -1 when v is not a corner of f.
void TMeshBase::GetLinkedEidInAFace(int f, int v, int& e1, int& e2) const
{
    e1 = -1;
    e2 = -1;
    const TFace& face = GetF(f);
    if (face.p(0) != v && face.p(1) != v && face.p(2) != v)
        return;
    const cvector<int>& adj = GetV(v).AdjE();
    for (unsigned i = 0; i < adj.size(); ++i) {
        if (!IsEdgeOnFace(adj[i], f))
            continue;
        if (e1 == -1)
            e1 = adj[i];
        else if (e2 == -1) {
            e2 = adj[i];
            break;
        }
    }
}

void TMeshBase::GetEidByVertexAndFace(int v, int f, cvector<int>& out) const
{
    out.resize(0);
    const TFace& face = GetF(f);
    const cvector<int>& adj = GetV(v).AdjE();
    for (int i = 0; i < 3; ++i) {
        const int e = face.GetEdgeRef(i);
        if (e != -1 && IsInTheVarray(e, adj))
            out.push_back(e);
    }
}

// Passing f = -1 is allowed and gives -1; GetAdjVOnWise relies on this to stop when it walks off
// an open edge.
int TMeshBase::GetAnotherEdgeOnVert(int f, int v, int e) const
{
    if (f == -1)
        return -1;
    const TFace& face = GetF(f);
    for (int i = 0; i < 3; ++i) {
        const int r = face.GetEdgeRef(i);
        if (r == -1 || r == e)
            continue;
        const TEdge& edge = GetE(r);
        if (edge.GetIndex(0) == v || edge.GetIndex(1) == v)
            return r;
    }
    return -1;
}

// Reads the boundary flags without refreshing them, so they must be current before the call,
// unlike in GetBoundEidOnVert.
int TMeshBase::GetAdjacentBoundaryEdge(int v, int e) const
{
    const cvector<int>& adj = GetV(v).AdjE();
    for (unsigned i = 0; i < adj.size(); ++i)
        if (adj[i] != e && GetE(adj[i]).IsBoundary())
            return adj[i];
    return -1;
}

// True only when two open edges were found; on false e1 may still hold a single one. Open edges
// beyond the first two are not looked at.
bool TMeshBase::GetBoundEidOnVert(int v, int& e1, int& e2)
{
    if (!m_boundaryFlagSet)
        SetBoundaryFlag(0, 0, 0);
    e1 = -1;
    e2 = -1;
    if (!GetV(v).IsOnBoundary())
        return false;
    const cvector<int>& adj = m_verts[v].AdjE();
    for (unsigned i = 0; i < adj.size(); ++i) {
        if (GetE(adj[i]).GetFIdx(1) != -1)
            continue;
        if (e1 == -1)
            e1 = adj[i];
        else {
            e2 = adj[i];
            return true;
        }
    }
    return false;
}

// Searches only faces flagged as boundary, so the flags must be current, and takes the side in
// either direction. With face (7, 4, 9), a = 4 and b = 7 match side 7-4 and the result is 9.
int TMeshBase::GetFaceAnotherVert(int a, int b) const
{
    for (int f = 0; f < GetFNum(); ++f) {
        const TFace& face = m_faces[f];
        if (!face.IsBoundary())
            continue;
        for (int i = 0; i < 3; ++i) {
            const int u = face.p(i);
            const int w = face.p((i + 1) % 3);
            if ((u == a && w == b) || (u == b && w == a))
                return face.p((i + 2) % 3);
        }
    }
    return -1;
}

int TMeshBase::GetAdjFaceID(const cvector<bool>* done, int f, int e) const
{
    const TEdge& edge = GetE(e);
    for (int s = 0; s < 2; ++s) {
        const int g = edge.GetFIdx(s);
        if (g == -1 || g == f)
            continue;
        if (done && guard::Valid(g, done->size()) && (*done)[g])
            continue;
        return g;
    }
    return -1;
}

// Chains the edges around v, each sharing a face with the one before, starting at e. Only the
// newest edge is extended, so on an open fan a start in the middle covers one side alone.
bool TMeshBase::GetEidOnwise(int v, int e, cvector<int>& edges, cvector<int>& faces) const
{
    edges.resize(0);
    faces.resize(0);
    const cvector<int>& adj = GetV(v).AdjE();
    if (!IsInTheVarray(e, adj))
        return false;
    cvector<bool> taken(adj.size(), false);
    for (unsigned i = 0; i < adj.size(); ++i)
        if (adj[i] == e) {
            taken[i] = true;
            break;
        }
    int current = e;
    edges.push_back(e);
    bool took = true;
    while (took) {
        took = false;
        for (unsigned i = 0; i < adj.size(); ++i) {
            if (taken[i])
                continue;
            if (GetFaceIdxBy(current, adj[i]) == -1)
                continue;
            taken[i] = true;
            edges.push_back(adj[i]);
            current = adj[i];
            took = true;
        }
    }
    if (edges.size() < 2)
        return false;
    for (unsigned i = 0; i + 1 < edges.size(); ++i)
        faces.push_back(GetFaceIdxBy(edges[i], edges[i + 1]));
    // The last face is repeated to make both lists equally long: 4 edges have 3 faces between
    // them, plus the copy. The size test above ensures there is one to repeat.
    faces.push_back(faces[faces.size() - 1]);
    return true;
}

// Goes around v by stepping through a face to its other edge at v, then over that edge to the next
// face. It succeeds only if the walk meets as many edges as v has; an open fan therefore needs
// adj[0] to be one of its two outer edges. The out list is written on success alone.
bool TMeshBase::GetAdjVOnWise(int v, cvector<int>& out) const
{
    const cvector<int>& adj = GetV(v).AdjE();
    if (adj.size() == 0)
        return false; // no fan to walk: nothing recorded, out untouched
    cvector<int> walked;
    const int first = adj[0];
    int edge = first;
    int prev = -1;
    for (int steps = 0; edge != -1; ++steps) {
        walked.push_back(edge);
        // Guards against connectivity that never leads back to the first edge.
        if (steps >= 1000)
            break;
        const TEdge& cur = GetE(edge);
        int face = cur.GetFIdx(0);
        if (face == prev)
            face = cur.GetFIdx(1);
        const int next = GetAnotherEdgeOnVert(face, v, edge);
        prev = face;
        if (next == first)
            break;
        edge = next;
    }
    if (walked.size() != adj.size())
        return false;
    out.resize(walked.size());
    for (unsigned i = 0; i < walked.size(); ++i) {
        const TEdge& e = GetE(walked[i]);
        out[i] = e.OtherEnd(v);
    }
    return true;
}

void TMeshBase::GetAdjFids(const cvector<int>& verts, cvector<int>& faces) const
{
    faces.resize(0);
    for (unsigned i = 0; i < verts.size(); ++i) {
        const cvector<int>& adj = GetV(verts[i]).AdjF();
        for (unsigned k = 0; k < adj.size(); ++k)
            if (!IsInTheVarray(adj[k], faces))
                faces.push_back(adj[k]);
    }
}

// The faces list is not cleared: rings are appended to what the caller passed, and faces already
// in it are not added again. A rings value below 1 counts as 1.
void TMeshBase::GetAdjFids(int f, cvector<int>& faces, int rings) const
{
    if (rings < 1)
        rings = 1;
    const TFace& face = GetF(f);
    cvector<int> front;
    for (int i = 0; i < 3; ++i) {
        const int c = face.p(i);
        if (guard::Valid(c, m_verts.size()) && m_verts[c].GetAdjFNum() > 1)
            front.push_back(c);
    }
    cvector<int> earlier;
    for (int r = 0; r < rings; ++r) {
        cvector<int> next;
        for (unsigned i = 0; i < front.size(); ++i) {
            const TVert& v = GetV(front[i]);
            for (unsigned k = 0; k < v.AdjF().size(); ++k)
                if (!IsInTheVarray(v.AdjF()[k], faces))
                    faces.push_back(v.AdjF()[k]);
            for (unsigned k = 0; k < v.AdjE().size(); ++k) {
                const TEdge& e = GetE(v.AdjE()[k]);
                const int w = e.OtherEnd(front[i]);
                if (!IsInTheVarray(w, next) && !IsInTheVarray(w, earlier))
                    next.push_back(w);
            }
        }
        for (unsigned i = 0; i < front.size(); ++i)
            earlier.push_back(front[i]);
        front = next;
    }
}

// Floods outward from f over shared corners, so two parts touching at one vertex count as one
// area. The points play no part in the answer.
bool TMeshBase::IsTwoPtsAtSameArea(int f, const Pnt3&, int g, const Pnt3&) const
{
    const int nf = GetFNum();
    if (f < 0 || f >= nf || g < 0 || g >= nf)
        return false;
    if (f == g)
        return true;
    cvector<bool> marked(static_cast<unsigned>(nf), false);
    cvector<int> queue;
    queue.push_back(f);
    marked[f] = true;
    for (unsigned head = 0; head < queue.size(); ++head) {
        const TFace& face = m_faces[queue[head]];
        for (int i = 0; i < 3; ++i) {
            const int c = face.p(i);
            if (!guard::Valid(c, m_verts.size()))
                continue;
            const cvector<int>& adj = m_verts[c].AdjF();
            for (unsigned k = 0; k < adj.size(); ++k) {
                const int h = adj[k];
                if (!guard::Valid(h, static_cast<unsigned>(nf)) || marked[h])
                    continue;
                if (h == g)
                    return true;
                // Marked when queued rather than when visited, so a face enters the queue once.
                marked[h] = true;
                queue.push_back(h);
            }
        }
    }
    return false;
}

// Writes each boundary loop as its vertices followed by -1: two triangular holes could give 3, 4,
// 5, -1, 8, 9, 10, -1 and the result 2. It tests the face slots itself and does not depend on the
// boundary flags.
int TMeshBase::GetLoopNum(cvector<int>& loops, int vStart, int eStart, int) const
{
    loops.resize(0);
    if (vStart < 0)
        vStart = 0;
    if (eStart < 0)
        eStart = 0;
    const int nv = GetVNum();
    const int ne = GetENum();
    // Starting out as taken keeps inner vertices from being chosen; the ends of open edges are
    // released below.
    cvector<bool> taken(static_cast<unsigned>(nv > 0 ? nv : 0), true);
    cvector<bool> boundary(static_cast<unsigned>(ne > 0 ? ne : 0), false);
    for (int e = eStart; e < ne; ++e) {
        if (m_edges[e].GetFIdx(1) != -1)
            continue;
        boundary[e] = true;
        for (int k = 0; k < 2; ++k)
            if (guard::Valid(m_edges[e].GetIndex(k), static_cast<unsigned>(nv)))
                taken[m_edges[e].GetIndex(k)] = false;
    }
    int count = 0;
    for (;;) {
        int start = -1;
        for (int v = vStart; v < nv; ++v)
            if (!taken[v]) {
                start = v;
                break;
            }
        if (start == -1)
            return count;
        int cur = start;
        // Every step takes one more vertex, so the walk ends once no untaken neighbour remains
        // along an open edge. The vStart limit applies to starting points only; lower vertices can
        // still be walked into.
        while (cur != -1) {
            loops.push_back(cur);
            taken[cur] = true;
            int next = -1;
            const cvector<int>& adj = m_verts[cur].AdjE();
            for (unsigned i = 0; i < adj.size(); ++i) {
                const int e = adj[i];
                if (!guard::Valid(e, static_cast<unsigned>(ne)) || !boundary[e])
                    continue;
                const int w = m_edges[e].OtherEnd(cur);
                if (guard::Valid(w, static_cast<unsigned>(nv)) && !taken[w])
                    next = w;
            }
            cur = next;
        }
        loops.push_back(-1);
        ++count;
    }
}

// A mesh without edges counts as closed.
bool TMeshBase::IsCloseMesh()
{
    if (!m_boundaryFlagSet)
        SetBoundaryFlag(0, 0, 0);
    for (int e = 0; e < GetENum(); ++e)
        if (m_edges[e].IsBoundary())
            return false;
    return true;
}

void TMeshBase::ClearVisitedFlags()
{
    for (int v = 0; v < GetVNum(); ++v)
        m_verts[v].IsVisited() = false;
    for (int e = 0; e < GetENum(); ++e)
        m_edges[e].IsVisited() = false;
    for (int f = 0; f < GetFNum(); ++f)
        m_faces[f].IsVisited() = false;
}

} // namespace gomb
