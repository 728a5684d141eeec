/*
 * Checks quaternion arithmetic, the conversions to and from axis-angle, angles and matrices, and
 * the interpolation functions built on them. Rot makes a quaternion from an axis and an angle, and
 * ExpectQuatNear compares the four components one by one, so a quaternion and its negative count
 * as different although they stand for the same rotation. Later tests lean on earlier ones:
 * matrices, logarithms and curves are judged against rotations made by Rot. A tolerance of 0 marks
 * results that must come out exactly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/quaternion.h"

using gomb::CQuat;
using gomb::MatX4;
using gomb::Pnt3;

namespace {

const double kPi = 3.14159265358979323846;

void ExpectQuatNear(const CQuat& q, double x, double y, double z, double w, double eps = 1e-12)
{
    EXPECT_NEAR(q.x, x, eps);
    EXPECT_NEAR(q.y, y, eps);
    EXPECT_NEAR(q.z, z, eps);
    EXPECT_NEAR(q.w, w, eps);
}

void ExpectQuatNear(const CQuat& q, const CQuat& r, double eps = 1e-12)
{
    ExpectQuatNear(q, r.x, r.y, r.z, r.w, eps);
}

// Test axes that are not along a coordinate axis are normalized by the caller before they get
// here.
CQuat Rot(const Pnt3& axis, double angle)
{
    CQuat q;
    q.FromRotation(axis, angle);
    return q;
}

TEST(Quaternion, Algebra)
{
    // The components are in the order x, y, z, w with the real part last, so the identity is (0,
    // 0, 0, 1).
    const CQuat i(1, 0, 0, 0), j(0, 1, 0, 0), k(0, 0, 1, 0), one(0, 0, 0, 1);
    ExpectQuatNear(i * j, k, 0);
    ExpectQuatNear(j * i, -k, 0);
    ExpectQuatNear(j * k, i, 0);
    ExpectQuatNear(k * i, j, 0);
    ExpectQuatNear(i * i, -one, 0);
    ExpectQuatNear(i * j * k, -one, 0);

    // The product comes to (-4.5, 1, 17.5, 10). The inputs are small multiples of 0.5, which
    // binary numbers hold exactly, so no rounding tolerance is needed.
    const CQuat a(1, 2, 3, 4), b(-2, 0.5, 1, 3);
    // Hamilton product worked out by hand.
    ExpectQuatNear(a * b, 4 * -2 + 1 * 3 + 2 * 1 - 3 * 0.5, 4 * 0.5 - 1 * 1 + 2 * 3 + 3 * -2,
        4 * 1 + 1 * 0.5 - 2 * -2 + 3 * 3, 4 * 3 - (1 * -2 + 2 * 0.5 + 3 * 1), 0);
    ExpectQuatNear(a + b, -1, 2.5, 4, 7, 0);
    ExpectQuatNear(-a, -1, -2, -3, -4, 0);
    ExpectQuatNear(2.0 * a, 2, 4, 6, 8, 0);
    ExpectQuatNear(a / 2.0, 0.5, 1, 1.5, 2, 0);
    CQuat s;
    s.Set(5, 6, 7, 8);
    ExpectQuatNear(s, 5, 6, 7, 8, 0);
}

TEST(Quaternion, RotationRoundTrip)
{
    // The quaternion holds half the angle: a quarter turn has the sine and cosine of an eighth
    // turn.
    CQuat q = Rot(Pnt3(0, 0, 1), kPi / 2);
    ExpectQuatNear(q, 0, 0, std::sin(kPi / 4), std::cos(kPi / 4));

    struct Case {
        Pnt3 axis;
        double angle;
    } cases[] = {
        {{0, 0, 1}, 0.5}, {{1, 0, 0}, 2.0}, {Pnt3(1, 2, 3).Normalize(), 1.2}, {{0, -1, 0}, 3.0},
    };
    // Turning by -a about the opposite axis gives the same quaternion, so a direct comparison of
    // axis and angle suits positive angles below a half turn, as listed here.
    for (const Case& c : cases) {
        Pnt3 axis;
        double angle = 0;
        Rot(c.axis, c.angle).GetRotation(axis, angle);
        EXPECT_NEAR(angle, c.angle, 1e-12);
        EXPECT_NEAR(axis.x, c.axis.x, 1e-12);
        EXPECT_NEAR(axis.y, c.axis.y, 1e-12);
        EXPECT_NEAR(axis.z, c.axis.z, 1e-12);
    }

    // The identity rotation has no axis of its own.
    Pnt3 axis(9, 9, 9);
    // The markers show that both outputs are written: the identity reports angle 0 and the x axis
    // as a stand-by.
    double angle = 9;
    CQuat(0, 0, 0, 1).GetRotation(axis, angle);
    EXPECT_EQ(angle, 0);
    EXPECT_EQ(axis.x, 1);
    EXPECT_EQ(axis.y, 0);
    EXPECT_EQ(axis.z, 0);
    // Nor does one whose w rounding carried just past 1.
    CQuat(0, 0, 0, 1 + 1e-15).GetRotation(axis, angle);
    // The arc cosine of a number above 1 is not a number, so such a w has to be handled before the
    // angle is computed.
    EXPECT_EQ(angle, 0);
    EXPECT_FALSE(std::isnan(axis.x));
}

TEST(Quaternion, AnglesComposeZThenYThenX)
{
    const double a1 = 0.4, a2 = -1.1, a3 = 2.3;
    CQuat q;
    q.FromAngles(a1, a2, a3);
    // The leftmost factor belongs to the first angle. Quaternion products do not commute, so
    // another order would give a different result for these three angles.
    const CQuat composed = Rot(Pnt3(0, 0, 1), a1) * Rot(Pnt3(0, 1, 0), a2) * Rot(Pnt3(1, 0, 0), a3);
    ExpectQuatNear(q, composed);
    // With the other two angles at zero, each call shows which argument turns about which axis.
    q.FromAngles(a1, 0, 0);
    ExpectQuatNear(q, Rot(Pnt3(0, 0, 1), a1));
    q.FromAngles(0, a2, 0);
    ExpectQuatNear(q, Rot(Pnt3(0, 1, 0), a2));
    q.FromAngles(0, 0, a3);
    ExpectQuatNear(q, Rot(Pnt3(1, 0, 0), a3));
}

TEST(Quaternion, MatrixEqualsAxisAngleMatrix)
{
    struct Case {
        Pnt3 axis;
        double angle;
    } cases[] = {
        {{0, 0, 1}, 0.5}, {{1, 0, 0}, -2.0}, {Pnt3(1, 2, 3).Normalize(), 1.2},
        {Pnt3(-1, 1, 0.5).Normalize(), 3.1}, {{0, 1, 0}, 0},
    };
    for (const Case& c : cases) {
        MatX4 expected;
        expected.SetRotate(c.axis, c.angle);
        // Both ways of building the matrix must agree on the direction of turning as well, since a
        // transposed matrix would differ in the elements off the diagonal.
        const MatX4 m = Rot(c.axis, c.angle).GetMatrix();
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(m.m[i], expected.m[i], 1e-12) << i;
    }
}

TEST(Quaternion, MatrixBackToQuaternionGivesTheConjugate)
{
    struct Case {
        Pnt3 axis;
        double angle;
    } cases[] = {
        // |w| > 0.5: the trace is positive.
        {{0, 0, 1}, 0.5},
        {Pnt3(1, 2, 3).Normalize(), 1.2},
        {Pnt3(1, -1, 1).Normalize(), -2.0},
        // Near half turns: each diagonal element in turn is the largest.
        {{1, 0, 0}, 3.0},
        {{0, 1, 0}, 3.0},
        {{0, 0, 1}, 3.0},
        {Pnt3(0.2, 1, 0.1).Normalize(), kPi},
        {Pnt3(1, 2, 3).Normalize(), 2.5},
        {Pnt3(-3, 1, 0.5).Normalize(), -2.8},
        {{0, 0, 1}, 5.0}, // w < -0.5
    };
    for (const Case& c : cases) {
        const CQuat q = Rot(c.axis, c.angle);
        CQuat back;
        // Going to a matrix and back turns the vector part round, so code that wants the original
        // rotation has to conjugate the result.
        back.FromMatrix(q.GetMatrix());
        const CQuat conj(-q.x, -q.y, -q.z, q.w);
        // The trace of the rotation part is 4*w*w - 1 and thus positive for |w| > 0.5. For w > 0.5
        // the sign of the result is fixed too. In the other rows, such as the turn by 5.0 with w =
        // cos(2.5), about -0.80, either sign is accepted.
        if (q.w > 0.5) {
            ExpectQuatNear(back, conj);
        } else {
            // The dot product of two unit quaternions is 1 or -1 exactly when they stand for the
            // same rotation. Its sign then picks the version to compare.
            const double d = back.x * conj.x + back.y * conj.y + back.z * conj.z + back.w * conj.w;
            EXPECT_NEAR(std::fabs(d), 1, 1e-12) << c.angle;
            ExpectQuatNear(d > 0 ? back : -back, conj);
        }
    }
}

TEST(Quaternion, LogAndExp)
{
    ExpectQuatNear(gomb::QuatLog(CQuat(0, 0, 0, 1)), 0, 0, 0, 0, 0);
    ExpectQuatNear(gomb::QuatExp(CQuat(0, 0, 0, 0)), 0, 0, 0, 1, 0);
    // log of a rotation by a about k is (a/2) k.
    ExpectQuatNear(gomb::QuatLog(Rot(Pnt3(0, 1, 0), 1.0)), 0, 0.5, 0, 0);
    // w outside (-1, 1) leaves the vector part as it is.
    ExpectQuatNear(gomb::QuatLog(CQuat(0.1, 0.2, 0.3, 1)), 0.1, 0.2, 0.3, 0, 0);

    // The rows cover a slanted axis, a negative angle and an angle so small that the sine of its
    // half is only 0.0005, where a careless division would lose digits.
    const CQuat qs[] = {Rot(Pnt3(1, 2, 3).Normalize(), 1.2), Rot(Pnt3(0, 0, 1), -2.5),
        Rot(Pnt3(1, 0, 0), 0.001)};
    for (const CQuat& q : qs)
        ExpectQuatNear(gomb::QuatExp(gomb::QuatLog(q)), q);
}

TEST(Quaternion, SlerpBranches)
{
    const CQuat id(0, 0, 0, 1);
    const CQuat z90 = Rot(Pnt3(0, 0, 1), kPi / 2);
    // The dot product with the identity is cos(0.00005), about 1 - 1.25e-9.
    const CQuat near = Rot(Pnt3(0, 0, 1), 1e-4); // c in [0.999999, 1)
    const CQuat opposite(0, 0, 0, -1);           // c = -1

    struct Case {
        CQuat q1, q2;
        // False marks pairs whose result at t = 1 is not compared with q2: equal quaternions
        // return q1, and opposite ones end elsewhere.
        bool reachesQ2;
    } cases[] = {
        {id, z90, true},
        {id, near, true},
        {id, id, false}, // c >= 1: always q1
        {id, opposite, false},
        {z90, -z90, false},
        {z90, Rot(Pnt3(1, 0, 0), 2.0), true},
    };
    for (const Case& c : cases) {
        ExpectQuatNear(gomb::QuatSlerp(c.q1, c.q2, 0), c.q1);
        if (c.reachesQ2)
            ExpectQuatNear(gomb::QuatSlerp(c.q1, c.q2, 1), c.q2);
    }

    // Half way between the identity and a quarter turn is an eighth turn.
    ExpectQuatNear(gomb::QuatSlerp(id, z90, 0.5), Rot(Pnt3(0, 0, 1), kPi / 4));
    // The nearly equal branch blends linearly.
    const CQuat mid = gomb::QuatSlerp(id, near, 0.25);
    // The blend is not brought back to length 1. It is short by about 2e-10, which a tolerance of
    // 0 would reveal if it were normalized.
    ExpectQuatNear(mid, 0.75 * id + 0.25 * near, 0);
    // c >= 1 ignores t.
    ExpectQuatNear(gomb::QuatSlerp(id, id, 0.7), id, 0);
    // Opposite: turns towards a quaternion perpendicular to q1, q2 unused.
    const CQuat q1 = z90;
    // The products in the dot product of q1 and p cancel in pairs, so p is perpendicular to q1 and
    // has the same length. The arc between q1 and -q1 has no direction of its own, and p supplies
    // one.
    const CQuat p(-q1.y, q1.x, -q1.w, q1.z);
    ExpectQuatNear(gomb::QuatSlerp(q1, -q1, 1), p);
    ExpectQuatNear(gomb::QuatSlerp(q1, -q1, 0.5),
        std::sin(kPi / 4) * q1 + std::sin(kPi / 4) * p);
    // The sign of q2 is kept: from z90 to -z90 rotated a bit the long way.
    const CQuat far = -Rot(Pnt3(0, 0, 1), kPi / 2 + 0.2);
    // The dot product is -cos(0.1), about -0.995. Flipping q2 for the shorter way would end at
    // -far, which the comparison by components refuses.
    ExpectQuatNear(gomb::QuatSlerp(z90, far, 1), far);
}

TEST(Quaternion, SquadPassesThroughItsKeys)
{
    const Pnt3 z(0, 0, 1);
    const double th = 0.3;
    const CQuat q0 = Rot(z, 0), q1 = Rot(z, th), q2 = Rot(z, 2 * th), q3 = Rot(z, 3 * th);
    // About one axis the tangents are the keys, so the curve is the slerp.
    ExpectQuatNear(gomb::QuatSquadTangent(q0, q1, q2), q1);
    // The segment runs from q1 at t = 0 to q2 at t = 1; q0 and q3 only shape it. At t = 0.5 the
    // angle is 1.5 * 0.3 = 0.45.
    for (double t : {0.0, 0.25, 0.5, 1.0})
        ExpectQuatNear(gomb::QuatSquadSegment(q0, q1, q2, q3, t), Rot(z, (1 + t) * th));

    const CQuat a = Rot(Pnt3(1, 0, 0), 0.2), b = Rot(Pnt3(0, 1, 0), 0.7),
                c = Rot(Pnt3(1, 1, 0).Normalize(), 1.1), d = Rot(Pnt3(0, 0, 1), 1.5);
    ExpectQuatNear(gomb::QuatSquadSegment(a, b, c, d, 0), b);
    ExpectQuatNear(gomb::QuatSquadSegment(a, b, c, d, 1), c);
    // Each tangent needs the neighbours on both sides of its key, which is why a segment takes
    // four keys.
    const CQuat ta = gomb::QuatSquadTangent(a, b, c), tb = gomb::QuatSquadTangent(b, c, d);
    ExpectQuatNear(gomb::QuatSquadSegment(a, b, c, d, 0.3), gomb::QuatSquad(b, ta, tb, c, 0.3));
    // The outer weight 2t(1 - t) is 0.42 at t = 0.3 and zero at both ends. There the tangents drop
    // out, so the curve passes through b and c.
    ExpectQuatNear(gomb::QuatSquad(b, ta, tb, c, 0.3),
        gomb::QuatSlerp(gomb::QuatSlerp(b, c, 0.3), gomb::QuatSlerp(ta, tb, 0.3), 2 * 0.3 * 0.7));
}

} // namespace
