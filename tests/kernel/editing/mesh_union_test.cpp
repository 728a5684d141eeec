#include "kernel/editing/mesh_union.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "kernel/editing/face_source.h"
#include "kernel/editing/intersect_merge.h"
#include "kernel/editing/loop_patches.h"
#include "kernel/editing/union_soundness.h"
#include "kernel/shape/primitive_meshes.h"
#include "tests/kernel/editing/editing_fixtures.h"
#include "tests/kernel/editing/union_fixtures.h"
#include "tests/referee/mesh_referee_kernel.h"

using gomb::C3DLine;
using gomb::cvector;
using gomb::Pnt3;
using gomb::TMeshBase;
using unionfix::Sphere;

namespace {

double Volume(TMeshBase m) { return m.Get3DVolume(); }

} // namespace

TEST(MeshUnion, OverlappingSpheresBecomeOneClosedSphere)
{
    // Two copies of one sphere 50 apart along x share the points of their
    // crossing circle exactly: the union unites them all the same.
    TMeshBase a = Sphere(50, Pnt3(0, 0, 0));
    TMeshBase b = Sphere(50, Pnt3(50, 0, 0));
    const TMeshBase a0 = a, b0 = b;
    unionfix::MessageLog log;
    TMeshBase out;
    cvector<C3DLine> linesA, linesB;
    ASSERT_TRUE(MeshBoolOperator(out, a, b, 0, linesA, linesB));
    EXPECT_TRUE(log.texts.empty());

    EXPECT_TRUE(unionfix::ClosedAndOriented(out));
    EXPECT_EQ(unionfix::Euler(out), 2);
    const double va = Volume(a0), vb = Volume(b0), vu = Volume(out);
    EXPECT_GT(vu, std::max(va, vb));
    EXPECT_LT(vu, va + vb);
    // The lens of two spheres of radius 50, 50 apart, holds 5/16 of a sphere.
    EXPECT_NEAR(vu, va + vb - va * 5.0 / 16.0, 0.03 * va);

    // A's faces first (id 0), then B's (id 1); the faces split along the curve
    // come from no face.
    int last = 0, bandFaces = 0, counts[2] = {0, 0};
    for (int f = 0; f < out.GetFNum(); ++f) {
        const int id = out.GetF(f).GetSubMeshID();
        ASSERT_TRUE(id == 0 || id == 1);
        EXPECT_GE(id, last);
        last = id;
        ++counts[id];
        if (gomb::SrcFaceID(out.GetF(f)) == -1)
            ++bandFaces;
    }
    EXPECT_GT(counts[0], 0);
    EXPECT_GT(counts[1], 0);
    EXPECT_GT(bandFaces, 0);

    // Inputs keep their geometry; the chains are closed surface lines on each.
    EXPECT_TRUE(unionfix::SameMesh(a, a0));
    EXPECT_TRUE(unionfix::SameMesh(b, b0));
    ASSERT_GE(linesA.size(), 4u);
    ASSERT_GE(linesB.size(), 4u);
    for (const cvector<C3DLine>* lines : {&linesA, &linesB})
        for (const C3DLine& l : *lines) {
            EXPECT_EQ(l.GetiptCount(), l.GetedgesCount());
            // Every point of the curve lies on both spheres (within the facets' sag).
            EXPECT_NEAR(l.Getcpt(0).Magnitude(), 50.0, 1.5);
            EXPECT_NEAR((l.Getcpt(0) - Pnt3(50, 0, 0)).Magnitude(), 50.0, 1.5);
        }
}

TEST(MeshUnion, FailuresShowTheMessageAndLeaveBothMeshesAlone)
{
    struct Case {
        const char* name;
        TMeshBase a;
        TMeshBase b;
    };
    TMeshBase hemisphere = editfix::Hemisphere(30, 6, 16, true);
    for (int v = 0; v < hemisphere.GetVNum(); ++v)
        hemisphere.GetV(v).Pos() += Pnt3(40, 0, 0);
    const std::vector<Case> cases = {
        {"apart", Sphere(50, Pnt3(0, 0, 0)), Sphere(50, Pnt3(150, 0, 0))},
        {"one inside the other", Sphere(50, Pnt3(0, 0, 0)), Sphere(20, Pnt3(5, 0, 0))},
        {"the same sphere twice", Sphere(50, Pnt3(0, 0, 0)), Sphere(50, Pnt3(0, 0, 0))},
        // The crossing runs into the open partner's rim: its chain cannot close.
        {"open partner", Sphere(50, Pnt3(0, 0, 0)), hemisphere},
    };
    for (const Case& c : cases) {
        TMeshBase a = c.a, b = c.b, out;
        unionfix::MessageLog log;
        cvector<C3DLine> linesA, linesB;
        EXPECT_FALSE(MeshBoolOperator(out, a, b, 0, linesA, linesB)) << c.name;
        ASSERT_EQ(log.texts.size(), 1u) << c.name;
        EXPECT_EQ(log.texts[0], "模型合并失败! 请调整模型的位置后再试。");
        EXPECT_TRUE(unionfix::SameMesh(a, c.a)) << c.name;
        EXPECT_TRUE(unionfix::SameMesh(b, c.b)) << c.name;
    }
}

TEST(MeshUnion, DisjointSpheresLeaveTheResultAndTheLinesEmpty)
{
    TMeshBase a = Sphere(50, Pnt3(0, 0, 0));
    TMeshBase b = Sphere(50, Pnt3(150, 0, 0));
    unionfix::MessageLog log;
    TMeshBase out;
    cvector<C3DLine> linesA, linesB;
    EXPECT_FALSE(MeshBoolOperator(out, a, b, 0, linesA, linesB));
    EXPECT_EQ(out.GetVNum(), 0);
    EXPECT_TRUE(linesA.empty());
    EXPECT_TRUE(linesB.empty());
}

TEST(MeshUnion, EveryPlacementEndsWithAClosedResultOrTheMessage)
{
    // Offsets from deep overlap to a bare touch, along an axis and off it; a
    // small sphere wholly inside a large one crosses nothing. A placement that
    // never ends is caught by the test run's time limit; the time the union takes
    // is measured in bench/bench_union.cpp.
    struct Placement {
        double r2;
        Pnt3 centre;
    };
    const std::vector<Placement> placements = {
        {50, Pnt3(30, 20, 0)}, {50, Pnt3(10, 0, 0)}, {50, Pnt3(50, 0, 0)},  {50, Pnt3(40, 40, 40)},
        {50, Pnt3(99, 0, 0)},  {50, Pnt3(100, 0, 0)}, {20, Pnt3(0, 0, 0)},   {30, Pnt3(0, 0, 45)},
        {50, Pnt3(0, 0, 0)},   {50, Pnt3(1e-3, 0, 0)},
    };
    for (const Placement& p : placements) {
        TMeshBase a = Sphere(50, Pnt3(0, 0, 0));
        TMeshBase b = Sphere(p.r2, p.centre);
        unionfix::MessageLog log;
        TMeshBase out;
        cvector<C3DLine> linesA, linesB;
        SCOPED_TRACE(testing::Message() << p.r2 << " at " << p.centre.x << " " << p.centre.y << " " << p.centre.z);
        const bool ok = MeshBoolOperator(out, a, b, 0, linesA, linesB);
        if (ok) {
            EXPECT_TRUE(log.texts.empty());
            EXPECT_TRUE(unionfix::ClosedAndOriented(out)) << p.centre.x << " " << p.centre.y;
            EXPECT_EQ(unionfix::Euler(out), 2);
        } else {
            ASSERT_EQ(log.texts.size(), 1u);
            EXPECT_EQ(log.texts[0], kMeshUnionFailedText);
        }
    }
}

TEST(MeshUnion, CrossingSpheresAnywhereGiveOneClosedOrientedSphere)
{
    // Spheres of two resolutions crossing at random directions and depths.
    const std::vector<Pnt3> centres = unionfix::CrossingCentres(24, 5);
    for (size_t i = 0; i < centres.size(); ++i) {
        TMeshBase a = Sphere(50, Pnt3(0, 0, 0), 3 + static_cast<int>(i % 2));
        TMeshBase b = Sphere(50, centres[i]);
        const double va = Volume(a), vb = Volume(b);
        unionfix::MessageLog log;
        TMeshBase out;
        cvector<C3DLine> linesA, linesB;
        ASSERT_TRUE(MeshBoolOperator(out, a, b, 0, linesA, linesB)) << i;
        EXPECT_TRUE(unionfix::ClosedAndOriented(out)) << i;
        EXPECT_EQ(unionfix::Euler(out), 2) << i;
        const double vu = Volume(out);
        EXPECT_GT(vu, std::max(va, vb)) << i;
        EXPECT_LT(vu, va + vb) << i;
    }
}

TEST(MeshUnion, ABallThroughARingUnitesAlongBothCurves)
{
    // The ball crosses the ring's tube along two curves; each is split, and the
    // union closes over a handle (Euler characteristic 0).
    TMeshBase a = Sphere(30, Pnt3(50, 0.7, 0.3));
    TMeshBase b = editfix::Torus(50, 15, 48, 16);
    unionfix::MessageLog log;
    TMeshBase out;
    cvector<C3DLine> linesA, linesB;
    ASSERT_TRUE(MeshBoolOperator(out, a, b, 0, linesA, linesB));
    EXPECT_TRUE(log.texts.empty());
    EXPECT_TRUE(unionfix::ClosedAndOriented(out));
    EXPECT_EQ(unionfix::Euler(out), 0);
    using gomb::editing::EnclosedVolume;
    EXPECT_GT(EnclosedVolume(out), std::max(EnclosedVolume(a), EnclosedVolume(b)));
    EXPECT_LT(EnclosedVolume(out), EnclosedVolume(a) + EnclosedVolume(b));
}

TEST(MeshUnion, OtherSideModeKeepsTheOutsideOfEachCurve)
{
    // Side mode 1 keeps on each mesh the side right of its curve, whichever side
    // of the other mesh that is: the two meshes then keep sides that are not both
    // the outer ones, so the result differs from the union (or fails).
    TMeshBase a = Sphere(50, Pnt3(0, 0, 0));
    TMeshBase b = Sphere(50, Pnt3(50, 3, 2));
    unionfix::MessageLog log;
    TMeshBase keep0, keep1;
    cvector<C3DLine> la, lb, la1, lb1;
    ASSERT_TRUE(MeshBoolOperator(keep0, a, b, 0, la, lb));
    const bool ok = MeshBoolOperator(keep1, a, b, 1, la1, lb1);
    if (ok)
        EXPECT_NE(std::lround(keep1.Get3DVolume()), std::lround(keep0.Get3DVolume()));
    else
        EXPECT_EQ(log.texts.size(), 1u);
}

TEST(CrossingChain, ChainsCloseAndBecomeAClosedSpline)
{
    TMeshBase a = Sphere(50, Pnt3(0, 0, 0), 3);
    TMeshBase b = Sphere(50, Pnt3(40, 20, 0), 3);
    TBBoxTree ta, tb;
    BuildTree(a, ta);
    BuildTree(b, tb);
    InterLineSegLists segsA, segsB;
    BuildSplitGroup(a, b, ta, tb, segsB, segsA);
    cvector<C3DLine> lines;
    ASSERT_TRUE(GetIntersect3DClines(a, b, segsA, segsB, lines));
    ASSERT_GE(lines.size(), 4u);
    // Consecutive lines meet; the last meets the first.
    for (unsigned k = 0; k < lines.size(); ++k) {
        const C3DLine& l = lines[k];
        const C3DLine& next = lines[(k + 1) % lines.size()];
        EXPECT_LT((l.Getcpt(1) - next.Getcpt(0)).Magnitude(), 1e-6);
        EXPECT_EQ(l.GetiptCount(), l.GetedgesCount());
        EXPECT_EQ(l.GetifsCount() + 1, std::max(l.GetedgesCount(), 1));
        for (int j = 0; j < l.GetedgesCount(); ++j) {
            // Each crossing lies on its edge.
            const gomb::TEdge& e = a.GetE(l.Getedges(j));
            const Pnt3 p = a.GetV(e.p(0)).Pos(), q = a.GetV(e.p(1)).Pos();
            const double along = (l.Getipt(j) - p).Magnitude() + (l.Getipt(j) - q).Magnitude();
            EXPECT_NEAR(along, (q - p).Magnitude(), 1e-6);
        }
    }
    // Every piece was taken exactly into this one closed curve.
    int unused = 0;
    for (const auto& list : segsA)
        for (const InterLineSeg& s : list)
            unused += s.Used ? 0 : 1;
    EXPECT_EQ(unused, 0);
    // Nothing is left to chain.
    cvector<C3DLine> again;
    EXPECT_FALSE(GetIntersect3DClines(a, b, segsA, segsB, again));
    EXPECT_TRUE(again.empty());

    gomb::C3DSpline spline;
    EXPECT_TRUE(GetIntersect3DSplines(a, lines, spline));
    EXPECT_EQ(spline.GetCtrlPointCount(), static_cast<int>(lines.size()));
    EXPECT_EQ(spline.GetCtrlFaceCount(), static_cast<int>(lines.size()));
    EXPECT_EQ(spline.lines.size(), lines.size());
    EXPECT_EQ(spline.spline.GetMode(), 4u);
    EXPECT_EQ(spline.GetCtrlFaceIdx(1), lines[1].Getcf(0));
}

TEST(MeshUnion, FineMeshesWithACurveOfMoreThanAThousandPieces)
{
    // Fine meshes cross in far more face pairs than the 1000 steps that suffice
    // for coarse ones; the walk is bounded by the number of pieces instead.
    TMeshBase a = Sphere(50, Pnt3(0, 0, 0), 7);
    TMeshBase b = Sphere(50, Pnt3(20, 8, 3), 7);
    TBBoxTree ta, tb;
    BuildTree(a, ta);
    BuildTree(b, tb);
    InterLineSegLists segsA, segsB;
    BuildSplitGroup(a, b, ta, tb, segsB, segsA);
    int pieces = 0;
    for (const auto& list : segsA)
        pieces += static_cast<int>(list.size());
    EXPECT_GT(pieces, 1000);

    unionfix::MessageLog log;
    TMeshBase out;
    cvector<C3DLine> linesA, linesB;
    ASSERT_TRUE(MeshBoolOperator(out, a, b, 0, linesA, linesB));
    EXPECT_TRUE(unionfix::ClosedAndOriented(out));
    EXPECT_EQ(unionfix::Euler(out), 2);
}

TEST(MeshUnion, TheBandsWindingFollowsTheWholeLoopNotItsZigzags)
{
    // The crossing curve resampled finely bends at every edge it crosses, in
    // alternating directions (here a saw tooth of 200 teeth around a circle);
    // the band must still take the loop's own turn (counter-clockwise about +z),
    // or it joins the rim to the far side of the curve (two 65k-face spheres
    // united into a mesh with 18 000 crossing face pairs).
    cvector<Pnt3> loop;
    const int teeth = 200;
    for (int k = 0; k < teeth; ++k)
        for (const double step : {0.0, 0.2}) {
            const double t = 2 * M_PI * (k + step) / teeth, r = step == 0.0 ? 40 : 39;
            loop.push_back(Pnt3(r * std::cos(t), r * std::sin(t), 0));
        }
    EXPECT_GT(WindingNormal(loop).z, 0.99);
    std::reverse(loop.begin(), loop.end());
    EXPECT_LT(WindingNormal(loop).z, -0.99);
}

// The tip of an octahedron poking 3 units through the middle of one face of a
// cube 100 across: the crossing curve is a small square inside that face and
// crosses none of its sides, only the four edges at the tip. Both routes
// unite it soundly, either part first, and every kept face's source index
// names a face of its own part.
TEST(MeshUnion, ATipPokingThroughTheMiddleOfOneFaceUnites)
{
    TMeshBase cube;
    CreateCubeMesh(1, 1, 1, cube);
    for (int v = 0; v < cube.GetVNum(); ++v)
        cube.GetV(v).Pos() = cube.GetV(v).Pos() * 50.0;
    cube.ComputeNormals(false, true);
    const double r = 30;
    const Pnt3 tip(25, 5, 53);
    std::vector<Pnt3> corners = {Pnt3(r, 0, 0), Pnt3(-r, 0, 0), Pnt3(0, r, 0), Pnt3(0, -r, 0), Pnt3(0, 0, r),
        Pnt3(0, 0, -r)};
    for (Pnt3& p : corners)
        p += tip - Pnt3(0, 0, r);
    TMeshBase octahedron = meshfix::Make(corners, {{0, 2, 4}, {2, 1, 4}, {1, 3, 4}, {3, 0, 4}, {2, 0, 5}, {1, 2, 5},
        {3, 1, 5}, {0, 3, 5}});
    octahedron.ComputeNormals(false, true);
    double exact = 0;
    ASSERT_TRUE(referee::ExactUnionVolume(referee::FromMesh(cube), referee::FromMesh(octahedron), exact));

    for (const bool merge : {false, true})
        for (const bool swapped : {false, true}) {
            const std::string name = std::string(merge ? "IntersectAndMergeMesh" : "MeshBoolOperator") +
                (swapped ? ", octahedron first" : ", cube first");
            TMeshBase a = swapped ? octahedron : cube, b = swapped ? cube : octahedron, out;
            const int facesA = a.GetFNum(), facesB = b.GetFNum();
            unionfix::MessageLog log;
            cvector<C3DLine> linesA, linesB;
            const bool ok = merge ? IntersectAndMergeMesh(&a, &b) : MeshBoolOperator(out, a, b, 0, linesA, linesB);
            ASSERT_TRUE(ok) << name;
            EXPECT_TRUE(log.texts.empty()) << name;
            const TMeshBase& united = merge ? a : out;
            const referee::Verdict v = referee::Judge(united);
            EXPECT_TRUE(v.SoundClosed()) << name << ": " << v.Describe();
            EXPECT_NEAR(v.volume, exact, 1e-6 * exact) << name;
            for (int f = 0; f < united.GetFNum(); ++f) {
                const int source = gomb::SrcFaceID(united.GetF(f));
                EXPECT_LT(source, united.GetF(f).GetSubMeshID() == 0 ? facesA : facesB) << name << " face " << f;
            }
        }
}
