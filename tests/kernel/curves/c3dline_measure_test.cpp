#include <gtest/gtest.h>

#include <cmath>

#include "kernel/curves/c3dline.h"
#include "kernel/mesh/mesh_base.h"
#include "tests/kernel/mesh/mesh_fixtures.h"

using gomb::C3DLine;
using gomb::MatX4;
using gomb::Pnt3;

namespace {

void ExpectNear(const Pnt3& a, const Pnt3& b, double eps = 1e-12)
{
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

C3DLine Straight(Pnt3 a, Pnt3 b, int face)
{
    C3DLine l;
    l.Setcpt(a, 0);
    l.Setcpt(b, 1);
    l.Setcf(face, 0);
    l.Setcf(face, 1);
    return l;
}

// A flat strip of four triangles, the line y = 0.5 running through all of them:
//
//   t0(1,2)    t1(3,2)    t2(5,2)
//     F0 / F1 \ F2 / F3
//   b0(0,0)   b1(2,0)   b2(4,0)
//
// from (0.8, 0.5) in F0 to (4.2, 0.5) in F3, crossing b1-t0 at x 1.75, b1-t1 at
// 2.25 and b2-t1 at 3.75. Pieces: 0.95, 0.5, 1.5, 0.45 (total 3.4).
struct Strip {
    enum { b0, b1, b2, t0, t1, t2 };
    gomb::TMeshBase mesh = meshfix::Make({{0, 0, 0}, {2, 0, 0}, {4, 0, 0}, {1, 2, 0}, {3, 2, 0}, {5, 2, 0}},
                                         {{b0, b1, t0}, {b1, t1, t0}, {b1, b2, t1}, {b2, t2, t1}});
    C3DLine line;

    Strip()
    {
        line.Setcpt(Pnt3(0.8, 0.5, 0), 0);
        line.Setcpt(Pnt3(4.2, 0.5, 0), 1);
        line.Setcf(0, 0);
        line.Setcf(3, 1);
        const int ends[3][2] = {{b1, t0}, {b1, t1}, {b2, t1}};
        const double xs[3] = {1.75, 2.25, 3.75};
        for (int i = 0; i < 3; ++i) {
            line.Setedges(mesh.GetEdgeIdBy(ends[i][0], ends[i][1]));
            line.Setipt(Pnt3(xs[i], 0.5, 0));
        }
        line.Setifs(1);
        line.Setifs(2);
    }
};

} // namespace

TEST(C3DLineMeasure, LineWithoutCrossings)
{
    const C3DLine l = Straight(Pnt3(0, 0, 0), Pnt3(2, 0, 0), 4);
    EXPECT_DOUBLE_EQ(l.GetLength(), 2.0);
    EXPECT_DOUBLE_EQ(l.GetLength(0), 2.0);
    Pnt3 p(9, 9, 9);
    ASSERT_TRUE(l.GetPointByLength(0.5, p));
    ExpectNear(p, Pnt3(0.5, 0, 0));
    ASSERT_TRUE(l.GetPointByLength(2.000005, p)) << "within the slack past the end";
    EXPECT_NEAR(p.x, 2.000005, 1e-12);
    p = Pnt3(9, 9, 9);
    EXPECT_FALSE(l.GetPointByLength(2.1, p));
    EXPECT_FALSE(l.GetPointByLength(-0.1, p));
    ExpectNear(p, Pnt3(9, 9, 9));
    EXPECT_TRUE(l.IsInOneFace());
}

TEST(C3DLineMeasure, LengthsUpToCrossings)
{
    const Strip s;
    const C3DLine& l = s.line;
    const struct {
        int k;
        double length;
    } cases[] = {{-1, 0.0}, {0, 0.95}, {1, 1.45}, {2, 2.95}, {3, 3.4}, {8, 3.4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.k);
        EXPECT_NEAR(l.GetLength(c.k), c.length, 1e-12);
    }
    EXPECT_EQ(l.GetLength(3), l.GetLength());
    EXPECT_EQ(l.GetLength(8), l.GetLength());
    EXPECT_FALSE(l.IsInOneFace());
}

TEST(C3DLineMeasure, PointsAndFacesByLength)
{
    const Strip s;
    const C3DLine& l = s.line;
    const struct {
        double s;
        double x;
        int face;
    } cases[] = {
        {0.0, 0.8, 0},     {0.5, 1.3, 0},  {0.95, 1.75, 0}, // the first piece reaches its end
        {1.2, 2.0, 1},     {2.0, 2.8, 2},  {3.0, 3.8, 3},
        {3.4, 4.2, 3},     {3.400004, 4.200004, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.s);
        Pnt3 p;
        int face = 99;
        ASSERT_TRUE(l.GetPointAndFidByLength(c.s, p, face));
        ExpectNear(p, Pnt3(c.x, 0.5, 0), 1e-9);
        EXPECT_EQ(face, c.face);
        Pnt3 q;
        ASSERT_TRUE(l.GetPointByLength(c.s, q));
        ExpectNear(q, p, 0);
    }
    Pnt3 p;
    int face = 99;
    EXPECT_FALSE(l.GetPointAndFidByLength(3.5, p, face));
    EXPECT_EQ(face, -1);

    // A piece whose face the line does not know answers false with the point.
    C3DLine noFaces = l;
    noFaces.Clearifs();
    EXPECT_FALSE(noFaces.GetPointAndFidByLength(2.0, p, face));
    EXPECT_EQ(face, -1);
    ExpectNear(p, Pnt3(2.8, 0.5, 0), 1e-9);
}

TEST(C3DLineMeasure, PointsKeptInsideTheirPiece)
{
    const Strip s;
    const C3DLine& l = s.line;
    Pnt3 p;
    int face = 9, idx = 9;
    ASSERT_TRUE(l.GetPointAndFidAndIdxByLength(0.0f, p, face, idx));
    ExpectNear(p, Pnt3(0.8 + 0.01 * 0.95, 0.5, 0), 1e-9);
    EXPECT_EQ(face, 0);
    EXPECT_EQ(idx, 0);

    // Exactly on crossing 1: 99 % along the piece that ends there.
    ASSERT_TRUE(l.GetPointAndFidAndIdxByLength(static_cast<float>(l.GetLength(1)), p, face, idx));
    EXPECT_NEAR(p.x, 1.75 + 0.99 * 0.5, 1e-6);
    EXPECT_EQ(face, 1);
    EXPECT_EQ(idx, 1);

    ASSERT_TRUE(l.GetPointAndFidAndIdxByLength(3.3f, p, face, idx));
    EXPECT_EQ(face, 3);
    EXPECT_EQ(idx, 3);

    EXPECT_FALSE(l.GetPointAndFidAndIdxByLength(5.0f, p, face, idx));
    EXPECT_EQ(face, -1);
    EXPECT_EQ(idx, -1);
}

// A piece of no length gives its start, not a division by zero.
TEST(C3DLineMeasure, PieceOfNoLength)
{
    C3DLine l = Straight(Pnt3(1, 1, 1), Pnt3(1, 1, 1), 2);
    Pnt3 p;
    ASSERT_TRUE(l.GetPointByLength(0.0, p));
    ExpectNear(p, Pnt3(1, 1, 1), 0);
    ASSERT_TRUE(l.GetPointByLength(5e-6, p));
    ExpectNear(p, Pnt3(1, 1, 1), 0);
    int face = -1, idx = -1;
    ASSERT_TRUE(l.GetPointAndFidAndIdxByLength(0.0f, p, face, idx));
    EXPECT_TRUE(std::isfinite(p.x));

    l.Setipt(Pnt3(1, 1, 1));
    l.Setifs(2);
    ASSERT_TRUE(l.GetPointByLength(0.0, p));
    ExpectNear(p, Pnt3(1, 1, 1), 0);
}

TEST(C3DLineMeasure, SplitInsideTheThirdPiece)
{
    const Strip s;
    const C3DLine& l = s.line;
    C3DLine first, second;
    first.SetId(11);
    first.SetLayerId(3);
    first.heights.push_back(1.5f);
    first.SetType(5);
    second.SetId(12);
    ASSERT_TRUE(l.SeparateIntoTwoLineByLength(2.0f, s.mesh, first, second));

    const Pnt3 split(2.8, 0.5, 0);
    ExpectNear(first.Getcpt(0), l.Getcpt(0), 0);
    ExpectNear(first.Getcpt(1), split, 1e-6);
    EXPECT_EQ(first.Getcf(0), 0);
    EXPECT_EQ(first.Getcf(1), 2);
    ASSERT_EQ(first.GetiptCount(), 2);
    ExpectNear(first.Getipt(1), l.Getipt(1), 0);
    ASSERT_EQ(first.GetedgesCount(), 2);
    EXPECT_EQ(first.Getedges(1), l.Getedges(1));
    ASSERT_EQ(first.GetifsCount(), 1);
    EXPECT_EQ(first.Getifs(0), 1);

    ExpectNear(second.Getcpt(0), first.Getcpt(1), 0);
    ExpectNear(second.Getcpt(1), l.Getcpt(1), 0);
    EXPECT_EQ(second.Getcf(0), 2);
    EXPECT_EQ(second.Getcf(1), 3);
    ASSERT_EQ(second.GetiptCount(), 1);
    ExpectNear(second.Getipt(0), l.Getipt(2), 0);
    EXPECT_EQ(second.Getedges(0), l.Getedges(2));
    EXPECT_EQ(second.GetifsCount(), 0);

    // The lengths of the halves add up to the whole.
    EXPECT_NEAR(first.GetLength() + second.GetLength(), l.GetLength(), 1e-6);
    // Cleared, but the identity, heights and bookkeeping of the targets stay.
    EXPECT_EQ(first.GetType(), -1);
    EXPECT_EQ(first.GetId(), 11);
    EXPECT_EQ(first.GetLayerId(), 3);
    EXPECT_EQ(first.heights.size(), 1u);
    EXPECT_EQ(second.GetId(), 12);
    EXPECT_EQ(first.barycentercoor.size(), 0u);
    // The source is unchanged.
    EXPECT_EQ(l.GetiptCount(), 3);
}

TEST(C3DLineMeasure, SplitPointNudgedOffAnEdge)
{
    const Strip s;
    C3DLine first, second;
    // On crossing 1 the point stays 1 % inside piece 1, close to edge b1-t1, and is
    // moved 0.01 towards the middle of its face F1.
    ASSERT_TRUE(s.line.SeparateIntoTwoLineByLength(static_cast<float>(s.line.GetLength(1)), s.mesh, first, second));
    const Pnt3 onPiece(1.75 + 0.99 * 0.5, 0.5, 0);
    const Pnt3 centroid(2, 4.0 / 3, 0);
    const Pnt3 expected = onPiece + (centroid - onPiece) * 0.01;
    ExpectNear(first.Getcpt(1), expected, 1e-6);
    EXPECT_EQ(first.Getcf(1), 1);
    EXPECT_EQ(first.GetiptCount(), 1);
    EXPECT_EQ(first.GetifsCount(), 0);
    EXPECT_EQ(second.GetiptCount(), 2);
    ASSERT_EQ(second.GetifsCount(), 1);
    EXPECT_EQ(second.Getifs(0), 2);
}

TEST(C3DLineMeasure, FailedOrSelfTargetedSplit)
{
    const Strip s;
    C3DLine first, second;
    first.Setipt(Pnt3(7, 7, 7));
    second.SetType(2);
    EXPECT_FALSE(s.line.SeparateIntoTwoLineByLength(3.6f, s.mesh, first, second));
    EXPECT_EQ(first.GetiptCount(), 1);
    EXPECT_EQ(second.GetType(), 2);

    // A face index outside the mesh is not looked up.
    C3DLine stray = s.line;
    stray.Setcf(40, 0);
    ASSERT_TRUE(stray.SeparateIntoTwoLineByLength(0.5f, s.mesh, first, second));
    EXPECT_EQ(first.Getcf(1), 40);

    // The source passed as a target still splits what it was.
    C3DLine self = s.line;
    C3DLine other;
    ASSERT_TRUE(self.SeparateIntoTwoLineByLength(2.0f, s.mesh, self, other));
    EXPECT_EQ(self.GetiptCount(), 2);
    EXPECT_EQ(other.GetiptCount(), 1);
    ExpectNear(other.Getcpt(1), Pnt3(4.2, 0.5, 0), 0);
}

TEST(C3DLineMeasure, RigidMotions)
{
    Strip s;
    C3DLine& l = s.line;
    l.Setinterp(Pnt3(2, 0.5, 0));
    l.AddBaryCenterCoor(Pnt3(0.2, 0.3, 0.5));
    l.SetNorm(Pnt3(0, 1, 0));
    const C3DLine before = l;

    l.Translate(Pnt3(1, 0, 0));
    ExpectNear(l.Getcpt(0), Pnt3(1.8, 0.5, 0), 0);
    ExpectNear(l.Getipt(2), Pnt3(4.75, 0.5, 0), 0);
    l.Translate(Pnt3(-1, 0, 0));
    for (int i = 0; i < 3; ++i)
        ExpectNear(l.Getipt(i), before.Getipt(i));
    ExpectNear(l.Getcpt(1), before.Getcpt(1));

    // A quarter turn about z through (1, 1, 0), plus a shift (0, 0, 2).
    MatX4 m;
    m.SetIdentity();
    m[0] = 0;
    m[1] = 1;
    m[4] = -1;
    m[5] = 0;
    m[14] = 2;
    l.Rotate(Pnt3(1, 1, 0), m);
    ExpectNear(l.Getcpt(0), Pnt3(1.5, 0.8, 2)); // (-0.2, -0.5) turns to (0.5, -0.2)
    ExpectNear(l.Getipt(0), Pnt3(1.5, 1.75, 2));
    EXPECT_NEAR(l.GetLength(), before.GetLength(), 1e-12);
    // Crossings with other lines, weights and the plane normal are not moved.
    ExpectNear(l.Getinterp(0), Pnt3(2, 0.5, 0), 0);
    ExpectNear(l.GetBaryCenterCoor(0), Pnt3(0.2, 0.3, 0.5), 0);
    ExpectNear(l.GetNorm(), Pnt3(0, 1, 0), 0);
}

// Removing from an empty list or past the end never touches memory outside it.
TEST(C3DLineMeasure, RemovalsStayInsideTheLists)
{
    C3DLine l;
    l.Deleteipt(0);
    l.Deleteedge(0);
    l.Deleteifs(0);
    EXPECT_EQ(l.GetiptCount() + l.GetedgesCount() + l.GetifsCount(), 0);
    l.Setipt(Pnt3(1, 0, 0));
    l.Setipt(Pnt3(2, 0, 0));
    l.Setedges(5);
    l.Setifs(6);
    l.Deleteipt(2);
    l.Deleteipt(-1);
    l.Deleteedge(1);
    l.Deleteifs(-3);
    l.Setipt(Pnt3(9, 9, 9), 2);
    l.Setipt(Pnt3(9, 9, 9), -1);
    EXPECT_EQ(l.GetiptCount(), 2);
    EXPECT_EQ(l.Getipt(1).x, 2.0);
    EXPECT_EQ(l.GetedgesCount(), 1);
    EXPECT_EQ(l.GetifsCount(), 1);
    l.Deleteipt(0);
    EXPECT_EQ(l.Getipt(0).x, 2.0);
    EXPECT_DEBUG_DEATH(l.Getipt(1), "index out of range");
}
