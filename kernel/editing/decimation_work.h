#pragma once
// The decimation's working records (decimation.cpp): compact copies of the
// source's positions, edges, faces and vertex adjacency lists, all in one
// scratch arena, the renumbering of the kept ones once the collapses are done,
// and the writing of the result from them (decimation_result.cpp). Only the
// decimation's own files include it.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "foundation/scratch_arena.h"
#include "kernel/mesh/index_guard.h"
#include "kernel/mesh/mesh_base.h"

namespace gomb {
namespace editing {
namespace decimwork {

// The marks (see decimation.cpp).
enum : int { kLive = 0, kRemoved = 1, kRefused = 2 };
enum : int { kUntouched = 0, kGone = 1, kChanged = 2 };

// Asks for the cache line at p ahead of its use; a hint only.
inline void PrefetchLine(const void* p)
{
#if defined(__GNUC__)
    __builtin_prefetch(p);
#else
    (void)p;
#endif
}

// The new index of record i by map (old index to new, -1 for a removed
// record); -1 for an index outside the map.
inline int Renumbered(const ScratchVector<int>& map, int i)
{
    return guard::Valid(i, static_cast<unsigned>(map.size())) ? map[i] : -1;
}

// Where a vertex's list lies in the pool of lists, and its room there.
struct Span {
    unsigned start = 0, size = 0, room = 0;
};

// The working record of a vertex, one cache line: a collapse reads the
// position, lists and flags of every vertex it touches, and each of those
// costs a miss at a collapse site far from the previous one.
struct alignas(64) Vert {
    Pnt3 pos;
    Span edges, faces;
    char boundary;
    char mark;
    // Set at both ends of every refused edge, and wherever such an end goes.
    char mayHaveRefused;
    // Scratch of the check of shared neighbours, cleared after each use.
    char neighbour;
};

// The adjacency lists of every vertex in one pool, a vertex's edges and faces
// side by side. A list that outgrows its room moves to the end of the pool
// with twice the room, so appends cost no allocation of their own. Entries
// are read by position, never through a pointer, since an append to one list
// may move the pool.
class ListPool {
public:
    explicit ListPool(ScratchArena& arena)
        : m_pool(arena)
    {
    }
    void Reserve(size_t entries) { m_pool.reserve(entries); }
    // Makes span the list of the values of list, with room to spare.
    void Add(Span& span, const cvector<int>& list)
    {
        span.start = static_cast<unsigned>(m_pool.size());
        span.size = list.size();
        span.room = list.size() + kSlack;
        m_pool.insert(m_pool.end(), list.begin(), list.end());
        m_pool.resize(m_pool.size() + kSlack, -1);
    }
    // Every entry x of span becomes map[x] (-1 outside it).
    void Renumber(const Span& span, const ScratchVector<int>& map)
    {
        for (unsigned i = 0; i < span.size; ++i) {
            int& x = m_pool[span.start + i];
            x = Renumbered(map, x);
        }
    }
    int At(const Span& span, unsigned i) const { return m_pool[span.start + i]; }
    void Prefetch(const Span& span) const { PrefetchLine(m_pool.data() + span.start); }
    // Appends x when keep. Only the size depends on keep, so that a choice
    // as good as random costs no branch.
    void AppendIf(Span& span, int x, bool keep)
    {
        if (span.size == span.room) {
            const unsigned start = static_cast<unsigned>(m_pool.size());
            m_pool.resize(m_pool.size() + 2 * span.room, -1);
            std::copy_n(m_pool.begin() + span.start, span.size, m_pool.begin() + start);
            span.start = start;
            span.room *= 2;
        }
        m_pool[span.start + span.size] = x;
        span.size += keep;
    }
    // Removes the first x, keeping the order of the rest.
    void RemoveFirst(Span& span, int x)
    {
        const auto first = m_pool.begin() + span.start;
        const auto last = first + span.size;
        const auto at = std::find(first, last, x);
        if (at == last)
            return;
        std::copy(at + 1, last, at);
        --span.size;
    }

    static constexpr unsigned kSlack = 2;

private:
    ScratchVector<int> m_pool;
};

// One kind of list (Kind: edges or faces) of every vertex.
template <Span Vert::*Kind>
class AdjacencyLists {
public:
    AdjacencyLists(ScratchVector<Vert>& verts, ListPool& pool)
        : m_verts(verts)
        , m_pool(pool)
    {
    }
    unsigned Size(int v) const { return (m_verts[v].*Kind).size; }
    int At(int v, unsigned i) const { return m_pool.At(m_verts[v].*Kind, i); }
    void Append(int v, int x) { m_pool.AppendIf(m_verts[v].*Kind, x, true); }
    void AppendIf(int v, int x, bool keep) { m_pool.AppendIf(m_verts[v].*Kind, x, keep); }
    void RemoveFirst(int v, int x) { m_pool.RemoveFirst(m_verts[v].*Kind, x); }
    void Clear(int v) { (m_verts[v].*Kind).size = 0; }

private:
    ScratchVector<Vert>& m_verts;
    ListPool& m_pool;
};

// Two to a cache line.
struct alignas(32) Edge {
    int v[2];
    int f[2];
    double len;
    int state;
    bool boundary;
};

// One to a cache line: the soundness check reads all of it for every face
// around a collapse.
struct alignas(64) Face {
    int v[3];
    int e[3];
    Pnt3 norm;
    bool removed;
    // The last crossing check that looked at this face.
    unsigned visit;
};

// The old-to-new index of every kept record of a decimation, -1 for a removed
// one, and the old index of every kept record.
struct Renumbering {
    template <typename Work>
    Renumbering(const Work& w, ScratchArena& arena)
        : vMap(arena)
        , eMap(arena)
        , fMap(arena)
        , vOld(arena)
        , eOld(arena)
        , fOld(arena)
    {
        Number(w.nv, [&w](int v) { return w.KeptVert(v); }, vMap, vOld);
        Number(w.ne, [&w](int e) { return w.KeptEdge(e); }, eMap, eOld);
        Number(w.nf, [&w](int f) { return w.KeptFace(f); }, fMap, fOld);
    }

    ScratchVector<int> vMap, eMap, fMap;
    ScratchVector<int> vOld, eOld, fOld;

private:
    template <typename Kept>
    static void Number(int count, Kept kept, ScratchVector<int>& map, ScratchVector<int>& old)
    {
        map.assign(static_cast<size_t>(count), -1);
        old.clear();
        old.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            if (kept(i)) {
                map[i] = static_cast<int>(old.size());
                old.push_back(i);
            }
    }
};

// The working records of a decimation, as Simplification's steps 1 to 4 leave
// them on the copy: lengths and face normals from the source, boundary flags
// rebuilt, every mark cleared.
struct Work {
    Work(const TMeshBase& in, ScratchArena& arena)
        : nv(in.GetVNum())
        , ne(in.GetENum())
        , nf(in.GetFNum())
        , verts(arena)
        , pool(arena)
        , edges(arena)
        , faces(arena)
        , adjE(verts, pool)
        , adjF(verts, pool)
    {
        // The records are appended as they are made rather than cleared first:
        // they are many megabytes on a large mesh. Each source vertex is read
        // once, for its position and both lists. The pool's room is worked out
        // from the counts, each edge in two lists and each face in three, not
        // from a pass over the large vertex records; lists longer than that
        // only make it grow.
        pool.Reserve(2 * (2 * size_t(ne) + 3 * size_t(nf) + 2 * ListPool::kSlack * size_t(nv)));
        verts.reserve(static_cast<size_t>(nv));
        for (int v = 0; v < nv; ++v) {
            const TVert& src = in.GetV(v);
            Vert vert;
            vert.pos = src.Pos();
            pool.Add(vert.edges, src.AdjE());
            pool.Add(vert.faces, src.AdjF());
            vert.boundary = 0;
            vert.mark = kUntouched;
            vert.mayHaveRefused = 0;
            vert.neighbour = 0;
            verts.push_back(vert);
        }
        edges.reserve(static_cast<size_t>(ne));
        for (int e = 0; e < ne; ++e) {
            const TEdge& src = in.GetE(e);
            Edge edge;
            for (int i = 0; i < 2; ++i) {
                edge.v[i] = src.p(i);
                edge.f[i] = src.GetFIdx(i);
            }
            edge.len = (At(edge.v[0]) - At(edge.v[1])).Magnitude();
            lengthSum += edge.len;
            edge.state = kLive;
            edge.boundary = edge.f[0] != -1 && edge.f[1] == -1;
            if (edge.boundary)
                for (int i = 0; i < 2; ++i)
                    if (ValidVert(edge.v[i]) && adjE.Size(edge.v[i]) > 0)
                        verts[edge.v[i]].boundary = 1;
            edges.push_back(edge);
        }
        // The face normals taken here are the ones every collapse is judged against.
        faces.reserve(static_cast<size_t>(nf));
        for (int f = 0; f < nf; ++f) {
            const TFace& src = in.GetF(f);
            Face face;
            for (int i = 0; i < 3; ++i) {
                face.v[i] = src.p(i);
                face.e[i] = src.GetEdgeRef(i);
            }
            const Pnt3 n = (At(face.v[1]) - At(face.v[0])).Cross(At(face.v[2]) - At(face.v[0]));
            const double len = n.Magnitude();
            face.norm = len > 0.0 ? n * (1.0 / len) : Pnt3(0, 0, 0);
            face.removed = false;
            face.visit = 0;
            faces.push_back(face);
        }
    }

    // Keeps only the kept records, renumbered densely in their order by r
    // (made from these records); every link to a removed record becomes -1.
    // Each record moves down, never up, so one pass in order does it in place.
    void Compact(const Renumbering& r)
    {
        nv = static_cast<int>(r.vOld.size());
        ne = static_cast<int>(r.eOld.size());
        nf = static_cast<int>(r.fOld.size());
        for (int v = 0; v < nv; ++v) {
            Vert& vert = verts[v];
            vert = verts[r.vOld[v]];
            pool.Renumber(vert.edges, r.eMap);
            pool.Renumber(vert.faces, r.fMap);
        }
        for (int e = 0; e < ne; ++e) {
            Edge& edge = edges[e];
            edge = edges[r.eOld[e]];
            for (int i = 0; i < 2; ++i) {
                edge.v[i] = Renumbered(r.vMap, edge.v[i]);
                edge.f[i] = Renumbered(r.fMap, edge.f[i]);
            }
        }
        for (int f = 0; f < nf; ++f) {
            Face& face = faces[f];
            face = faces[r.fOld[f]];
            for (int i = 0; i < 3; ++i) {
                face.v[i] = Renumbered(r.vMap, face.v[i]);
                face.e[i] = Renumbered(r.eMap, face.e[i]);
            }
        }
        verts.resize(static_cast<size_t>(nv));
        edges.resize(static_cast<size_t>(ne));
        faces.resize(static_cast<size_t>(nf));
    }

    bool ValidVert(int v) const { return guard::Valid(v, static_cast<unsigned>(nv)); }
    bool KeptVert(int v) const { return ValidVert(v) && verts[v].mark != kGone; }
    bool KeptEdge(int e) const { return guard::Valid(e, static_cast<unsigned>(ne)) && edges[e].state != kRemoved; }
    bool KeptFace(int f) const { return guard::Valid(f, static_cast<unsigned>(nf)) && !faces[f].removed; }
    // The position of v, the origin for an index outside the vertices.
    Pnt3 At(int v) const { return ValidVert(v) ? verts[v].pos : Pnt3(0, 0, 0); }

    int nv, ne, nf;
    // The source's edge lengths added up in edge order.
    double lengthSum = 0.0;
    ScratchVector<Vert> verts;
    ListPool pool;
    ScratchVector<Edge> edges;
    ScratchVector<Face> faces;
    AdjacencyLists<&Vert::edges> adjE;
    AdjacencyLists<&Vert::faces> adjF;
};

// out becomes the compacted, flipped mesh: the kept vertices and faces of the
// source in their order, with the working positions and corners; the other
// fields of each record are the source's. The edges and adjacency lists are
// left to CreateMeshEdges, which builds them from the faces alone; only a mesh
// left without faces or vertices, where it builds nothing, gets the kept edges
// and lists written. w holds the kept records renumbered by r.
// When there are faces and every corner names a vertex, also writes the
// normals ComputeNormals(false, true) gives once the edges are built and
// returns true; else leaves them to it and returns false.
bool WriteKept(const TMeshBase& in, Work& w, const Renumbering& r, TMeshBase& out, ScratchArena& arena);

// The mesh-wide values of the source that a copy carries and no step below
// recomputes.
void CopyMeshValues(const TMeshBase& in, TMeshBase& out);

} // namespace decimwork
} // namespace editing
} // namespace gomb
