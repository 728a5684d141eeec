#include <gtest/gtest.h>

#include "kernel/curves/c3dline.h"
#include "tests/kernel/curves/surface_fixtures.h"

using gomb::C3DLine;
using gomb::Pnt3;
using gomb::TMeshBase;
using namespace surffix;

namespace {

// Faces of square (i, j) of a 10 x 10 grid: lower right and upper left.
int Lower(int i, int j) { return 2 * (j * 10 + i); }
int Upper(int i, int j) { return 2 * (j * 10 + i) + 1; }

Pnt3 VerticalPlane(const Pnt3& a, const Pnt3& b) { return Pnt3(0, 0, 1).Cross(b - a).Normalize(); }

int NearestFace(const TMeshBase& m, const Pnt3& p)
{
    int best = -1;
    double d = 1e300;
    for (int f = 0; f < m.GetFNum(); ++f) {
        const double e = ((Corner(m, f, 0) + Corner(m, f, 1) + Corner(m, f, 2)) * (1.0 / 3.0) - p).Magnitude();
        if (e < d) {
            d = e;
            best = f;
        }
    }
    return best;
}

} // namespace

// Towards the end point the walk reaches the end face; towards the other side it
// runs to the border of the open grid and reports where it ended.
TEST(SurfaceLineStroke, WalksTowardsTheGivenSide)
{
    TMeshBase m = FlatGrid(10);
    const Pnt3 P = InFace(m, Upper(2, 5), 0.3, 0.3);
    const int endFace = Lower(8, 5);
    const Pnt3 end = InFace(m, endFace, 0.3, 0.3);
    const Pnt3 N = VerticalPlane(P, end);

    C3DLine toEnd;
    int ef = endFace;
    Pnt3 ep = end;
    ASSERT_TRUE(toEnd.CreateInModel(Pnt3(0, 0, 1), &m, Upper(2, 5), P, ef, ep, end, N, 5, 2));
    ExpectConsistent(m, toEnd);
    EXPECT_EQ(toEnd.cf[1], endFace);
    EXPECT_NEAR((toEnd.cpt[1] - end).Magnitude(), 0.0, 0.0);
    EXPECT_NEAR(toEnd.GetLength(), Chord(toEnd), 1e-9);
    EXPECT_EQ(toEnd.GetType(), 5);
    EXPECT_EQ(toEnd.GetLayerId(), 2);

    C3DLine away;
    ef = endFace;
    ep = end;
    ASSERT_TRUE(away.CreateInModel(Pnt3(0, 0, 1), &m, Upper(2, 5), P, ef, ep, P - (end - P), N, 5, 2));
    ExpectConsistent(m, away);
    EXPECT_NE(away.GetiptCount(), toEnd.GetiptCount());
    EXPECT_NEAR(ep.x, 0.0, 1e-9); // the left border
    EXPECT_EQ(ef, away.cf[1]);
    EXPECT_NEAR((away.cpt[1] - ep).Magnitude(), 0.0, 0.0);

    // Off the model: the same walk without an end face.
    C3DLine out;
    ef = 12345;
    ep = P + Pnt3(0, 100, 0);
    const Pnt3 up(1, 0, 0);
    ASSERT_TRUE(out.CreateOutOfModel(Pnt3(0, 0, 1), &m, Upper(2, 5), P, ef, ep, up, 0, 0));
    ExpectConsistent(m, out);
    EXPECT_NEAR(ep.y, 10.0, 1e-9); // the upper border
    EXPECT_EQ(ef, out.cf[1]);

    // An invisible face on the way stops the walk into the model.
    m.GetF(Lower(5, 5)).GetVisible() = false;
    m.GetF(Upper(5, 5)).GetVisible() = false;
    C3DLine blocked;
    ef = endFace;
    ep = end;
    EXPECT_FALSE(blocked.CreateInModel(Pnt3(0, 0, 1), &m, Upper(2, 5), P, ef, ep, end, N, 5, 2));
}

TEST(SurfaceLineStroke, StartFaceCases)
{
    TMeshBase m = FlatGrid(10);
    struct Case {
        double gap;
        bool built;
    };
    for (const Case& c : {Case{0.01, true}, Case{0.0005, false}}) {
        const int f = Lower(3, 3);
        const Pnt3 P = InFace(m, f, 0.3, 0.2);
        int ef = f;
        Pnt3 ep = P + Pnt3(c.gap, 0, 0);
        C3DLine l;
        l.SetType(9);
        EXPECT_EQ(l.CreateInModel(Pnt3(0, 0, 1), &m, f, P, ef, ep, ep, Pnt3(0, 1, 0), 0, 0), c.built);
        EXPECT_EQ(l.GetiptCount(), 0);
        EXPECT_EQ(l.GetType(), c.built ? 0 : 9);
    }

    // A plane that misses the start face is moved onto it: the nearest corner lies
    // 0.2 on the positive side.
    const int start = Lower(5, 5);
    const int endFace = Upper(5, 8);
    Pnt3 ep(5.00001, 8.3, 0);
    int ef = endFace;
    C3DLine moved;
    ASSERT_TRUE(moved.CreateInModel(Pnt3(0, 0, 1), &m, start, Pnt3(4.8, 5.3, 0), ef, ep, ep, Pnt3(1, 0, 0), 0, 0));
    EXPECT_NEAR(moved.cpt[0].x, 4.8 + 0.20001, 1e-12);
    EXPECT_EQ(moved.cf[1], endFace);

    // A start on the border whose walk leaves across that border at once: no line,
    // and the caller's end stays.
    {
        C3DLine edge;
        int endAt = Upper(4, 4);
        Pnt3 endPoint = InFace(m, endAt, 0.3, 0.3);
        const Pnt3 keep = endPoint;
        EXPECT_FALSE(edge.CreateInModel(Pnt3(0, 0, 1), &m, Lower(0, 0), Pnt3(0.5, 0, 0), endAt, endPoint,
            Pnt3(0.5, -1, 0), Pnt3(1, 0, 0), 0, 0));
        EXPECT_EQ(endAt, Upper(4, 4));
        EXPECT_EQ(endPoint.x, keep.x);
        EXPECT_EQ(endPoint.y, keep.y);
    }

    // A plane lying in the start face crosses none of its edges.
    C3DLine inPlane;
    ef = endFace;
    EXPECT_FALSE(inPlane.CreateInModel(Pnt3(0, 0, 1), &m, start, InFace(m, start, 0.3, 0.3), ef, ep, ep,
        Pnt3(0, 0, 1), 0, 0));
}

TEST(SurfaceLineStroke, ClosedMeshes)
{
    TMeshBase m = Sphere();
    const int start = NearestFace(m, Pnt3(50, 3, 2));
    Pnt3 P = InFace(m, start, 0.3, 0.3);
    // A great circle through P and a face a quarter round.
    const Pnt3 side = P.Cross(Pnt3(0.1, 0.05, 1)).Normalize();
    int target = NearestFace(m, side.Cross(P).Normalize() * 50.0);
    Pnt3 goal = InFace(m, target, 1.0 / 3, 1.0 / 3);
    const Pnt3 N = m.GetIntersectPlaneNorm(P, start, goal, target);

    C3DLine l;
    int ef = target;
    Pnt3 ep = goal;
    ASSERT_TRUE(l.CreateInModel(P, &m, start, P, ef, ep, goal, N, 0, 0));
    ExpectConsistent(m, l);
    EXPECT_EQ(l.cf[1], target);

    // A face far off that plane is never reached: the walk comes back round.
    ef = NearestFace(m, N * 50.0);
    ep = InFace(m, ef, 0.3, 0.3);
    EXPECT_FALSE(l.CreateInModel(P, &m, start, P, ef, ep, goal, N, 0, 0));

    // Off the model there is no border to end on.
    C3DLine out;
    ef = -1;
    ep = goal;
    EXPECT_FALSE(out.CreateOutOfModel(P, &m, start, P, ef, ep, N, 0, 0));
}
