/*
 * Tests uniting two crossing closed meshes into the first one, along with the helpers for that
 * job. A successful merge must leave one closed, sphere-like surface in the first mesh and raise
 * no message. A failed one must raise a single message and leave both inputs exactly as they were,
 * so the tests keep untouched copies to compare with. The helper tests use small shapes whose
 * results can be worked out by hand: pulling in a vertex, joining traced lines, barycentric
 * coordinates, loop normals and a segment crossing a face.
 */
#include "kernel/editing/intersect_merge.h"

#include <gtest/gtest.h>

#include "kernel/editing/mesh_union.h"
#include "kernel/geometry/loop_normal.h"
#include "tests/kernel/editing/editing_fixtures.h"
#include "tests/kernel/editing/union_fixtures.h"

using gomb::C3DLine;
using gomb::cvector;
using gomb::Pnt3;
using gomb::TMeshBase;
using unionfix::Sphere;

namespace {

// The mesh is taken by value, so the caller's copy stays put. Moving every vertex by the same
// offset changes neither the connections nor the normals.
TMeshBase Shifted(TMeshBase m, const Pnt3& d)
{
    for (int v = 0; v < m.GetVNum(); ++v)
        m.GetV(v).Pos() += d;
    return m;
}

} // namespace

TEST(IntersectAndMerge, CrossingSpheresBecomeOneClosedMesh)
{
    TMeshBase a = Sphere(50, Pnt3(0, 0, 0));
    TMeshBase b = Sphere(50, Pnt3(50, 3, 2));
    // The volume has to be taken before the merge, because the union is written into `a`.
    const double va = a.Get3DVolume();
    unionfix::MessageLog log;
    ASSERT_TRUE(IntersectAndMergeMesh(&a, &b));
    EXPECT_TRUE(log.texts.empty());
    EXPECT_EQ(unionfix::BoundaryEdges(a), 0);
    // Vertices minus edges plus faces is 2 for one closed surface without handles. A second closed
    // piece would raise it to 4, and a handle would lower it to 0.
    EXPECT_EQ(unionfix::Euler(a), 2);
    const double vu = a.Get3DVolume();
    // The centres are about 50.1 apart, less than the two radii together, so the spheres overlap.
    // The union must therefore be larger than one sphere but smaller than two.
    EXPECT_GT(vu, va);
    EXPECT_LT(vu, 2 * va);
    // B keeps only its part outside A: a cap with one rim.
    EXPECT_GT(unionfix::BoundaryEdges(b), 0);
    // What is left of B must lie outside A. The slack of 2 allows for A being made of flat faces,
    // which dip inside its radius of 50.
    for (int v = 0; v < b.GetVNum(); ++v)
        EXPECT_GT(b.GetV(v).Pos().Magnitude(), 50.0 - 2.0);
}

TEST(IntersectAndMerge, CrossingSpheresAnywhereGiveAClosedUnionOrLeaveBothAlone)
{
    // Random directions and depths: each call either unites into one closed
    // sphere-like mesh or reports the failure with both inputs untouched; never
    // a union with a hole or a stray piece.
    const std::vector<Pnt3> centres = unionfix::CrossingCentres(24, 5);
    int united = 0;
    for (size_t i = 0; i < centres.size(); ++i) {
        // The third argument alternates between 3 and 4, so `a` is not built the same way in
        // successive rounds. Both originals are const and serve as the reference after a failure.
        const TMeshBase a0 = Sphere(50, Pnt3(0, 0, 0), 3 + static_cast<int>(i % 2));
        const TMeshBase b0 = Sphere(50, centres[i]);
        TMeshBase a = a0, b = b0;
        unionfix::MessageLog log;
        if (IntersectAndMergeMesh(&a, &b)) {
            ++united;
            EXPECT_TRUE(log.texts.empty()) << i;
            EXPECT_TRUE(unionfix::ClosedAndOriented(a)) << i;
            EXPECT_EQ(unionfix::Euler(a), 2) << i;
            EXPECT_GT(a.Get3DVolume(), TMeshBase(a0).Get3DVolume()) << i;
        } else {
            EXPECT_EQ(log.texts.size(), 1u) << i;
            EXPECT_TRUE(unionfix::SameMesh(a, a0)) << i;
            EXPECT_TRUE(unionfix::SameMesh(b, b0)) << i;
        }
    }
    // Without this floor the test would also pass if every merge failed neatly.
    EXPECT_GE(united, 20);
}

TEST(IntersectAndMerge, FailuresLeaveBothMeshesExactlyAsTheyWere)
{
    struct Case {
        const char* name;
        TMeshBase a;
        TMeshBase b;
    };
    // In the first case the centres are 150 apart, more than the radii's sum of 100. In the second
    // the small sphere reaches no further than 5 + 10 = 15 from the centre of the large one, so
    // the surfaces do not meet.
    const std::vector<Case> cases = {
        {"apart", Sphere(50, Pnt3(0, 0, 0)), Sphere(50, Pnt3(150, 0, 0))},
        {"inside without crossing", Sphere(50, Pnt3(0, 0, 0)), Sphere(10, Pnt3(5, 0, 0))},
        {"open partner whose rim the trace reaches", Sphere(50, Pnt3(0, 0, 0)),
         Shifted(editfix::Hemisphere(30, 6, 16, true), Pnt3(40, 0, 0))},
    };
    for (const Case& c : cases) {
        TMeshBase a = c.a, b = c.b;
        unionfix::MessageLog log;
        EXPECT_FALSE(IntersectAndMergeMesh(&a, &b)) << c.name;
        // Fatal on purpose, because the next line reads the first message and needs it to exist.
        ASSERT_EQ(log.texts.size(), 1u) << c.name;
        EXPECT_EQ(log.texts[0], "模型合并失败! 请调整模型的位置后再试。");
        EXPECT_TRUE(unionfix::SameMesh(a, c.a)) << c.name;
        EXPECT_TRUE(unionfix::SameMesh(b, c.b)) << c.name;
    }
}

TEST(MergeHelpers, AdjustBoundaryVertexPullsOnlyAcrossInnerEdges)
{
    // A fan of four triangles around vertex 0 at the origin; the rim vertices'
    // edges all lie on the rim except the spokes.
    TMeshBase fan = meshfix::Make({Pnt3(0, 0, 0), Pnt3(3, 0, 0), Pnt3(0, 3, 0), Pnt3(-3, 0, 0), Pnt3(0, -3, 0)},
        {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 1}});
    // Seen from (1, 1, 0), the rim vertices are at (2, -1), (-1, 2), (-4, -1) and (-1, -4). These
    // sum to (-4, -4), which gives a mean of (-1, -1).
    fan.GetV(0).Pos() = Pnt3(1, 1, 0);
    // Centre: all four spokes have two faces; the mean offset is (-1, -1, 0).
    const Pnt3 moved = AdjustBoundaryVertex(&fan, 0);
    // The vertex goes a third of the way along the mean offset, from 1 to about 0.667 in x and y.
    // The next check shows that the new position is also stored in the mesh.
    EXPECT_NEAR((moved - Pnt3(1 - 1.0 / 3, 1 - 1.0 / 3, 0)).Magnitude(), 0.0, 1e-12);
    EXPECT_EQ((fan.GetV(0).Pos() - moved).Magnitude(), 0.0);

    // An open strip of one triangle: every edge on the rim, nothing moves.
    TMeshBase one = meshfix::Make({Pnt3(0, 0, 0), Pnt3(1, 0, 0), Pnt3(0, 1, 0)}, {{0, 1, 2}});
    EXPECT_EQ((AdjustBoundaryVertex(&one, 1) - Pnt3(1, 0, 0)).Magnitude(), 0.0);
}

TEST(MergeHelpers, MergeClinesIntoOneJoinsAtTheEndFaces)
{
    // The two lines describe one path through faces 10, 11, 12 and 13, crossing edges 100, 101 and
    // 102 in between. The first ends in face 11 at (1.5, 0, 0), exactly where the second starts.
    C3DLine first, second;
    first.Setcpt(Pnt3(0, 0, 0), 0);
    first.Setcf(10, 0);
    first.Setipt(Pnt3(1, 0, 0));
    first.Setedges(100);
    first.Setcpt(Pnt3(1.5, 0, 0), 1);
    first.Setcf(11, 1);
    second.Setcpt(Pnt3(1.5, 0, 0), 0);
    second.Setcf(11, 0);
    second.Setipt(Pnt3(2, 0, 0));
    second.Setipt(Pnt3(3, 0, 0));
    second.Setedges(101);
    second.Setedges(102);
    second.Setifs(12);
    second.Setcpt(Pnt3(4, 0, 0), 1);
    second.Setcf(13, 1);

    C3DLine joined;
    cvector<C3DLine> lines;
    MergeClinesIntoOne(lines, joined); // nothing for no lines
    EXPECT_EQ(joined.GetedgesCount(), 0);
    lines.push_back(first);
    MergeClinesIntoOne(lines, joined);
    EXPECT_EQ(joined.GetedgesCount(), 1);
    EXPECT_EQ(joined.GetifsCount(), 0);
    EXPECT_EQ(joined.Getcf(1), 11);
    lines.push_back(second);
    // `joined` still holds the result of the previous call. Three edges and not four show that it
    // is overwritten.
    MergeClinesIntoOne(lines, joined);
    EXPECT_EQ(joined.Getcf(0), 10);
    EXPECT_EQ(joined.Getcf(1), 13);
    EXPECT_EQ((joined.Getcpt(1) - Pnt3(4, 0, 0)).Magnitude(), 0.0);
    ASSERT_EQ(joined.GetedgesCount(), 3);
    // The points are those at x = 1, 2 and 3; the shared end at 1.5 is not among them. Face 11, an
    // end face of both lines, becomes an inner face, so three crossed edges have two faces between
    // them.
    ASSERT_EQ(joined.GetiptCount(), 3);
    EXPECT_EQ(joined.Getedges(2), 102);
    ASSERT_EQ(joined.GetifsCount(), 2);
    EXPECT_EQ(joined.Getifs(0), 11); // where the first meets the second
    EXPECT_EQ(joined.Getifs(1), 12);
}

TEST(MergeHelpers, SignedBarycentricCoordinatesAndLoopNormals)
{
    const Pnt3 a(0, 0, 0), b(4, 0, 0), c(0, 4, 0);
    struct Case {
        Pnt3 p;
        float u, v, w;
    };
    // The weights belong to a, b and c in that order. For (3, 3, 0), v and w are both 3 / 4, which
    // leaves u = 1 - 1.5 = -0.5; the negative sign shows that the point is beyond the side
    // opposite a.
    const std::vector<Case> cases = {
        {a, 1, 0, 0}, {b, 0, 1, 0}, {c, 0, 0, 1}, {Pnt3(1, 1, 0), 0.5f, 0.25f, 0.25f},
        {Pnt3(3, 3, 0), -0.5f, 0.75f, 0.75f}, // across side bc
    };
    for (const Case& k : cases) {
        float u, v, w;
        GetBarycentCoorIn3D(k.p, a, b, c, u, v, w);
        EXPECT_NEAR(u, k.u, 1e-6);
        EXPECT_NEAR(v, k.v, 1e-6);
        EXPECT_NEAR(w, k.w, 1e-6);
        EXPECT_NEAR(u + v + w, 1.0f, 1e-6);
    }

    cvector<Pnt3> square;
    for (const Pnt3& p : {Pnt3(0, 0, 0), Pnt3(1, 0, 0), Pnt3(1, 1, 0), Pnt3(0, 1, 0)})
        square.push_back(p);
    EXPECT_EQ((GetLoopNormal(square) - Pnt3(0, 0, 1)).Magnitude(), 0.0);
    cvector<Pnt3> reversed;
    for (int i = 3; i >= 0; --i)
        reversed.push_back(square[i]);
    EXPECT_EQ((GetLoopNormal(reversed) - Pnt3(0, 0, -1)).Magnitude(), 0.0);
    cvector<Pnt3> line;
    for (const Pnt3& p : {Pnt3(0, 0, 0), Pnt3(1, 1, 1), Pnt3(2, 2, 2)})
        line.push_back(p);
    // Points on a line enclose no area and define no normal. The fixed direction (1, 0, 0) is
    // expected, which is not even perpendicular to this line.
    EXPECT_EQ((GetLoopNormal(line) - Pnt3(1, 0, 0)).Magnitude(), 0.0);
}

TEST(IntersectAndMerge, WhereASideCrossesAFace)
{
    // One face in the plane z = 0, wound counter-clockwise seen from +z.
    const TMeshBase face = meshfix::Make({Pnt3(0, 0, 0), Pnt3(4, 0, 0), Pnt3(0, 4, 0)}, {{0, 1, 2}});
    struct Case {
        const char* name;
        Pnt3 p, q;
        bool crosses;
        bool firstBehind;
    };
    // `firstBehind` is true when p lies on the side the face's normal points away from, here z <
    // 0. For the cases that do not cross, it is a filler value that is not checked.
    const Case cases[] = {
        {"through the inside, downwards", Pnt3(1, 1, 2), Pnt3(1, 1, -1), true, false},
        {"through the inside, upwards", Pnt3(1, 1, -1), Pnt3(1, 1, 3), true, true},
        {"beside the face", Pnt3(5, 5, 1), Pnt3(5, 5, -1), false, false},
        {"above it, parallel", Pnt3(1, 1, 1), Pnt3(2, 1, 1), false, false},
        {"both ends above", Pnt3(1, 1, 1), Pnt3(1, 1, 3), false, false},
        // A side lying in the plane meets it everywhere and crosses it nowhere.
        {"lying in the plane inside", Pnt3(1, 1, 0), Pnt3(2, 1, 0), false, false},
        {"lying in the plane outside", Pnt3(5, 1, 0), Pnt3(6, 1, 0), false, false},
    };
    for (const Case& c : cases) {
        // The start value is far from the expected crossing at x = 1, z = 0, so a call that
        // reports a crossing without setting the point fails below.
        Pnt3 x(7, 7, 7);
        bool behind = false;
        ASSERT_EQ(SideCrossesFace(face, 0, c.p, c.q, x, behind), c.crosses) << c.name;
        if (!c.crosses)
            continue;
        EXPECT_EQ(behind, c.firstBehind) << c.name;
        EXPECT_NEAR(x.z, 0.0, 1e-12) << c.name;
        EXPECT_NEAR(x.x, 1.0, 1e-12) << c.name;
    }
}
