#include "kernel/editing/face_intersect.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/kernel/editing/union_fixtures.h"
#include "tests/kernel/mesh/mesh_fixtures.h"

using gomb::Pnt3;
using gomb::TMeshBase;

namespace {

TMeshBase OneFace(const Pnt3& a, const Pnt3& b, const Pnt3& c) { return meshfix::Make({a, b, c}, {{0, 1, 2}}); }

struct PairCase {
    const char* name;
    TMeshBase a;
    TMeshBase b;
    bool piece;
};

} // namespace

TEST(TrianglePair, TableOfContacts)
{
    const Pnt3 o(0, 0, 0);
    const TMeshBase flat = OneFace(o, Pnt3(10, 0, 0), Pnt3(0, 10, 0));
    const std::vector<PairCase> cases = {
        {"parallel planes", flat, OneFace(Pnt3(0, 0, 1), Pnt3(10, 0, 1), Pnt3(0, 10, 1)), false},
        {"coplanar overlap", flat, OneFace(Pnt3(1, 1, 0), Pnt3(8, 1, 0), Pnt3(1, 8, 0)), false},
        {"touching at a point", flat, OneFace(Pnt3(2, 2, 0), Pnt3(2, 2, 5), Pnt3(5, 5, 5)), false},
        {"degenerate partner", flat, OneFace(Pnt3(2, 2, -1), Pnt3(2, 2, 0), Pnt3(2, 2, 1)), false},
        {"missing partner", flat, OneFace(Pnt3(20, 1, -1), Pnt3(20, 1, 1), Pnt3(22, 1, 0)), false},
        {"proper crossing", flat, OneFace(Pnt3(-5, 3, -1), Pnt3(15, 3, -1), Pnt3(5, 3, 4)), true},
    };
    for (const PairCase& c : cases) {
        InterLineSeg sa, sb;
        EXPECT_EQ(IntersectTrianglePair(c.a, 0, c.b, 0, sa, sb), c.piece) << c.name;
    }
}

TEST(TrianglePair, PieceRecordsNameTheSidesEachFaceIsLeftBy)
{
    // Face b passes through face a along y = 3 and ends inside it on one side.
    const TMeshBase a = OneFace(Pnt3(0, 0, 0), Pnt3(10, 0, 0), Pnt3(0, 10, 0));
    const TMeshBase b = OneFace(Pnt3(-5, 3, -1), Pnt3(4, 3, -1), Pnt3(4, 3, 4));
    InterLineSeg sa, sb;
    ASSERT_TRUE(IntersectTrianglePair(a, 0, b, 0, sa, sb));
    EXPECT_EQ(sa.OtherFace, 0);
    EXPECT_EQ(sb.OtherFace, 0);
    EXPECT_FALSE(sa.Used);
    // Both records hold the same two points in the same order, on y = 3, z = 0.
    EXPECT_NEAR((sa.StartPt - sb.StartPt).Magnitude(), 0.0, 1e-12);
    EXPECT_NEAR((sa.EndPt - sb.EndPt).Magnitude(), 0.0, 1e-12);
    for (const Pnt3& p : {sa.StartPt, sa.EndPt}) {
        EXPECT_NEAR(p.y, 3.0, 1e-9);
        EXPECT_NEAR(p.z, 0.0, 1e-9);
    }
    const double x0 = std::min(sa.StartPt.x, sa.EndPt.x), x1 = std::max(sa.StartPt.x, sa.EndPt.x);
    EXPECT_NEAR(x0, 0.0, 1e-9); // a's side 2 (x = 0)
    EXPECT_NEAR(x1, 4.0, 1e-9); // b's far side (x = 4) inside a
    // At x = 0 the piece leaves a across side 2; at x = 4 it ends inside a, where
    // it leaves b across b's side 1 (from (4,3,-1) to (4,3,4)).
    const bool startAtZero = sa.StartPt.x < sa.EndPt.x;
    EXPECT_EQ(startAtZero ? sa.StartEdge : sa.EndEdge, 2);
    EXPECT_EQ(startAtZero ? sa.EndEdge : sa.StartEdge, -1);
    EXPECT_EQ(startAtZero ? sb.EndEdge : sb.StartEdge, 1);
    EXPECT_EQ(startAtZero ? sb.StartEdge : sb.EndEdge, -1);
}

TEST(TrianglePair, LineThroughACornerEndsTheSpanAtTheCorner)
{
    // The common line x = 0 passes through a's corner 2 (0, 4, 0) and crosses
    // a's opposite side 0 at (0, 0, 0); b covers all of it.
    const TMeshBase a = OneFace(Pnt3(-2, 0, 0), Pnt3(2, 0, 0), Pnt3(0, 4, 0));
    const TMeshBase b = OneFace(Pnt3(0, -10, -5), Pnt3(0, 20, -5), Pnt3(0, 5, 5));
    TLine3 line;
    ASSERT_TRUE(Intersect(FacePlane(a, 0), FacePlane(b, 0), line));
    double tmin, tmax;
    InterLineSeg seg;
    ASSERT_TRUE(IntersectPolyWithLine2d(&a, 0, line, FacePlane(a, 0), tmin, tmax, seg));
    ASSERT_LT(tmin, tmax);
    // Corner 2 at one end, no side at either end.
    EXPECT_TRUE(seg.StartCorner == 2 || seg.EndCorner == 2);
    EXPECT_EQ(seg.StartCorner + seg.EndCorner, 1); // the other end names no corner
    EXPECT_EQ(seg.StartEdge, -1);
    EXPECT_EQ(seg.EndEdge, -1);
    InterLineSeg sa, sb;
    ASSERT_TRUE(IntersectTrianglePair(a, 0, b, 0, sa, sb));
    const Pnt3 corner(0, 4, 0);
    const double toCorner = std::min((sa.StartPt - corner).Magnitude(), (sa.EndPt - corner).Magnitude());
    EXPECT_LT(toCorner, 1e-9);
    EXPECT_NEAR((sa.EndPt - sa.StartPt).Magnitude(), 4.0, 1e-9);
}

TEST(TrianglePair, CornerCountedOnceOnTheSideThatStartsThere)
{
    // Along z: line y = x crosses side 0 of the unit square's lower triangle at
    // its start corner and side 1 at its end corner.
    const TLine3 line(Pnt3(-1, -1, 0), Pnt3(1, 1, 0), false, false);
    const TLine3 side0(Pnt3(0, 0, 0), Pnt3(1, 0, 0)); // from the corner: counts
    const TLine3 side2(Pnt3(0, 1, 0), Pnt3(0, 0, 0)); // ends at the corner: does not
    double t, s;
    EXPECT_TRUE(Intersect2dBoundsCheck(line, side0, 2, t, s));
    EXPECT_NEAR(s, 0.0, 1e-12);
    EXPECT_NEAR(t, 1.0, 1e-12);
    EXPECT_FALSE(Intersect2dBoundsCheck(line, side2, 2, t, s));
    // Parallel in the kept coordinates: no crossing.
    EXPECT_FALSE(Intersect2dBoundsCheck(line, TLine3(Pnt3(0, 1, 0), Pnt3(1, 2, 0)), 2, t, s));
}

TEST(PlanesAndBoxes, CommonLineAndTouchingBoxes)
{
    TPlane3 p{Pnt3(0, 0, 1), -2.0}; // z = 2
    TPlane3 q{Pnt3(1, 0, 0), -3.0}; // x = 3
    TLine3 line;
    ASSERT_TRUE(Intersect(p, q, line));
    EXPECT_NEAR((line.origin - Pnt3(3, 0, 2)).Magnitude(), 0.0, 1e-12);
    EXPECT_NEAR(line.direction.y, 1.0, 1e-12);
    EXPECT_FALSE(line.startBounded || line.endBounded);
    EXPECT_FALSE(Intersect(p, TPlane3{Pnt3(0, 0, -1), 5.0}, line));

    const TBBox a(Pnt3(0, 0, 0), Pnt3(1, 1, 1));
    EXPECT_TRUE(Intersect(a, TBBox(Pnt3(1, 1, 1), Pnt3(2, 2, 2))));     // a corner touch
    EXPECT_TRUE(Intersect(a, TBBox(Pnt3(1, 0, 0), Pnt3(2, 1, 1))));     // a face touch
    EXPECT_FALSE(Intersect(a, TBBox(Pnt3(1.01, 0, 0), Pnt3(2, 1, 1)))); // apart
}

TEST(SplitGroup, SpheresGiveMatchingRecordsForEveryCrossingPair)
{
    const TMeshBase a = unionfix::Sphere(50, Pnt3(0, 0, 0), 3);
    const TMeshBase b = unionfix::Sphere(50, Pnt3(50, 10, 5), 3);
    TBBoxTree ta, tb;
    BuildTree(a, ta);
    BuildTree(b, tb);
    EXPECT_EQ(ta.GetLeafCount(), a.GetFNum());
    InterLineSegLists segsA, segsB;
    BuildSplitGroup(a, b, ta, tb, segsB, segsA);
    ASSERT_EQ(static_cast<int>(segsA.size()), a.GetFNum());
    ASSERT_EQ(static_cast<int>(segsB.size()), b.GetFNum());

    // The walk finds exactly the pairs that the plain all-pairs test finds.
    int brute = 0;
    for (int f = 0; f < a.GetFNum(); ++f)
        for (int g = 0; g < b.GetFNum(); ++g) {
            InterLineSeg sa, sb;
            brute += IntersectTrianglePair(a, f, b, g, sa, sb) ? 1 : 0;
        }
    int found = 0;
    for (int f = 0; f < a.GetFNum(); ++f)
        for (const InterLineSeg& s : segsA[f]) {
            ++found;
            int partners = 0;
            for (const InterLineSeg& t : segsB[s.OtherFace])
                if (t.OtherFace == f) {
                    ++partners;
                    EXPECT_EQ((t.StartPt - s.StartPt).Magnitude(), 0.0);
                    EXPECT_EQ((t.EndPt - s.EndPt).Magnitude(), 0.0);
                }
            EXPECT_EQ(partners, 1);
            // Both ends lie on both spheres.
            for (const Pnt3& p : {s.StartPt, s.EndPt}) {
                EXPECT_NEAR(p.Magnitude(), 50.0, 2.5);
                EXPECT_NEAR((p - Pnt3(50, 10, 5)).Magnitude(), 50.0, 2.5);
            }
        }
    EXPECT_GT(found, 20);
    EXPECT_EQ(found, brute);
}

TEST(SplitGroup, CrowdedCentresKeepTheTreeShallowAndTheWalkBounded)
{
    // Slivers, each sized to its distance from the origin, whose centres crowd
    // towards it (each half as far out as the one before): a split at the box
    // centre peels off one or two of them per level.
    std::vector<Pnt3> pts;
    std::vector<meshfix::Tri> tris;
    const int n = 3000;
    for (int i = 0; i < n; ++i) {
        const double x = std::ldexp(1.0, -(i % 200));
        const int k = static_cast<int>(pts.size());
        pts.push_back(Pnt3(x, 0, -x / 100));
        pts.push_back(Pnt3(x, 0, x / 100));
        pts.push_back(Pnt3(x, x / 100, 0));
        tris.push_back({k, k + 1, k + 2});
    }
    const TMeshBase slivers = meshfix::Make(pts, tris, false);
    const TMeshBase plate = OneFace(Pnt3(-1, -1, 0), Pnt3(3, -1, 0), Pnt3(-1, 3, 0));
    TBBoxTree ts, tp;
    BuildTree(slivers, ts);
    BuildTree(plate, tp);

    std::function<int(const TBBoxNode*)> depth = [&](const TBBoxNode* node) -> int {
        if (node->kind == 0)
            return 0;
        const auto* in = static_cast<const TBBoxInternal*>(node);
        return 1 + std::max(depth(in->upper), depth(in->lower));
    };
    EXPECT_LE(depth(ts.RootNode()), 40 + 13);

    InterLineSegLists segsS, segsP;
    BuildSplitGroup(slivers, plate, ts, tp, segsP, segsS);
    int pieces = 0;
    for (const auto& list : segsS)
        pieces += static_cast<int>(list.size());
    int brute = 0;
    for (int f = 0; f < n; ++f) {
        InterLineSeg a, b;
        brute += IntersectTrianglePair(slivers, f, plate, 0, a, b) ? 1 : 0;
    }
    EXPECT_GT(brute, 100);
    EXPECT_EQ(pieces, brute);
    EXPECT_EQ(static_cast<int>(segsP[0].size()), brute);
}

TEST(SplitGroup, BuildUnionReturnsAnEmptyMesh)
{
    const TMeshBase a = unionfix::Sphere(50, Pnt3(0, 0, 0), 2), b = unionfix::Sphere(50, Pnt3(50, 0, 0), 2);
    const TMeshBase m = BuildUnion(a, b, true);
    EXPECT_EQ(m.GetVNum(), 0);
    EXPECT_EQ(m.GetENum(), 0);
    EXPECT_EQ(m.GetFNum(), 0);
}

TEST(SplitGroup, OneFaceAgainstOneFaceGivesOneRecordEach)
{
    const TMeshBase a = OneFace(Pnt3(0, 0, 0), Pnt3(10, 0, 0), Pnt3(0, 10, 0));
    const TMeshBase b = OneFace(Pnt3(-5, 3, -1), Pnt3(15, 3, -1), Pnt3(5, 3, 4));
    TBBoxTree ta, tb;
    BuildTree(a, ta);
    BuildTree(b, tb);
    InterLineSegLists segsA, segsB;
    BuildSplitGroup(a, b, ta, tb, segsB, segsA);
    EXPECT_EQ(segsA[0].size(), 1u);
    EXPECT_EQ(segsB[0].size(), 1u);
}
