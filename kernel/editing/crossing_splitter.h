#pragma once
// The working records of the union by split faces (crossing_split.h): the
// crossing curves' points and pieces, the triangles each mesh is cut into,
// and Splitter, which follows the curves from the seeds
// (crossing_trace.cpp), splits each crossed face along them
// (crossing_face_split.cpp), tells which pieces lie outside the other mesh and
// builds the united mesh of them (crossing_keep.cpp). Only those files and
// crossing_split.cpp, which drives it, include this header.
#include <cstdint>
#include <initializer_list>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "kernel/editing/face_pair.h"
#include "kernel/mesh/mesh_base.h"

namespace gomb {
namespace editing {
namespace crossing {

inline const Pnt3& P(const TMeshBase& m, int v) { return m.GetV(v).Pos(); }

// A point of a crossing curve: where edge `edge` of mesh `mesh` (0 a, 1 b)
// passes through face `face` of the other mesh, at parameter t from the edge's
// first end.
struct Node {
    Pnt3 pos;
    int mesh, edge, face;
    double t;
    int segs[2];
    int nsegs;
};

// A straight piece of a crossing curve: in face fa of a and face fb of b.
struct Piece {
    int n0, n1, fa, fb;
};

struct Tri {
    int v[3];
    int source;
    bool split;
};

// The vertex's own fields without its adjacency lists, which the new mesh
// builds afresh (copying them would cost a heap block per vertex).
void CopyRecord(const TVert& from, TVert& to);

class Splitter {
public:
    // origin[s] (if given) maps each face of mesh s to the face of the
    // caller's mesh it was split from, for the kept faces' source index.
    Splitter(const TMeshBase& a, const TMeshBase& b, const std::vector<int>* const* origin = nullptr)
        : m_mesh{&a, &b}
    {
        m_origin[0] = origin ? origin[0] : nullptr;
        m_origin[1] = origin ? origin[1] : nullptr;
        m_faceSegs[0].resize(static_cast<size_t>(a.GetFNum()));
        m_faceSegs[1].resize(static_cast<size_t>(b.GetFNum()));
        m_seedFace[0].assign(static_cast<size_t>(a.GetFNum()), 0);
        m_seedFace[1].assign(static_cast<size_t>(b.GetFNum()), 0);
        m_base[0] = 0;
        m_base[1] = a.GetVNum();
        m_firstNode = a.GetVNum() + b.GetVNum();
    }

    // Follows the curves from the seeds; false on a refusal or no crossing.
    bool Trace(const std::vector<FacePair>& seeds);

    // No move can help: no crossing at all, or a curve that runs into a rim.
    bool Hopeless() const { return m_rim || m_apart; }

    bool Split();

    // A curve lying wholly inside one face of a mesh: the face and the middle
    // of the curve's points.
    struct LoopInside {
        int mesh, face;
        Pnt3 centre;
    };
    const std::vector<LoopInside>& LoopsInside() const { return m_loops; }

    // Marks each face of each mesh kept when it lies outside the other mesh.
    bool Classify();

    // Every kept piece of a split face stands taller across its longest side
    // than the rounding of its part moved far off can change it, or than the
    // face it came from where that was thinner already: a curve across a
    // needle near its tip leaves a piece far thinner than the needle, which
    // rounds flat or turns over through its neighbours once the part is moved.
    bool KeptPiecesStand() const;

    void Assemble(TMeshBase& united, std::vector<char>& seam, TMeshBase* outsideB) const;

private:
    int Id(int s, int v) const { return m_base[s] + v; }

    const Pnt3& Pos(int id) const
    {
        if (id >= m_firstNode)
            return m_nodes[id - m_firstNode].pos;
        return id >= m_base[1] ? P(*m_mesh[1], id - m_base[1]) : P(*m_mesh[0], id);
    }

    // The node where edge e of mesh s passes through face g of the other mesh.
    int NodeFor(int s, int e, int g, double t);

    // The crossing of face fa of a and face fb of b (each pair once): its
    // piece, and the pairs along the curve beyond each new node queued.
    bool CrossPair(int fa, int fb, std::vector<FacePair>& queue);

    // Face f of mesh s cut along its pieces of the curve into triangles (output
    // vertex ids, three per triangle, wound as the face).
    bool SplitFace(int s, int f, std::vector<int>& tris);

    // Splits the polygon holding both ends of the chord in two along it.
    static bool Cut(std::vector<std::vector<int>>& polygons, const std::vector<int>& chord);

    double Quality(int a, int b, int c) const;

    // Ear clipping in the face's plane, the best-shaped ear first; false when no
    // ear can be told apart from a flat one.
    bool Triangulate(std::vector<int> ring, int drop, int sigma, std::vector<int>& tris) const;

    // Whether the segment from ring[i] to ring[j] (not neighbours) runs inside
    // the polygon: it leaves each end into the polygon's inside, meets no other
    // corner and crosses no side. `o` is the orientation of three ring vertices,
    // positive for the polygon's own turning.
    template <class Orient>
    bool InsideDiagonal(const std::vector<int>& ring, size_t i, size_t j, int drop, Orient o) const;

    // The polygon cut into triangles along diagonals that run inside it, chosen
    // so that the flattest triangle is as far from flat as it can be. Clipping
    // ears one by one can strand a corner of the curve that lies on the line
    // through two others (a corner laid on a corner leaves such), with only a
    // flat triangle left to take it; some other choice of diagonals serves.
    bool TriangulateByDiagonals(const std::vector<int>& ring, int drop, int sigma, std::vector<int>& tris) const;

    template <class Root>
    bool SettleUntouched(int s, std::vector<int>& side, Root& root) const;

    // The faces of mesh s fall into regions that meet only across the curve;
    // each region lies inside or outside the other mesh, and the sides flip
    // across the curve. The ends of each crossed edge tell the side of their
    // regions (the end behind the face it crosses first lies inside).
    bool ClassifyMesh(int s, const std::unordered_set<std::uint64_t>& curve);

    // The kept faces of the listed meshes as one mesh; `map` from output ids
    // to the mesh's vertices.
    void Build(TMeshBase& out, std::initializer_list<int> meshes, std::vector<int>& map) const;

    const TMeshBase* m_mesh[2];
    const std::vector<int>* m_origin[2];
    std::vector<LoopInside> m_loops;
    bool m_loopInside = false;
    bool m_rim = false;
    bool m_apart = false;
    int m_base[2];
    int m_firstNode;
    std::vector<Node> m_nodes;
    std::vector<Piece> m_pieces;
    std::unordered_map<std::uint64_t, int> m_nodeOf;
    std::unordered_set<std::uint64_t> m_donePairs;
    std::vector<int> m_fresh;
    std::vector<std::vector<int>> m_faceSegs[2];
    std::vector<char> m_seedFace[2]; // faces named by a seed pair
    std::vector<Tri> m_tris[2];
    std::vector<char> m_keep[2];
};

} // namespace crossing
} // namespace editing
} // namespace gomb
