// Building a mesh's edges and adjacency from its faces.
//
// What is built, in this order, is what callers rely on: edges numbered as
// the faces first use them (faces in order, corners in order), each oriented
// as its first face has it, slot 0 that face and slot 1 the last later face on
// it; a face's edge reference and neighbour across each corner's edge (on an
// edge of three faces or more, each later face and the first face point at
// each other); each vertex's edges in their numbering order and its faces in
// increasing order. A corner outside the vertex array joins nothing.
//
// The look-up works in compact arrays of a scratch arena, not through the
// vertices' own lists: looking an edge up there went from the vertex record to
// its list to each listed edge record, three cache misses where one will do,
// and the lists were grown a push at a time. The lists are filled last, each
// allocated once at its final size. Each face's edge references and
// neighbours go straight into the face as they are found: kept beside the
// faces as well, they were a second table of the edges in fresh memory, a
// third of the look-up's at every open.
#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "foundation/scratch_arena.h"
#include "kernel/mesh/mesh_base.h"

namespace gomb {

namespace {

// An edge as the look-up finds it: its ends as its first face has them, the
// corner (3 × face + corner) that made it, and for each end the edge made
// before it at that end (-1 for none). Numbered as the edges.
//
// Each vertex chains the edges at it, and a look-up walks the chain of the end
// with fewer edges so far: the middle of a fan of many faces (the cap of a fine
// cylinder, a polygon of a million corners cut into a fan) would otherwise be
// walked once for each of its edges, a time that grows with their square.
struct Link {
    int v[2];
    int corner;
    int next[2];
    // The chain slot of end x.
    int& NextAt(int x) { return next[v[0] == x ? 0 : 1]; }
};

// The corners of a face joined to another by an edge (corners outside the
// vertex array join nothing), each vertex once: the vertices that list the
// face. Returns their count.
inline int JoinedCorners(const int* c, unsigned nv, int out[3])
{
    const bool ok0 = guard::Valid(c[0], nv), ok1 = guard::Valid(c[1], nv), ok2 = guard::Valid(c[2], nv);
    int n = 0;
    if (ok0 && (ok1 || ok2))
        out[n++] = c[0];
    if (ok1 && (ok0 || ok2) && !(n > 0 && c[1] == c[0]))
        out[n++] = c[1];
    if (ok2 && (ok0 || ok1) && !(ok0 && c[2] == c[0]) && !(ok1 && (ok0 || ok2) && c[2] == c[1]))
        out[n++] = c[2];
    return n;
}

// The most edges a look-up walks at a vertex; beyond, the index answers.
constexpr int kChainWalked = 64;

// An edge's ends, either way round, as one key.
inline std::uint64_t PairKey(int a, int b)
{
    const std::uint32_t lo = std::uint32_t(std::min(a, b)), hi = std::uint32_t(std::max(a, b));
    return (std::uint64_t(lo) << 32) | hi;
}

// The arena's bytes for nv vertices and nf faces, with each array's padding:
// at most one edge per corner.
size_t ScratchBytes(int nv, int nf)
{
    const size_t perVertex = 3 * sizeof(int) + 2 * sizeof(int*);
    const size_t perFace = 3 * (sizeof(int) + sizeof(Link));
    return size_t(nv) * perVertex + size_t(nf) * perFace + 8 * 128;
}

} // namespace

void TMeshBase::CreateMeshEdges()
{
    const int nv = GetVNum();
    const int nf = GetFNum();
    if (nf == 0 || nv == 0)
        return;
    const unsigned vn = static_cast<unsigned>(nv);
    TVert* verts = m_verts.begin();
    TFace* faces = m_faces.begin();

    ScratchArena arena(ScratchBytes(nv, nf));
    // Per vertex: the last edge made at it, and how many edges and faces it
    // will list.
    int* latest = arena.Take<int>(size_t(nv));
    int* edgeCount = arena.Take<int>(size_t(nv));
    int* faceCount = arena.Take<int>(size_t(nv));
    std::fill_n(latest, nv, -1);
    std::fill_n(edgeCount, nv, 0);
    std::fill_n(faceCount, nv, 0);
    // Per edge: the look-up's link and the edge's second face.
    Link* links = arena.Take<Link>(size_t(nf) * 3);
    int* secondFace = arena.Take<int>(size_t(nf) * 3);

    // Edges at a vertex of more than kChainWalked edges (the spine of a book
    // of pages, the middle of two fans) are also kept in an index by their
    // ends: the chains of both ends of such an edge are long, and walking one
    // for each face on it would take the square of their length.
    std::unordered_map<std::uint64_t, int> heavy;
    int ne = 0;
    for (int f = 0; f < nf; ++f) {
        TFace& face = faces[f];
        const int c[3] = {face.p(0), face.p(1), face.p(2)};
        face.SetEdgeRef(-1, -1, -1);
        face.SetAdjacent(-1, -1, -1);
        for (int a = 0; a < 3; ++a) {
            const int u = c[a];
            const int w = c[a == 2 ? 0 : a + 1];
            if (!guard::Valid(u, vn) || !guard::Valid(w, vn))
                continue;
            const bool fromU = edgeCount[u] <= edgeCount[w];
            const int x = fromU ? u : w, y = fromU ? w : u;
            int en = -1;
            if (edgeCount[x] <= kChainWalked) {
                en = latest[x];
                while (en >= 0 && links[en].v[0] + links[en].v[1] - x != y)
                    en = links[en].NextAt(x);
            } else {
                const auto at = heavy.find(PairKey(u, w));
                en = at == heavy.end() ? -1 : at->second;
            }
            if (en < 0) {
                en = ne++;
                // An edge from a vertex to itself is chained once.
                links[en] = Link{{u, w}, 3 * f + a, {latest[u], u == w ? -1 : latest[w]}};
                secondFace[en] = -1;
                latest[u] = en;
                latest[w] = en;
                // An edge from a vertex to itself is listed there twice.
                for (const int end : {u, w}) {
                    if (++edgeCount[end] == kChainWalked + 1) {
                        // From now on its edges are looked up in the index:
                        // all it has so far go in.
                        for (int e = latest[end]; e >= 0; e = links[e].NextAt(end))
                            heavy.emplace(PairKey(links[e].v[0], links[e].v[1]), e);
                    } else if (edgeCount[end] > kChainWalked + 1) {
                        heavy.emplace(PairKey(u, w), en);
                    }
                }
            } else {
                // The face that made the edge saw it first at the corner that
                // made it; it may be this face itself, at an earlier corner.
                const int made = links[en].corner;
                secondFace[en] = f;
                face.SetAdjacent(a, made / 3);
                faces[made / 3].SetAdjacent(made % 3, f);
            }
            face.SetEdgeRef(a, en);
        }
        int joined[3];
        const int n = JoinedCorners(c, vn, joined);
        for (int k = 0; k < n; ++k)
            ++faceCount[joined[k]];
    }

    m_edges.resize(0);
    m_edges.reserve(static_cast<unsigned>(nv + nf + 98));
    for (int en = 0; en < ne; ++en) {
        TEdge e;
        e.EdgeTag = 0;
        e.SetIndex(links[en].v[0], links[en].v[1]);
        e.GetFIdx(0) = links[en].corner / 3;
        e.GetFIdx(1) = secondFace[en];
        e.GetVisible() = true;
        e.IsBoundary() = false;
        e.IsVisited() = false;
        m_edges.push_back(e);
    }
    // Each list at its final size, then filled in order.
    int** edgeAt = arena.Take<int*>(size_t(nv));
    int** faceAt = arena.Take<int*>(size_t(nv));
    for (int v = 0; v < nv; ++v) {
        cvector<int>& edges = verts[v].AdjE();
        edges.resize(0);
        edges.resize(static_cast<unsigned>(edgeCount[v]));
        edgeAt[v] = edges.begin();
        cvector<int>& around = verts[v].AdjF();
        around.resize(0);
        around.resize(static_cast<unsigned>(faceCount[v]));
        faceAt[v] = around.begin();
    }
    for (int f = 0; f < nf; ++f) {
        const int c[3] = {faces[f].p(0), faces[f].p(1), faces[f].p(2)};
        int joined[3];
        const int n = JoinedCorners(c, vn, joined);
        for (int k = 0; k < n; ++k)
            *faceAt[joined[k]]++ = f;
    }
    for (int e = 0; e < ne; ++e) {
        *edgeAt[links[e].v[0]]++ = e;
        *edgeAt[links[e].v[1]]++ = e;
    }
}

} // namespace gomb
