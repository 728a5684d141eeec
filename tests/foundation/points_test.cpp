/*
 * Checks the point and index tuples, the box and the float maths helpers against values worked out
 * by hand or by the standard library. Points are compared through ExpectNear, with a tolerance of
 * zero where the arithmetic is exact and a small one where roots, division or trigonometry round.
 * Many tests walk a table of cases, with ties, zero vectors, empty boxes and touching faces beside
 * the ordinary ones. The rotation tests also fix conventions that callers depend on: the sense of
 * a turn, the order in which two angles are applied and the order of arguments.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/box.h"
#include "foundation/gmath.h"
#include "foundation/points.h"

using gomb::Box;
using gomb::IntVec2;
using gomb::IntVec3;
using gomb::IntVec4;
using gomb::Pnt2;
using gomb::Pnt3;
using gomb::Pnt4;

namespace {

// Kept as a local constant because standard C++ does not promise M_PI in cmath.
const double kPi = 3.14159265358979323846;

// An eps of 0 demands exact equality. The default leaves room for the rounding of a few double
// operations on values near 1.
void ExpectNear(const Pnt3& p, double x, double y, double z, double eps = 1e-12)
{
    EXPECT_NEAR(p.x, x, eps);
    EXPECT_NEAR(p.y, y, eps);
    EXPECT_NEAR(p.z, z, eps);
}

TEST(Points, DefaultsAreZeroAndIndexTuplesAreNoIndex)
{
    Pnt2 p2;
    Pnt3 p3;
    Pnt4 p4;
    EXPECT_EQ(p2.x, 0);
    EXPECT_EQ(p2.y, 0);
    ExpectNear(p3, 0, 0, 0, 0);
    EXPECT_EQ(p4.x, 0);
    EXPECT_EQ(p4.w, 0);

    // Index tuples start at -1, not 0, because 0 is a valid index and could not mean that none is
    // set.
    IntVec2 i2;
    IntVec3 i3;
    IntVec4 i4;
    EXPECT_EQ(i2.x, -1);
    EXPECT_EQ(i2.y, -1);
    EXPECT_EQ(i3.x, -1);
    EXPECT_EQ(i3.y, -1);
    EXPECT_EQ(i3.z, -1);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(i4[i], -1);
    IntVec3 f(4, 5, 6);
    EXPECT_EQ(f[0], 4);
    EXPECT_EQ(f[2], 6);
}

TEST(Points, IndexAndSynonymReachTheSameComponent)
{
    Pnt3 p(1, 2, 3);
    p[1] = 7;
    p.e(2) = 9;
    ExpectNear(p, 1, 7, 9, 0);
    // Comparing addresses shows that the operators return the member itself, so writing through
    // them changes the point and not a temporary.
    EXPECT_EQ(&p[0], &p.x);
    EXPECT_EQ(&p.e(2), &p.z);

    Pnt4 q(1, 2, 3, 4);
    EXPECT_EQ(&q[3], &q.w);
    EXPECT_EQ(q.e(2), 3);
    Pnt2 r(5, 6);
    EXPECT_EQ(&r[1], &r.y);
}

TEST(Points, ArithmeticAndProducts)
{
    Pnt3 a(1, 2, 3), b(4, -5, 6);
    ExpectNear(a + b, 5, -3, 9, 0);
    ExpectNear(a - b, -3, 7, -3, 0);
    ExpectNear(a * 2.0, 2, 4, 6, 0);
    ExpectNear(2.0 * a, 2, 4, 6, 0);
    // Traced on the first component: 1 + 1.5 = 2.5, less 1 is 1.5, times 2 is 3, divided by 3 is
    // 1. Only the division may round, so only the last check uses the default tolerance.
    Pnt3 c = a;
    c += 1.5;
    ExpectNear(c, 2.5, 3.5, 4.5, 0);
    c -= a;
    ExpectNear(c, 1.5, 1.5, 1.5, 0);
    c *= 2.0;
    c /= 3.0;
    ExpectNear(c, 1, 1, 1);

    ExpectNear(a.Cross(b), 2 * 6 - 3 * -5, 3 * 4 - 1 * 6, 1 * -5 - 2 * 4, 0);
    // multiple gives the cross product, the same (27, 6, -13) as Cross above, while dotmultiple
    // gives the dot product, 12.
    ExpectNear(a.multiple(b), 27, 6, -13, 0);
    EXPECT_EQ(a.dotmultiple(b), 4 - 10 + 18);
    ExpectNear(a.Trans(1, -1, 0.5), 2, 1, 3.5, 0);
    EXPECT_EQ(b.Min(), -5);
    EXPECT_EQ(b.Max(), 6);
    ExpectNear(b.Abs(), 4, 5, 6, 0);
    // 9 + 16 + 144 = 169 = 13 * 13, so the length comes out whole and can be compared exactly.
    EXPECT_EQ(Pnt3(3, 4, 12).Magnitude(), 13);
    EXPECT_EQ(Pnt3(3, 4, 12).GetLength(), 13);
    EXPECT_EQ(Pnt3(3, 4, 12).SquareMagnitude(), 169);

    Pnt4 q(1, -2, 3, -4);
    EXPECT_EQ(q.Min(), -4);
    EXPECT_EQ(q.Max(), 3);
    EXPECT_EQ(q.SquareMagnitude(), 30);
    EXPECT_EQ(q.Abs().w, 4);
    q += Pnt4(1, 1, 1, 1);
    EXPECT_EQ(q.y, -1);
    Pnt2 r(-3, 4);
    EXPECT_EQ(r.Magnitude(), 5);
    EXPECT_EQ(r.Min(), -3);
    EXPECT_EQ(r.Max(), 4);
    EXPECT_EQ(r.Abs().x, 3);
    r.Zero();
    EXPECT_EQ(r.SquareMagnitude(), 0);
}

TEST(Points, NormalisationOfZeroAndTinyVectors)
{
    // A zero vector has no direction; it must come back as zero, since dividing by its length
    // would give NaN.
    ExpectNear(Pnt3(0, 0, 0).Normalize(), 0, 0, 0, 0);
    ExpectNear(Pnt3(0, 3, 4).Normalize(), 0, 0.6, 0.8);

    // unit differs from Normalize for vectors close to zero: it gives the X axis whatever way they
    // point. The vector along -Y below becomes (1, 0, 0) as well, so the result always has length
    // 1.
    Pnt3 tiny(1e-12, 0, 0);
    tiny.unit();
    ExpectNear(tiny, 1, 0, 0, 0);
    Pnt3 tinyOther(0, -1e-12, 0);
    tinyOther.unit();
    ExpectNear(tinyOther, 1, 0, 0, 0);
    Pnt3 v(0, 0, -2);
    v.unit();
    ExpectNear(v, 0, 0, -1, 0);

    // A zero Pnt2 or Pnt4 stays zero instead of turning into NaN.
    Pnt2 z2 = Pnt2().Normalize();
    EXPECT_EQ(z2.x, 0);
    EXPECT_EQ(z2.y, 0);
    Pnt4 z4 = Pnt4().Normalize();
    EXPECT_EQ(z4.x, 0);
    EXPECT_EQ(z4.w, 0);
    Pnt2 n2 = Pnt2(3, 4).Normalize();
    EXPECT_DOUBLE_EQ(n2.x, 0.6);
    Pnt4 n4 = Pnt4(0, 0, 0, -5).Normalize();
    EXPECT_EQ(n4.w, -1);
}

TEST(Points, ScaleToUnitCube)
{
    Pnt3 p(0, 0, -3);
    // The vector is brought to length 1, then each component c becomes c / 2 + 0.5, which maps
    // -1..1 onto 0..1. (3, 4, 0) goes to (0.6, 0.8, 0) and then to (0.8, 0.9, 0.5); a zero vector
    // lands in the centre.
    p.Scale_to_01();
    ExpectNear(p, 0.5, 0.5, 0);
    Pnt3 q(3, 4, 0);
    q.Scale_to_01();
    ExpectNear(q, 0.8, 0.9, 0.5);
    Pnt3 zero;
    zero.Scale_to_01();
    ExpectNear(zero, 0.5, 0.5, 0.5, 0);
}

TEST(Points, ClosestAxisTiesGoToLowerIndex)
{
    // The largest component by size wins whatever its sign, so (1, -3, 2) gives axis 1. The zero
    // vector is a tie of all three and gives 0.
    struct Case {
        Pnt3 p;
        int axis;
    } cases[] = {
        {{1, 1, 1}, 0}, {{0, 2, 2}, 1}, {{1, -3, 2}, 1}, {{0, 0, -1}, 2},
        {{-5, 1, 1}, 0}, {{1, 1, 2}, 2}, {{2, 0, 2}, 0}, {{0, 0, 0}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.p.ClosestAxis(), c.axis) << c.p.x << " " << c.p.y << " " << c.p.z;
}

TEST(Points, EqualsIsStrict)
{
    Pnt3 a(0, 0, 0), b(3, 4, 0);
    // The points are exactly 5 apart, and a distance equal to the tolerance does not count. For
    // the same reason a point does not equal itself at tolerance 0.
    EXPECT_FALSE(a.Equals(b, 5.0));
    EXPECT_TRUE(a.Equals(b, 5.0000001));
    EXPECT_FALSE(a.Equals(a, 0.0));
    // The square of 1e-300 underflows to zero in a double, so a comparison of squared distances
    // would fail here.
    EXPECT_TRUE(a.Equals(a, 1e-300));
}

TEST(Points, RotationsAboutTheAxesAreRightHanded)
{
    const double a = kPi / 2;
    // A positive quarter turn takes Y to Z about X, Z to X about Y, and X to Y about Z. The cosine
    // of kPi / 2 is not exactly zero, hence the tolerance.
    ExpectNear(Pnt3(0, 1, 0).RotateX(a), 0, 0, 1);
    ExpectNear(Pnt3(0, 0, 1).RotateY(a), 1, 0, 0);
    ExpectNear(Pnt3(1, 0, 0).RotateZ(a), 0, 1, 0);
    // A general angle against the formulas.
    const double t = 0.3, c = std::cos(t), s = std::sin(t);
    ExpectNear(Pnt3(1, 2, 3).RotateX(t), 1, c * 2 - s * 3, c * 3 + s * 2);
    ExpectNear(Pnt3(1, 2, 3).RotateY(t), s * 3 + c * 1, 2, c * 3 - s * 1);
    ExpectNear(Pnt3(1, 2, 3).RotateZ(t), c * 1 - s * 2, s * 1 + c * 2, 3);
}

TEST(Points, GlobalAnglesLayTheVectorOnPositiveZ)
{
    struct Case {
        Pnt3 v;
        double ax, ay; // NaN: not checked, only the resulting direction
    } cases[] = {
        {{0, 0, 1}, 0, 0},
        {{0, 1, 0}, kPi / 2, 0},
        {{0, -1, 0}, -kPi / 2, 0},
        {{1, 0, 0}, 0, -kPi / 2},
        {{-1, 0, 0}, 0, kPi / 2},
        {{0, 0, -1}, -kPi, 0},
        {{0, 0, 0}, 0, 0},
        {{1, 2, 3}, NAN, NAN},
        {{-1, 2, -3}, NAN, NAN},
        {{3, -2, -1}, NAN, NAN},
        {{0.5, 0.5, 0}, NAN, NAN},
        {{-2, 0, -1}, NAN, NAN},
    };
    for (const Case& c : cases) {
        // Starting from 99 shows that both angles are really written, also for the zero vector,
        // which must give 0 and 0.
        double ax = 99, ay = 99;
        c.v.ComputeGlbAng(&ax, &ay);
        // Expected angles are compared only where the table gives them; the other cases rely on
        // the direction check that follows.
        if (!std::isnan(c.ax)) {
            EXPECT_NEAR(ax, c.ax, 1e-12);
            EXPECT_NEAR(ay, c.ay, 1e-12);
        }
        if (c.v.Magnitude() > 0) {
            // The order is fixed: first about X by ax, then about Y by ay. For (1, 0, 0) the first
            // turn does nothing and the second, by -kPi / 2, carries X onto +Z. The length must
            // survive both turns.
            Pnt3 r = c.v.RotateX(ax).RotateY(ay);
            ExpectNear(r, 0, 0, c.v.Magnitude(), 1e-9);
        }
    }
}

TEST(Points, RotationAboutAnAxis)
{
    ExpectNear(Pnt3(1, 0, 0).RotAxis(Pnt3(0, 0, 1), kPi / 2), 0, 1, 0);
    // About the diagonal by a third of a turn the axes cycle.
    Pnt3 d(1, 1, 1);
    // The axis (1, 1, 1) is not of unit length, so the turn must not depend on how long the axis
    // is; otherwise the point would be scaled or land elsewhere.
    ExpectNear(Pnt3(1, 0, 0).RotAxis(d, 2 * kPi / 3), 0, 1, 0, 1e-9);
    ExpectNear(Pnt3(0, 1, 0).RotAxis(d, 2 * kPi / 3), 0, 0, 1, 1e-9);
    // A point on the axis stays.
    ExpectNear(Pnt3(2, 2, 2).RotAxis(d, 1.234), 2, 2, 2, 1e-9);
    // About -Z the turn goes the other way.
    ExpectNear(Pnt3(1, 0, 0).RotAxis(Pnt3(0, 0, -1), kPi / 2), 0, -1, 0, 1e-9);
}

TEST(Box, DefaultIsEmpty)
{
    Box empty;
    // The empty box is inside out, with its maximum at minus infinity and its minimum at plus
    // infinity. No point can lie between them, so the tests that follow need no separate flag.
    EXPECT_EQ(empty.pmax.x, -HUGE_VAL);
    EXPECT_EQ(empty.pmin.z, HUGE_VAL);
    EXPECT_FALSE(empty.PtInBox(Pnt3(0, 0, 0)));
    EXPECT_FALSE(empty.PtInBox(Pnt3(1e300, -1e300, 5)));

    Box unit(Pnt3(0, 0, 0), Pnt3(1, 1, 1));
    EXPECT_FALSE(empty.BoxOverBox(unit));
    EXPECT_FALSE(unit.BoxOverBox(empty));
    EXPECT_FALSE(empty.BoxOverBox(empty));
    // Comparing minimum with minimum and maximum with maximum would wrongly accept the empty box,
    // as infinity >= 0 and -infinity <= 1 both hold. It must not count as contained.
    EXPECT_FALSE(unit.BoxInBox(empty));
}

TEST(Box, MinimumCornerComesFirstAndEndsAreInclusive)
{
    Box b(Pnt3(0, 0, 0), Pnt3(1, 1, 1));
    EXPECT_EQ(b.pmax.x, 1);
    EXPECT_EQ(b.pmin.x, 0);
    Box c;
    c.Set(Pnt3(-1, -2, -3), Pnt3(4, 5, 6));
    EXPECT_EQ(c.pmin.z, -3);
    EXPECT_EQ(c.pmax.y, 5);

    struct Case {
        Pnt3 p;
        bool in;
    } cases[] = {
        {{1, 1, 1}, true},       {{0, 0, 0}, true},     {{0.5, 0.5, 0.5}, true},
        {{1, 1, 1.000001}, false}, {{-1e-9, 0, 0}, false}, {{0.5, 1.5, 0.5}, false},
    };
    for (const Case& k : cases)
        EXPECT_EQ(b.PtInBox(k.p), k.in) << k.p.x << " " << k.p.y << " " << k.p.z;

    // The argument is the inner box and the object the outer one. Since the ends are included, a
    // box also contains itself.
    EXPECT_TRUE(c.BoxInBox(b));
    EXPECT_FALSE(b.BoxInBox(c));
    EXPECT_TRUE(b.BoxInBox(b));
}

TEST(Box, OverlapIncludesTouching)
{
    Box b(Pnt3(0, 0, 0), Pnt3(1, 1, 1));
    // In the case marked as around, no corner of the other box lies within b, so looking for its
    // corners in b would not be enough to find the overlap.
    struct Case {
        Box other;
        bool over;
    } cases[] = {
        {Box(Pnt3(1, 0, 0), Pnt3(2, 1, 1)), true},        // shares a face
        {Box(Pnt3(1, 1, 1), Pnt3(2, 2, 2)), true},        // shares a corner
        {Box(Pnt3(0.2, 0.2, 0.2), Pnt3(0.3, 0.3, 0.3)), true}, // inside
        {Box(Pnt3(-1, -1, -1), Pnt3(3, 3, 3)), true},     // around
        {Box(Pnt3(1.001, 0, 0), Pnt3(2, 1, 1)), false},
        {Box(Pnt3(0, 0, -2), Pnt3(1, 1, -0.5)), false},
        {Box(Pnt3(0, 2, 0), Pnt3(1, 3, 1)), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(b.BoxOverBox(c.other), c.over);
        // Overlap must not depend on which box is asked, so each pair is tried both ways.
        EXPECT_EQ(c.other.BoxOverBox(b), c.over);
    }
}

TEST(Math, AngleUnitsAndRandomRange)
{
    EXPECT_DOUBLE_EQ(gomb::Math::Deg2Rad(180), kPi);
    EXPECT_DOUBLE_EQ(gomb::Math::Rad2Deg(kPi), 180);
    EXPECT_EQ(gomb::Math::Deg2Rad(1), 0.017453292519943295);
    EXPECT_EQ(gomb::Math::Rad2Deg(1), 57.29577951308232);

    // The fixed seed makes the run repeatable on a given C library. Both 0 and 1 are allowed as
    // results.
    std::srand(12345);
    // Started at the opposite ends of the range, so that the draws themselves pull lo down and hi
    // up.
    double lo = 1, hi = 0;
    for (int i = 0; i < 20000; ++i) {
        double r = gomb::Math::Random();
        ASSERT_GE(r, 0.0);
        ASSERT_LE(r, 1.0);
        lo = std::min(lo, r);
        hi = std::max(hi, r);
    }
    // The whole range is used, not just a small part of it.
    EXPECT_LT(lo, 0.01);
    EXPECT_GT(hi, 0.99);
}

TEST(Math, FloatFunctions)
{
    using namespace gomb::Math;
    EXPECT_FLOAT_EQ(Cos(0.5f), std::cos(0.5f));
    EXPECT_FLOAT_EQ(Sin(0.5f), std::sin(0.5f));
    EXPECT_FLOAT_EQ(Tan(0.5f), std::tan(0.5f));
    EXPECT_FLOAT_EQ(Sqrt(2.0f), std::sqrt(2.0f));
    EXPECT_FLOAT_EQ(Fabs(-2.5f), 2.5f);
    EXPECT_FLOAT_EQ(Log(std::exp(2.0f)), 2.0f);
    EXPECT_FLOAT_EQ(Log10(1000.0f), 3.0f);
    EXPECT_FLOAT_EQ(Exp(1.0f), std::exp(1.0f));
    EXPECT_FLOAT_EQ(Pow(2.0f, 10.0f), 1024.0f);
    // The first argument is the X component.
    EXPECT_FLOAT_EQ(Atan2(0.0f, 1.0f), float(kPi / 2));
    // The order is (x, y), the reverse of std::atan2: x = 1 with y = 0 lies on the positive X axis
    // and gives 0, while x = -1 gives half a turn.
    EXPECT_FLOAT_EQ(Atan2(1.0f, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(Atan2(-1.0f, 0.0f), float(kPi));
    // The cases include both ends of the range that arc sine and arc cosine accept. An absolute
    // margin is used because some results are zero, where a comparison by float steps would be far
    // too strict.
    struct Case {
        float x;
    } cases[] = {{-1}, {-0.5f}, {0}, {0.3f}, {1}};
    for (const Case& c : cases) {
        EXPECT_NEAR(Acos(c.x), std::acos(c.x), 1e-6) << c.x;
        EXPECT_NEAR(Asin(c.x), std::asin(c.x), 1e-6) << c.x;
        EXPECT_NEAR(Atan(c.x), std::atan(c.x), 1e-6) << c.x;
    }
    // Arc tangent takes any argument, so it is also tried outside -1..1, where the other two have
    // no value.
    EXPECT_NEAR(Atan(10.0f), std::atan(10.0f), 1e-6);
}

} // namespace
