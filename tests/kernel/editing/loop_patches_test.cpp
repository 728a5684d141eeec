// Strips between point rows, the two-loop and two-line patches, sweep tubes, the
// band joining two open meshes and the patch at a mesh's rim.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/editing/boundary_patch.h"
#include "kernel/editing/loop_patches.h"
#include "kernel/editing/mesh_merge.h"
#include "tests/kernel/editing/editing_fixtures.h"
#include "tests/kernel/editing/union_fixtures.h"

using gomb::cvector;
using gomb::Pnt3;
using gomb::TMeshBase;

namespace {

using Records = std::vector<std::vector<int>>;

cvector<Pnt3> Pts(const std::vector<Pnt3>& v)
{
    cvector<Pnt3> out;
    for (const Pnt3& p : v)
        out.push_back(p);
    return out;
}

Records Plain(const cvector<cvector<int>>& strip)
{
    Records out;
    for (const cvector<int>& r : strip)
        out.push_back(std::vector<int>(r.begin(), r.end()));
    return out;
}

cvector<Pnt3> Circle(int n, double r, double z, bool clockwise = false, double phase = 0.0)
{
    cvector<Pnt3> pts;
    for (int i = 0; i <= n; ++i) {
        const double a = (clockwise ? -1 : 1) * 2 * M_PI * (i % n) / n + phase;
        pts.push_back(Pnt3(r * std::cos(a), r * std::sin(a), z));
    }
    return pts;
}

std::vector<size_t> LoopSizes(TMeshBase& m)
{
    m.SetBoundaryFlag(0, 0, 0);
    cvector<cvector<int>> loops, edges;
    m.FindBLoop(loops, edges);
    std::vector<size_t> sizes;
    for (const cvector<int>& l : loops)
        sizes.push_back(l.size());
    std::sort(sizes.begin(), sizes.end());
    return sizes;
}

// Every edge with two faces is run one way by each.
bool Oriented(const TMeshBase& m)
{
    for (int e = 0; e < m.GetENum(); ++e) {
        if (m.GetE(e).GetFIdx(1) == -1)
            continue;
        const int a = m.GetE(e).p(0), b = m.GetE(e).p(1);
        int forward = 0;
        for (int k = 0; k < 2; ++k) {
            const int f = m.GetE(e).GetFIdx(k);
            for (int i = 0; i < 3; ++i)
                if (m.GetF(f).p(i) == a && m.GetF(f).p((i + 1) % 3) == b)
                    ++forward;
        }
        if (forward != 1)
            return false;
    }
    return true;
}

TMeshBase Lifted(TMeshBase m, double dz)
{
    for (int v = 0; v < m.GetVNum(); ++v)
        m.GetV(v).Pos().z += dz;
    m.ComputeNormals(false, true);
    return m;
}

} // namespace

TEST(LoopPatches, StripRecords)
{
    cvector<Pnt3> four, three, one;
    for (int i = 0; i < 4; ++i)
        four.push_back(Pnt3(i, 0, 0));
    for (int i = 0; i < 3; ++i)
        three.push_back(Pnt3(1.5 * i, 1, 0));
    one.push_back(Pnt3(0, 1, 0));

    struct Case {
        const char* name;
        int a, end, b, c;
        const cvector<Pnt3>* second;
        Records expected;
    } cases[] = {
        {"fan over one point", 0, 3, 0, 0, &one, {{0, 0, 1, 1}, {1, 0, 2, 1}, {2, 0, 3, 1}}},
        {"empty range", 2, 2, 0, 0, &one, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cvector<cvector<int>> strip;
        EXPECT_TRUE(AddFaceForStrip(c.a, c.end, c.b, c.c, four, *c.second, strip));
        EXPECT_EQ(Plain(strip), c.expected);
    }

    // Two parallel rows of 4 and 3 points: one whole strip from (0, 0) to (3, 2).
    cvector<cvector<int>> strip;
    AddFaceForStrip(0, 3, 0, 2, four, three, strip);
    int kinds[2] = {0, 0};
    for (const cvector<int>& r : strip)
        ++kinds[r[3]];
    EXPECT_EQ(kinds[0], 2);
    EXPECT_EQ(kinds[1], 3);
    const cvector<cvector<int>> ordered = OrderStrip(strip, 0, 0);
    ASSERT_EQ(ordered.size(), strip.size());
    int p = 0, q = 0;
    for (const cvector<int>& r : ordered) {
        if (r[3] == 0) {
            EXPECT_EQ(r[0], q);
            EXPECT_EQ(r[2], p);
            ++q;
        } else {
            EXPECT_EQ(r[0], p);
            EXPECT_EQ(r[1], q);
            ++p;
        }
    }
    EXPECT_EQ(p, 3);
    EXPECT_EQ(q, 2);
}

TEST(LoopPatches, TwoLoopPatch)
{
    // Coaxial circles of 8 and 12 points: 20 vertices, 20 faces, a band whose
    // rims are the two circles, seamed at the first point nearest second's
    // first segment.
    cvector<Pnt3> inner = Circle(8, 10, 0, false, 0.3), outer = Circle(12, 15, 2);
    TMeshBase patch;
    ASSERT_TRUE(MakeMeshPatchWith2Loops(inner, outer, patch));
    EXPECT_EQ(patch.GetVNum(), 20);
    EXPECT_EQ(patch.GetFNum(), 20);
    EXPECT_EQ(LoopSizes(patch), (std::vector<size_t>{8, 12}));
    EXPECT_TRUE(Oriented(patch));
    ASSERT_EQ(inner.size(), 9u);
    EXPECT_EQ((inner[0] - inner[8]).Magnitude(), 0.0);
    const Pnt3 expectedSeam = Circle(8, 10, 0, false, 0.3)[0];
    EXPECT_LT((inner[0] - expectedSeam).Magnitude(), 1e-12);

    // The same loop wound the other way comes back turned: the same patch.
    cvector<Pnt3> reversed = Circle(8, 10, 0, false, 0.3), outer2 = Circle(12, 15, 2);
    std::reverse(reversed.begin(), reversed.end());
    TMeshBase again;
    ASSERT_TRUE(MakeMeshPatchWith2Loops(reversed, outer2, again));
    EXPECT_TRUE(unionfix::SameMesh(patch, again));

    // A point straight above second's first point sees its segment at too flat an
    // angle from the far end: the seam goes to a point that faces it.
    cvector<Pnt3> square = Pts({Pnt3(0, 0, 0), Pnt3(1, 0, 0), Pnt3(1, 1, 0), Pnt3(0, 1, 0), Pnt3(0, 0, 0)});
    cvector<Pnt3> lid = Pts({Pnt3(0, 0, 0.2), Pnt3(1, 0, 0.2), Pnt3(1, 1, 0.2), Pnt3(0, 1, 0.2), Pnt3(0, 0, 0.2)});
    TMeshBase wall;
    ASSERT_TRUE(MakeMeshPatchWith2Loops(lid, square, wall));
    EXPECT_EQ(lid[0].x, 1.0);
    EXPECT_EQ(lid[0].y, 1.0);
    // Turned to start there, the loop keeps every point and stays closed, and
    // the wall between the two squares has both of them, whole, as its rims.
    ASSERT_EQ(lid.size(), 5u);
    EXPECT_EQ((lid[0] - lid[4]).Magnitude(), 0.0);
    const Pnt3 turned[4] = {Pnt3(1, 1, 0.2), Pnt3(0, 1, 0.2), Pnt3(0, 0, 0.2), Pnt3(1, 0, 0.2)};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ((lid[k] - turned[k]).Magnitude(), 0.0) << k;
    EXPECT_EQ(LoopSizes(wall), (std::vector<size_t>{4, 4}));
    EXPECT_TRUE(Oriented(wall));
    EXPECT_EQ(wall.GetFNum(), 8);

    // No point facing the segment, or a loop of one entry: nothing is built.
    // (points on the line through second's first segment, beyond its start)
    cvector<Pnt3> far = Pts({Pnt3(3, -2, 0), Pnt3(4, -3, 0), Pnt3(5, -4, 0), Pnt3(3, -2, 0)});
    cvector<Pnt3> tiny = Pts({Pnt3(0, 0, 0)});
    for (cvector<Pnt3>* first : {&far, &tiny}) {
        TMeshBase none;
        cvector<Pnt3> ring = Circle(4, 1, 0);
        EXPECT_FALSE(MakeMeshPatchWith2Loops(*first, ring, none));
        EXPECT_EQ(none.GetFNum(), 0);
    }
}

TEST(LoopPatches, LinePatchAndSweep)
{
    cvector<Pnt3> a, b;
    for (int i = 0; i < 5; ++i)
        a.push_back(Pnt3(i, 0, 0));
    for (int i = 0; i < 3; ++i)
        b.push_back(Pnt3(2 * i, 1, 0));
    TMeshBase strip = editfix::Hemisphere(1, 2, 4, true);
    MakeMeshPatchWith2Lines(a, b, strip);
    EXPECT_EQ(strip.GetVNum(), 8);
    ASSERT_EQ(strip.GetFNum(), 6);
    strip.CreateMeshEdges();
    EXPECT_TRUE(Oriented(strip));
    for (int f = 0; f < strip.GetFNum(); ++f) {
        const Pnt3 p0 = strip.GetV(strip.GetF(f).p(0)).Pos();
        const Pnt3 n = (strip.GetV(strip.GetF(f).p(1)).Pos() - p0).Cross(strip.GetV(strip.GetF(f).p(2)).Pos() - p0);
        EXPECT_GT(n.z, 0.0);
    }

    struct Case {
        int rings, points, verts, edges, faces;
    } cases[] = {{2, 4, 5, 8, 4}, {4, 6, 19, 48, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rings);
        cvector<cvector<Pnt3>> rings;
        for (int r = 0; r < c.rings; ++r) {
            cvector<Pnt3> ring = Circle(c.points, 5.0 - r, r);
            ring.resize(static_cast<unsigned>(c.points));
            rings.push_back(ring);
        }
        TMeshBase tube;
        MakeSweepMesh(rings, tube);
        EXPECT_EQ(tube.GetVNum(), c.verts);
        EXPECT_EQ(tube.GetENum(), c.edges);
        EXPECT_EQ(tube.GetFNum(), c.faces);
        for (int v = 0; v < tube.GetVNum(); ++v)
            EXPECT_EQ(tube.GetV(v).BoundaryMark, v < c.points ? 1 : 0);
        tube.CreateMeshEdges();
        EXPECT_EQ(tube.GetENum(), c.edges);
        EXPECT_TRUE(Oriented(tube));
        EXPECT_EQ(LoopSizes(tube), std::vector<size_t>{static_cast<size_t>(c.points)});
    }
    // Too few rings or points: the mesh is left alone.
    TMeshBase untouched;
    cvector<cvector<Pnt3>> single, thin;
    single.push_back(Circle(5, 1, 0));
    MakeSweepMesh(single, untouched);
    thin.push_back(Pts({Pnt3(0, 0, 0), Pnt3(1, 0, 0)}));
    thin.push_back(Pts({Pnt3(0, 0, 1)}));
    MakeSweepMesh(thin, untouched);
    EXPECT_EQ(untouched.GetVNum(), 0);
}

TEST(LoopPatches, LinkTwoMeshes)
{
    // Two hemispheres whose rims face each other: one closed, consistently
    // oriented mesh, the band adding faces but no vertex.
    const TMeshBase top = Lifted(editfix::Hemisphere(10, 4, 12, true), 3.0);
    const TMeshBase bottom = editfix::Hemisphere(10, 4, 8, false);
    for (bool swapped : {false, true}) {
        SCOPED_TRACE(swapped);
        TMeshBase a = swapped ? bottom : top, b = swapped ? top : bottom, joined;
        ASSERT_TRUE(LinkTwoMeshs(a, b, joined));
        EXPECT_EQ(joined.GetVNum(), top.GetVNum() + bottom.GetVNum());
        EXPECT_EQ(joined.GetFNum(), top.GetFNum() + bottom.GetFNum() + 12 + 8);
        EXPECT_TRUE(unionfix::ClosedAndOriented(joined));
    }

    // Empty inputs: false, with a copy of the one that is not empty.
    TMeshBase empty, other = top, result;
    EXPECT_FALSE(LinkTwoMeshs(empty, other, result));
    EXPECT_TRUE(unionfix::SameMesh(result, top));
    TMeshBase e1, e2, untouched = bottom;
    EXPECT_FALSE(LinkTwoMeshs(e1, e2, untouched));
    EXPECT_TRUE(unionfix::SameMesh(untouched, bottom));

    // A mesh with two holes is linked at the one nearer to the other mesh's rim;
    // the other stays open as it was. With both as near it cannot be linked.
    TMeshBase ball = unionfix::Sphere(10, Pnt3(0, 0, 0), 2);
    TMeshBase holed = editfix::WithoutFaces(ball, [&](int f) {
        const double z = ball.GetV(ball.GetF(f).p(0)).Pos().z;
        return std::fabs(z) > 9.0;
    });
    const std::vector<size_t> holes = LoopSizes(holed);
    ASSERT_EQ(holes.size(), 2u);
    TMeshBase lid = Lifted(editfix::WithoutFaces(ball, [&](int f) {
        return ball.GetV(ball.GetF(f).p(0)).Pos().z <= 9.0;
    }), 2.0);
    TMeshBase withLid;
    ASSERT_TRUE(LinkTwoMeshs(holed, lid, withLid));
    EXPECT_EQ(withLid.GetVNum(), holed.GetVNum() + lid.GetVNum());
    EXPECT_EQ(LoopSizes(withLid), std::vector<size_t>{holes[0]});
    EXPECT_TRUE(Oriented(withLid));
    TMeshBase cap = bottom, kept = bottom;
    EXPECT_FALSE(LinkTwoMeshs(holed, cap, kept));
    EXPECT_TRUE(unionfix::SameMesh(kept, bottom));
}

TEST(BoundaryPatch, PatchesTheNearestRim)
{
    TMeshBase bowl = editfix::Hemisphere(10, 4, 12, false);
    bowl.AverageLenCalculation();
    const double L = bowl.GetAverageELen();
    struct Case {
        double lift;
        bool built;
    } cases[] = {{1.5, true}, {3.0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lift);
        TMeshBase mesh = bowl, patch;
        cvector<Pnt3> loop = Circle(16, 8, c.lift * L, true);
        EXPECT_EQ(MakeMeshPatchWithMeshBoundAndLoop(mesh, loop, patch), c.built);
        if (!c.built) {
            EXPECT_EQ(patch.GetVNum(), 0);
            continue;
        }
        EXPECT_EQ(patch.GetVNum(), 12 + 16);
        EXPECT_EQ(patch.GetFNum(), 12 + 16);
        // Merged with the mesh the band continues its orientation.
        TMeshBase joined;
        TMeshBase* parts[2] = {&mesh, &patch};
        MergeMeshNew(&joined, parts, 2);
        EXPECT_TRUE(Oriented(joined));
        EXPECT_EQ(LoopSizes(joined), std::vector<size_t>{16});
    }

    // Two holes: the one nearer the loop is patched.
    TMeshBase ball = unionfix::Sphere(10, Pnt3(0, 0, 0), 2);
    TMeshBase holed = editfix::WithoutFaces(ball, [&](int f) {
        const double z = ball.GetV(ball.GetF(f).p(0)).Pos().z;
        return std::fabs(z) > 9.0;
    });
    holed.SetBoundaryFlag(0, 0, 0);
    cvector<cvector<int>> loops, edges;
    holed.FindBLoop(loops, edges);
    ASSERT_EQ(loops.size(), 2u);
    double z = 0;
    for (int v : loops[1])
        z += holed.GetV(v).Pos().z / loops[1].size();
    cvector<Pnt3> loop = Circle(10, 3, z + (z > 0 ? 0.5 : -0.5));
    TMeshBase patch;
    ASSERT_TRUE(MakeMeshPatchWithMeshBoundAndLoop(holed, loop, patch));
    for (int v = 0; v < patch.GetVNum(); ++v)
        EXPECT_GT(patch.GetV(v).Pos().z * z, 0.0);
}
