// Walking the open rim of a mesh into ordered loops of vertices and edges.
#include "kernel/geometry/index_lists.h"
#include "kernel/mesh/mesh_base.h"

namespace gomb {

// Takes an unused rim edge as the start, walks from one of its ends along unused rim edges, and
// repeats until none is left. Loops are appended, so the caller's lists should come in empty. For
// a closed loop, edges[k] joins verts[k] to the next vertex, and the first vertex is not repeated.
bool TMeshBase::FindBLoop(cvector<cvector<int>>& loopVerts, cvector<cvector<int>>& loopEdges)
{
    // The walk depends on the boundary flags, so they are set on first use; this is why the method
    // is not const.
    if (!HasBoundaryFlagSet())
        SetBoundaryFlag(0, 0, 0);

    const int ne = GetENum();
    const int nv = GetVNum();
    // Interior edges count as visited from the start.
    cvector<char> visited(static_cast<unsigned>(ne), 0);
    for (int e = 0; e < ne; ++e)
        visited[e] = m_edges[e].IsBoundary() ? 0 : 1;

    auto open = [&](int e) { return guard::Valid(e, m_edges.size()) && m_edges[e].IsBoundary() && !visited[e]; };
    auto firstOpenAt = [&](int v) {
        if (!guard::Valid(v, static_cast<unsigned>(nv)))
            return -1;
        const cvector<int>& adj = m_verts[v].AdjE();
        for (unsigned k = 0; k < adj.size(); ++k)
            if (open(adj[k]))
                return adj[k];
        return -1;
    };

    for (;;) {
        int start = -1;
        for (int e = 0; e < ne && start == -1; ++e)
            if (open(e))
                start = e;
        if (start == -1)
            break;
        // Marking the start edge leaves a gap in the loop. The walk begins at one end of it and
        // stops at the other, so no vertex is listed twice in a simple loop.
        visited[start] = 1;

        int v = m_edges[start].p(0);
        if (firstOpenAt(v) == -1) {
            v = m_edges[start].p(1);
            if (firstOpenAt(v) == -1)
                break;
        }

        cvector<int> verts;
        cvector<int> edges;
        for (;;) {
            verts.push_back(v);
            const int e = firstOpenAt(v);
            if (e == -1)
                break;
            visited[e] = 1;
            edges.push_back(e);
            const int next = m_edges[e].p(0) != v ? m_edges[e].p(0) : m_edges[e].p(1);
            if (next == v)
                break;
            v = next;
        }
        // The edge that closes the loop; none when the walk ended where it began.
        const int first = verts[0];
        const int last = verts[verts.size() - 1];
        // For a rim triangle 0-1-2 started on edge 0-1, the walk may list 0, 2, 1; the edge
        // between 0 and 1 is then looked up and added last.
        edges.push_back(first != last ? GetEdgeIdBy(first, last) : -1);
        loopVerts.push_back(verts);
        loopEdges.push_back(edges);
    }
    return true;
}

// Walks one rim loop in the direction from first to second. Being const, it cannot set the
// boundary flags, so they must be set beforehand. A failure during the walk leaves part of the
// loop in the output lists.
bool TMeshBase::FindOneBLoop(int first, int second, cvector<int>& verts, cvector<Pnt3>& points,
                             cvector<int>& edges) const
{
    if (first == -1 || second == -1)
        return false;
    const int ne = GetENum();
    int s = -1;
    for (int e = 0; e < ne && s == -1; ++e) {
        const TEdge& edge = m_edges[e];
        if ((edge.p(0) == first && edge.p(1) == second) || (edge.p(0) == second && edge.p(1) == first))
            s = e;
    }
    if (s == -1)
        return false;

    verts.resize(0);
    points.resize(0);
    edges.resize(0);
    verts.push_back(first);
    verts.push_back(second);
    edges.push_back(s);

    for (int step = 0;;) {
        const int v = verts[verts.size() - 1];
        const int prev = edges[edges.size() - 1];
        if (!guard::Valid(v, m_verts.size()))
            return false;
        const cvector<int>& adj = m_verts[v].AdjE();
        int e = -1;
        // Leaving out the edge just used keeps the walk from turning back.
        for (unsigned k = 0; k < adj.size() && e == -1; ++k)
            if (adj[k] != prev && guard::Valid(adj[k], m_edges.size()) && m_edges[adj[k]].IsBoundary())
                e = adj[k];
        if (e == -1)
            return false;
        if (e == s)
            break;
        edges.push_back(e);
        const TEdge& edge = m_edges[e];
        // Only the far end is new, and it becomes the vertex the next step starts from. On a rim
        // 0-1-2-3 the edge 3-0 adds nothing, and touching vertex 0 ends the walk.
        for (int k = 0; k < 2; ++k)
            if (!IsInTheVarray(edge.p(k), verts))
                verts.push_back(edge.p(k));
        if (edge.p(0) == first || edge.p(1) == first)
            break;
        // A walk that never gets back to first would run forever; no loop needs more steps than
        // the mesh has edges.
        if (++step > ne)
            return false;
    }
    // Unlike in FindBLoop, the first vertex is repeated, so verts and points are one longer than
    // edges.
    verts.push_back(first);
    points.reserve(verts.size());
    for (unsigned i = 0; i < verts.size(); ++i)
        points.push_back(GetV(verts[i]).Pos());
    return true;
}

} // namespace gomb
