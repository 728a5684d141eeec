/*
 * Checks the edges, adjacency lists and boundary flags that a mesh derives from its faces, plus
 * the queries and walks built on them. ExpectSoundTopology is the general check: PairUse recounts
 * the sides of the faces without using the mesh's edges, and each edge, vertex and face is then
 * compared with that count. The other tests use meshes small enough to number by hand and pin
 * exact ids, orders and failure values. Boundary flags have to be set with SetBoundaryFlag before
 * they are read, while edges are there as soon as the fixture returns the mesh.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "kernel/mesh/mesh_base.h"
#include "tests/kernel/mesh/mesh_fixtures.h"

using gomb::cvector;
using gomb::Pnt3;
using gomb::TMeshBase;

namespace {

std::vector<int> ToStd(const cvector<int>& v)
{
    return std::vector<int>(v.begin(), v.end());
}

using Pair = std::pair<int, int>;
// Puts the smaller index first, so that a side walked as (2, 1) by one face and (1, 2) by its
// neighbour is one key.
Pair Key(int a, int b) { return Pair(std::min(a, b), std::max(a, b)); }

// Faces using each unordered vertex pair, counted from the faces alone.
std::map<Pair, std::vector<int>> PairUse(const TMeshBase& m)
{
    std::map<Pair, std::vector<int>> use;
    // Faces are visited in increasing order, so each list's front is the lowest face on the pair
    // and its back the highest; the slot checks in ExpectSoundTopology rely on that.
    for (int f = 0; f < m.GetFNum(); ++f)
        for (int i = 0; i < 3; ++i)
            use[Key(m.GetF(f).p(i), m.GetF(f).p((i + 1) % 3))].push_back(f);
    return use;
}

// Every invariant the rest of the kernel relies on after CreateMeshEdges and
// SetBoundaryFlag(0, 0, 0), checked against counts made from the faces alone.
void ExpectSoundTopology(TMeshBase& m, int eulerCharacteristic)
{
    m.SetBoundaryFlag(0, 0, 0);
    const auto use = PairUse(m);
    // Equal counts here, a known pair for each edge below and an edge for each face side further
    // down together make edges and pairs match one to one, without duplicates.
    ASSERT_EQ(m.GetENum(), static_cast<int>(use.size()));
    // V - E + F is 2 for a closed sphere-like surface, 1 for a disc and 0 for a disc with one
    // hole. Grid(4) has 25 vertices, 56 edges and 32 faces: 25 - 56 + 32 = 1.
    EXPECT_EQ(m.GetVNum() - m.GetENum() + m.GetFNum(), eulerCharacteristic);

    std::set<int> rimVerts;
    for (int e = 0; e < m.GetENum(); ++e) {
        const gomb::TEdge& edge = m.GetE(e);
        const auto it = use.find(Key(edge.GetIndex(0), edge.GetIndex(1)));
        ASSERT_NE(it, use.end());
        EXPECT_NE(edge.GetFIdx(0), -1);
        EXPECT_GE(edge.GetAdjFCount(), 1);
        // An edge has two face slots, so the count stops at 2 even where more faces meet. With
        // faces 0, 1 and 2 on one pair, the slots hold 0 and 2.
        EXPECT_LE(edge.GetAdjFCount(), 2);
        EXPECT_EQ(edge.GetFIdx(0), it->second.front()) << "slot 0 is the face that made the edge";
        const bool rim = it->second.size() == 1;
        EXPECT_EQ(edge.IsBoundary(), rim) << "edge " << e;
        if (rim) {
            rimVerts.insert(edge.GetIndex(0));
            rimVerts.insert(edge.GetIndex(1));
        } else {
            EXPECT_EQ(edge.GetFIdx(1), it->second.back()) << "slot 1 holds the last face on the pair";
        }
    }
    for (int v = 0; v < m.GetVNum(); ++v) {
        const bool rim = rimVerts.count(v) > 0;
        EXPECT_EQ(m.GetV(v).IsOnBoundary(), rim) << "vertex " << v;
        EXPECT_EQ(m.GetV(v).BoundaryMark, rim ? 1 : 0);
        // The vertex lists exactly its edges and, in increasing order, its faces.
        std::vector<int> expectEdges, expectFaces;
        for (int e = 0; e < m.GetENum(); ++e)
            if (m.GetE(e).GetIndex(0) == v || m.GetE(e).GetIndex(1) == v)
                expectEdges.push_back(e);
        for (int f = 0; f < m.GetFNum(); ++f)
            for (int i = 0; i < 3; ++i)
                if (m.GetF(f).p(i) == v) {
                    expectFaces.push_back(f);
                    // Counts a face once for this vertex even if it names it at two corners.
                    break;
                }
        // Edges are sorted before comparing because their order is not part of this check; the
        // faces are compared as stored, so theirs is.
        std::vector<int> edges = ToStd(m.GetV(v).AdjE());
        std::sort(edges.begin(), edges.end());
        EXPECT_EQ(edges, expectEdges);
        EXPECT_EQ(ToStd(m.GetV(v).AdjF()), expectFaces);
    }
    for (int f = 0; f < m.GetFNum(); ++f) {
        const gomb::TFace& face = m.GetF(f);
        bool rimFace = false;
        for (int i = 0; i < 3; ++i) {
            const int e = face.GetEdgeRef(i);
            ASSERT_NE(e, -1);
            const gomb::TEdge& edge = m.GetE(e);
            EXPECT_EQ(Key(edge.GetIndex(0), edge.GetIndex(1)), Key(face.p(i), face.p((i + 1) % 3)));
            // A middle face of three or more on a pair is in neither slot, hence the third
            // alternative.
            EXPECT_TRUE(edge.GetFIdx(0) == f || edge.GetFIdx(1) == f || use.at(Key(face.p(i), face.p((i + 1) % 3))).size() > 2);
            rimFace = rimFace || edge.IsBoundary();
            const int g = face.GetAdjacent(i);
            if (edge.IsBoundary()) {
                EXPECT_EQ(g, -1);
            } else if (edge.GetAdjFCount() == 2 && use.at(Key(face.p(i), face.p((i + 1) % 3))).size() == 2) {
                // Manifold edge: adjacency is symmetric across it.
                ASSERT_NE(g, -1);
                EXPECT_EQ(m.GetAdjFid(f, e), g);
                int back = -1;
                // Finds the side of g that uses the same edge and reads the neighbour there, which
                // has to be f again.
                for (int k = 0; k < 3; ++k)
                    if (m.GetF(g).GetEdgeRef(k) == e)
                        back = m.GetF(g).GetAdjacent(k);
                EXPECT_EQ(back, f);
                EXPECT_TRUE(m.IsAdjacent(f, g));
                EXPECT_EQ(m.GetSharedEdge(f, g), e);
            }
        }
        EXPECT_EQ(face.IsBoundary(), rimFace);
    }
    EXPECT_EQ(m.IsCloseMesh(), rimVerts.empty());
}

} // namespace

TEST(MeshTopology, InvariantsOnIndependentFixtures)
{
    struct Case {
        const char* name;
        TMeshBase mesh;
        int euler;
    };
    Case cases[] = {
        {"tetrahedron", meshfix::Tetrahedron(), 2},
        {"cube", meshfix::Cube(2.0), 2},
        {"icosphere level 0", meshfix::Icosphere(0, 50.0), 2},
        {"icosphere level 2", meshfix::Icosphere(2, 50.0), 2},
        {"icosphere level 3", meshfix::Icosphere(3, 50.0), 2},
        {"grid", meshfix::Grid(4), 1},
        {"grid with hole", meshfix::Grid(5, [](int i, int j) { return i == 2 && j >= 1 && j <= 3; }), 0},
        {"book", meshfix::Book(), 1},
        {"closed cylinder", meshfix::ClosedCylinder(12, 3, 5.0, 10.0), 2},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectSoundTopology(c.mesh, c.euler);
    }
}

TEST(MeshTopology, IcosphereCountsFollowSubdivision)
{
    for (int level = 0; level <= 3; ++level) {
        TMeshBase m = meshfix::Icosphere(level, 50.0);
        // k is 4 to the power of level, as each level splits a triangle into four. Level 2 gives k
        // = 16: 162 vertices, 480 edges and 320 faces, and 162 - 480 + 320 = 2.
        const int k = 1 << (2 * level);
        EXPECT_EQ(m.GetVNum(), 10 * k + 2);
        EXPECT_EQ(m.GetENum(), 30 * k);
        EXPECT_EQ(m.GetFNum(), 20 * k);
    }
}

TEST(MeshTopology, TwoTrianglesEdgeOrderAndAdjacency)
{
    TMeshBase m = meshfix::Make({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{0, 1, 2}, {2, 1, 3}});
    ASSERT_EQ(m.GetENum(), 5);
    // Edges are numbered as the faces' sides first appear and keep that direction. Face 1 starts
    // with (2, 1), which is edge 1 already, so it adds just (1, 3) and (3, 2).
    const int expect[5][2] = {{0, 1}, {1, 2}, {2, 0}, {1, 3}, {3, 2}};
    for (int e = 0; e < 5; ++e) {
        EXPECT_EQ(m.GetE(e).GetIndex(0), expect[e][0]) << e;
        EXPECT_EQ(m.GetE(e).GetIndex(1), expect[e][1]) << e;
    }
    EXPECT_EQ(m.GetE(1).GetFIdx(0), 0);
    EXPECT_EQ(m.GetE(1).GetFIdx(1), 1);
    EXPECT_EQ(m.GetF(0).GetAdjacent(1), 1);
    EXPECT_EQ(m.GetF(1).GetAdjacent(0), 0);
    EXPECT_EQ(m.GetAdjFid(0, 1), 1);
    EXPECT_EQ(m.GetAdjFid(1, 1), 0);
    EXPECT_EQ(m.GetAdjFid(0, 0), -1);

    // The second face in the opposite orientation still shares edge (1, 2).
    TMeshBase flipped = meshfix::Make({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{0, 1, 2}, {1, 2, 3}});
    EXPECT_EQ(flipped.GetENum(), 5);
    EXPECT_EQ(flipped.GetSharedEdge(0, 1), 1);
}

TEST(MeshTopology, EmptyHalvesLeaveTheMeshUnchanged)
{
    TMeshBase facesOnly = meshfix::Make({}, {{0, 1, 2}});
    EXPECT_EQ(facesOnly.GetENum(), 0);
    EXPECT_EQ(facesOnly.GetF(0).GetEdgeRef(0), -1);
    TMeshBase vertsOnly = meshfix::Make({{0, 0, 0}, {1, 0, 0}}, {});
    EXPECT_EQ(vertsOnly.GetENum(), 0);
    EXPECT_EQ(vertsOnly.GetV(0).GetAdjENum(), 0);
}

TEST(MeshTopology, SingleTriangleIsAllRim)
{
    TMeshBase m = meshfix::Make({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    m.SetBoundaryFlag(0, 0, 0);
    EXPECT_TRUE(m.HasBoundaryFlagSet());
    EXPECT_FALSE(m.IsCloseMesh());
    for (int e = 0; e < 3; ++e)
        EXPECT_TRUE(m.GetE(e).IsBoundary());
    for (int v = 0; v < 3; ++v)
        EXPECT_EQ(m.GetV(v).BoundaryMark, 1);
    // -2 is neither an edge id nor the -1 used for no result, so a value left unwritten would
    // show.
    int e1 = -2, e2 = -2;
    EXPECT_TRUE(m.GetBoundEidOnVert(0, e1, e2));
    EXPECT_EQ(e1, 0);
    EXPECT_EQ(e2, 2);
    EXPECT_EQ(m.GetFaceAnotherVert(1, 0), 2);
    EXPECT_EQ(m.GetFaceAnotherVert(0, 5), -1);
}

TEST(MeshTopology, EdgeAndCornerQueries)
{
    // 0-1-2 and 2-1-3: edges (0,1)=0, (1,2)=1, (2,0)=2, (1,3)=3, (3,2)=4.
    TMeshBase m = meshfix::Make({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{0, 1, 2}, {2, 1, 3}});
    m.SetBoundaryFlag(0, 0, 0);
    EXPECT_EQ(m.GetEdgeIdBy(1, 2), 1);
    EXPECT_EQ(m.GetEdgeIdBy(0, 3), -1);
    // With two arguments the ids are edges: 0 and 1 are both sides of face 0, while 0 and 3 share
    // no face. With three they are vertices, so (1, 2, 3) is face 1.
    EXPECT_EQ(m.GetFaceIdxBy(0, 1), 0);
    EXPECT_EQ(m.GetFaceIdxBy(1, 3), 1);
    EXPECT_EQ(m.GetFaceIdxBy(0, 3), -1);
    EXPECT_EQ(m.GetFaceIdxBy(-1, 3), -1);
    EXPECT_EQ(m.GetFaceIdxBy(1, 2, 3), 1);
    EXPECT_EQ(m.GetFaceIdxBy(0, 1, 3), -1);
    EXPECT_TRUE(m.IsEdgeOnFace(1, 0));
    EXPECT_FALSE(m.IsEdgeOnFace(3, 0));
    EXPECT_FALSE(m.IsEdgeOnFace(-1, 0));
    EXPECT_EQ(m.GetOppEid(0, 0), 1);
    EXPECT_EQ(m.GetTirVid(0, 1), 0);
    EXPECT_EQ(m.GetTirVid(1, 1), 3);
    int pos = -5, w = -5, x = -5;
    m.GetTirVid(0, 1, 1, pos, w, x);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(pos, 2);
    EXPECT_EQ(x, 3);
    int e1 = -5, e2 = -5;
    m.GetLinkedEidInAFace(1, 1, e1, e2);
    EXPECT_EQ(e1, 1); // vertex 1's edges in order: 0, 1, 3
    EXPECT_EQ(e2, 3);
    // Vertex 0 is not a corner of face 1, so both outputs are overwritten with -1 and do not keep
    // 1 and 3.
    m.GetLinkedEidInAFace(1, 0, e1, e2);
    EXPECT_EQ(e1, -1);
    EXPECT_EQ(e2, -1);
    cvector<int> out;
    m.GetEidByVertexAndFace(1, 1, out);
    EXPECT_EQ(ToStd(out), (std::vector<int>{1, 3}));
    EXPECT_EQ(m.GetAnotherEdgeOnVert(1, 1, 1), 3);
    EXPECT_EQ(m.GetAnotherEdgeOnVert(-1, 1, 1), -1);
    // Vertex 1 has rim edges 0 and 3 with inner edge 1 between them; each rim edge leads to the
    // other.
    EXPECT_EQ(m.GetAdjacentBoundaryEdge(1, 0), 3);
    EXPECT_EQ(m.GetAdjacentBoundaryEdge(1, 3), 0);
    // The mask marks faces already handled: once face 1 is set, the neighbour across edge 1 is
    // reported as -1. A null mask filters nothing.
    cvector<bool> done(2, false);
    EXPECT_EQ(m.GetAdjFaceID(&done, 0, 1), 1);
    done[1] = true;
    EXPECT_EQ(m.GetAdjFaceID(&done, 0, 1), -1);
    EXPECT_EQ(m.GetAdjFaceID(nullptr, 1, 1), 0);
}

TEST(MeshTopology, FanWalksAroundInnerAndRimVertices)
{
    TMeshBase grid = meshfix::Grid(2); // vertex 4 is the inner one
    cvector<int> around;
    ASSERT_TRUE(grid.GetAdjVOnWise(4, around));
    std::vector<int> ring = ToStd(around);
    std::vector<int> sorted = ring;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{0, 1, 3, 5, 7, 8}));
    // Consecutive neighbours share a face with the centre: they are joined by an edge.
    for (size_t i = 0; i < ring.size(); ++i)
        EXPECT_NE(grid.GetEdgeIdBy(ring[i], ring[(i + 1) % ring.size()]), -1);

    // Rim vertex 3 starts at an inner edge: the walk reaches the rim after two
    // of its four edges.
    EXPECT_FALSE(grid.GetAdjVOnWise(3, around));
    // Rim vertex 1 starts at a rim edge and sweeps its whole open fan.
    EXPECT_TRUE(grid.GetAdjVOnWise(1, around));
    EXPECT_EQ(around.size(), 4u);

    cvector<int> edges, faces;
    const int first = grid.GetV(4).AdjE()[0];
    ASSERT_TRUE(grid.GetEidOnwise(4, first, edges, faces));
    EXPECT_EQ(edges.size(), 6u);
    EXPECT_EQ(faces.size(), edges.size());
    for (unsigned i = 0; i + 1 < edges.size(); ++i)
        EXPECT_EQ(faces[i], grid.GetFaceIdxBy(edges[i], edges[i + 1]));
    // A walk over n edges has n - 1 faces between consecutive ones; the last face is repeated so
    // that both lists have equal length. Here entries 4 and 5 are the same face.
    EXPECT_EQ(faces[faces.size() - 1], faces[faces.size() - 2]);
    EXPECT_FALSE(grid.GetEidOnwise(4, 12345, edges, faces));
}

TEST(MeshTopology, RingsOfFacesAndConnectedPieces)
{
    TMeshBase grid = meshfix::Grid(4);
    cvector<int> verts;
    verts.push_back(0);
    cvector<int> faces;
    grid.GetAdjFids(verts, faces);
    EXPECT_EQ(ToStd(faces), (std::vector<int>{0, 1}));

    // Face 20 is the lower triangle of square (2, 2) in the middle of the grid.
    cvector<int> ring1, ring2;
    grid.GetAdjFids(20, ring1, 1);
    grid.GetAdjFids(20, ring2, 2);
    std::set<int> s1(ring1.begin(), ring1.end()), s2(ring2.begin(), ring2.end());
    EXPECT_EQ(s1.size(), ring1.size()) << "no duplicates";
    EXPECT_EQ(s2.size(), ring2.size()) << "no duplicates";
    EXPECT_TRUE(std::includes(s2.begin(), s2.end(), s1.begin(), s1.end()));
    EXPECT_GT(s2.size(), s1.size());
    // The second ring's faces come after the first ring's.
    for (unsigned i = 0; i < ring1.size(); ++i)
        EXPECT_EQ(ring2[i], ring1[i]);
    // Ring 1: every face touching a corner of face 20.
    std::set<int> expect;
    // The brute-force set includes face 20 itself, which shares corners with itself, so the ring
    // has to contain its starting face.
    for (int f = 0; f < grid.GetFNum(); ++f)
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 3; ++k)
                if (grid.GetF(f).p(i) == grid.GetF(20).p(k))
                    expect.insert(f);
    EXPECT_EQ(s1, expect);
    cvector<int> zero;
    grid.GetAdjFids(20, zero, 0);
    EXPECT_EQ(ToStd(zero), ToStd(ring1));

    TMeshBase two = meshfix::Make({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 0, 0}, {6, 0, 0}, {5, 1, 0}},
                                  {{0, 1, 2}, {3, 4, 5}});
    EXPECT_TRUE(two.IsTwoPtsAtSameArea(0, Pnt3(), 0, Pnt3()));
    EXPECT_FALSE(two.IsTwoPtsAtSameArea(0, Pnt3(), 1, Pnt3()));
    EXPECT_FALSE(two.IsTwoPtsAtSameArea(0, Pnt3(), 2, Pnt3())) << "face index equal to the count";
    EXPECT_TRUE(grid.IsTwoPtsAtSameArea(0, Pnt3(), grid.GetFNum() - 1, Pnt3()));
}

TEST(MeshTopology, BoundaryLoopsOfASquareWithAHole)
{
    TMeshBase m = meshfix::Grid(3, [](int i, int j) { return i == 1 && j == 1; });
    cvector<int> loops;
    ASSERT_EQ(m.GetLoopNum(loops, 0, 0), 2);
    // Each -1 ends a loop and opens a new run. The list also ends with -1, so two loops give three
    // runs, the last one empty.
    std::vector<std::vector<int>> runs(1);
    for (unsigned i = 0; i < loops.size(); ++i) {
        if (loops[i] == -1)
            runs.push_back({});
        else
            runs.back().push_back(loops[i]);
    }
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_TRUE(runs.back().empty());
    EXPECT_EQ(runs[0].size(), 12u) << "outer rim of a 3 x 3 grid";
    EXPECT_EQ(runs[1].size(), 4u) << "rim of the hole";
    // Each run walks along rim edges.
    for (int r = 0; r < 2; ++r)
        for (size_t i = 0; i + 1 < runs[r].size(); ++i) {
            const int e = m.GetEdgeIdBy(runs[r][i], runs[r][i + 1]);
            ASSERT_NE(e, -1);
            // An empty second slot marks a rim edge here; this test sets no boundary flags that
            // IsBoundary could report.
            EXPECT_EQ(m.GetE(e).GetFIdx(1), -1);
        }
}

TEST(MeshTopology, AddMeshJoinsAndRebuilds)
{
    TMeshBase a = meshfix::Tetrahedron();
    TMeshBase b = meshfix::Cube(1.0);
    a.GetV(0).Color() = gomb::ColorF(0.5f, 0.25f, 0.125f, 1.0f);
    b.AddMesh(a);
    EXPECT_EQ(b.GetVNum(), 12);
    EXPECT_EQ(b.GetFNum(), 16);
    // The cube has 18 edges and the tetrahedron 6; the plain sum shows that the pieces share no
    // sides. Appended corners shift by the cube's 8 vertices, so face 12 starts at 0 + 8.
    EXPECT_EQ(b.GetENum(), 18 + 6);
    EXPECT_EQ(b.GetF(12).p(0), 8);
    EXPECT_EQ(b.GetV(8).Pos().x, 1.0);
    EXPECT_EQ(b.GetV(8).Color()[1], 0.25f);
    // Adding a mesh to itself doubles it.
    TMeshBase c = meshfix::Tetrahedron();
    // Source and target are the same object here, so a copy loop bounded by the source's current
    // size would chase its own growth.
    c.AddMesh(c);
    EXPECT_EQ(c.GetVNum(), 8);
    EXPECT_EQ(c.GetFNum(), 8);
    EXPECT_EQ(c.GetENum(), 12);
}

TEST(MeshTopology, ValueSemanticsAndClear)
{
    TMeshBase m = meshfix::Tetrahedron();
    EXPECT_EQ(m.ClassID(), 0x2BE712E8u);
    EXPECT_EQ(m.GetScale(), 1.0);
    EXPECT_EQ(m.GetSmoothAngle(), 180.0);
    m.AngleInit();
    m.SetBoundaryFlag(0, 0, 0);
    TMeshBase copy;
    m.CopyMesh(copy);
    // Changes an adjacency list of the copy alone; differing counts show that the two meshes do
    // not share it.
    copy.GetV(0).AddAdjE(99);
    EXPECT_NE(m.GetV(0).GetAdjENum(), copy.GetV(0).GetAdjENum());
    EXPECT_TRUE(copy.IsAngleInited());
    m.SetSmoothAngle(30.0);
    // Clearing drops the elements and the angle and boundary states, but the smoothing angle is a
    // setting and stays at 30.
    m.clear();
    EXPECT_EQ(m.GetVNum(), 0);
    EXPECT_EQ(m.GetENum(), 0);
    EXPECT_EQ(m.GetFNum(), 0);
    EXPECT_FALSE(m.IsAngleInited());
    EXPECT_FALSE(m.HasBoundaryFlagSet());
    EXPECT_EQ(m.GetSmoothAngle(), 30.0);
}

TEST(MeshTopology, ClearVisitedFlags)
{
    TMeshBase m = meshfix::Tetrahedron();
    m.GetV(1).IsVisited() = true;
    m.GetE(2).IsVisited() = true;
    m.GetF(3).IsVisited() = true;
    m.ClearVisitedFlags();
    EXPECT_FALSE(m.GetV(1).IsVisited());
    EXPECT_FALSE(m.GetE(2).IsVisited());
    EXPECT_FALSE(m.GetF(3).IsVisited());
}
