/*
 * Tests the angles that turn a direction onto +z, the rotation of a point about an axis through
 * the origin, and the matrix form of that rotation. Rodrigues' formula, written out here, serves
 * as the independent reference. One list of directions feeds the tests that sweep many axes. Both
 * rotation routes must agree with the formula, but the matrix does so with the angle negated, so
 * the two are not interchangeable.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "foundation/matrix.h"
#include "kernel/geometry/axis_rotation.h"

using gomb::Pnt3;

namespace {

const double kPi = 3.14159265358979323846;

// Rodrigues: p turned right-handedly by a about the unit axis k.
Pnt3 Rodrigues(const Pnt3& p, Pnt3 k, double a)
{
    // The formula holds for a unit axis; k is a copy, so the caller's axis keeps its length.
    k = k.Normalize();
    const double c = std::cos(a), s = std::sin(a);
    const double kp = k.x * p.x + k.y * p.y + k.z * p.z;
    return p * c + k.Cross(p) * s + k * (kp * (1 - c));
}

Pnt3 TurnX(const Pnt3& p, double a) { return Pnt3(p.x, p.y * std::cos(a) - p.z * std::sin(a), p.y * std::sin(a) + p.z * std::cos(a)); }
Pnt3 TurnY(const Pnt3& p, double a) { return Pnt3(p.x * std::cos(a) + p.z * std::sin(a), p.y, -p.x * std::sin(a) + p.z * std::cos(a)); }

Pnt3 Apply(const gomb::MatX4& m, const Pnt3& p)
{
    // Entries are stored column by column, with the translation in 12 to 14. Reading them by rows
    // would apply the transpose, which for a rotation is the opposite turn.
    return Pnt3(m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]);
}

void ExpectNear(const Pnt3& a, const Pnt3& b, double eps)
{
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

std::vector<Pnt3> Directions()
{
    // Components as small as 1e-9 probe directions just off an axis or a coordinate plane. The
    // seed below is fixed, so each caller gets the same list.
    std::vector<Pnt3> d = {Pnt3(1, 0, 0),  Pnt3(-1, 0, 0), Pnt3(0, 1, 0),        Pnt3(0, -1, 0),
                           Pnt3(0, 0, 1),  Pnt3(0, 0, -1), Pnt3(3, 0, -4),       Pnt3(0, 2, -1e-9),
                           Pnt3(5, 1e-8, -1e-8), Pnt3(-2, 1e-7, 0), Pnt3(1e-7, -1e-7, -3), Pnt3(0.5, -0.2, 7)};
    std::mt19937 gen(1234);
    std::uniform_real_distribution<double> u(-10, 10);
    for (int i = 0; i < 200; ++i)
        d.push_back(Pnt3(u(gen), u(gen), u(gen)));
    return d;
}

} // namespace

TEST(AxisRotation, AnglesTurnEveryDirectionOntoPlusZ)
{
    for (const Pnt3& d : Directions()) {
        double ax = 99, ay = 99;
        GetRotAnglesToZAxis(d, ax, ay);
        // The order matters: the turn about x first brings the direction into the xz plane, then
        // the turn about y takes it to +z. For (0, 1, 0), ax = pi/2 does the whole job and ay is
        // 0.
        const Pnt3 r = TurnY(TurnX(d, ax), ay);
        const double len = d.Magnitude();
        EXPECT_NEAR(r.x / len, 0, 1e-6) << d.x << " " << d.y << " " << d.z;
        EXPECT_NEAR(r.y / len, 0, 1e-6) << d.x << " " << d.y << " " << d.z;
        // Leftover x and y of size e shorten z by only about e * e / 2, so z can be held to 1e-9
        // while x and y are allowed 1e-6.
        EXPECT_NEAR(r.z / len, 1, 1e-9) << d.x << " " << d.y << " " << d.z;
    }
}

TEST(AxisRotation, AnglesOfSpecialDirections)
{
    struct Case {
        Pnt3 d;
        double ax, ay;
    } cases[] = {
        {Pnt3(0, 0, 0), 0, 0},
        {Pnt3(0, 0, 1), 0, 0},
        {Pnt3(0, 1, 0), kPi / 2, 0},
        {Pnt3(0, -1, 0), -kPi / 2, 0},
        {Pnt3(1, 0, 0), 0, -kPi / 2},
        {Pnt3(-1, 0, 0), 0, kPi / 2},
        {Pnt3(0, 0, -1), -kPi, 0}, // z < 0 with y = 0: ax drops by pi
    };
    for (const Case& c : cases) {
        double ax = 99, ay = 99;
        GetRotAnglesToZAxis(c.d, ax, ay);
        EXPECT_NEAR(ax, c.ax, 1e-12);
        EXPECT_NEAR(ay, c.ay, 1e-12);
    }
}

TEST(AxisRotation, RotatePointAgreesWithRodrigues)
{
    std::mt19937 gen(99);
    std::uniform_real_distribution<double> u(-5, 5), ang(-7, 7);
    std::vector<Pnt3> axes = Directions();
    for (const Pnt3& axis : axes) {
        if (axis.Magnitude() == 0)
            continue;
        const Pnt3 p(u(gen), u(gen), u(gen));
        const double a = ang(gen);
        // Components below 1e-6 count as zero when the angles are taken, so an axis
        // that close to a coordinate plane is turned about that plane's nearest axis.
        const bool nearPlane = std::fabs(axis.x) < 1e-6 || std::fabs(axis.y) < 1e-6 || std::fabs(axis.z) < 1e-6;
        // Axes lying exactly in a coordinate plane, such as (1, 0, 0), also take the wider
        // tolerance, since their zero components are below 1e-6.
        ExpectNear(RotatePointAroundAxis(p, axis, a), Rodrigues(p, axis, a), nearPlane ? 1e-5 : 1e-9);
    }
}

TEST(AxisRotation, RotatePointAboutZeroAxisTurnsAboutZ)
{
    ExpectNear(RotatePointAroundAxis(Pnt3(1, 0, 0), Pnt3(0, 0, 1), kPi / 2), Pnt3(0, 1, 0), 1e-12);
    ExpectNear(RotatePointAroundAxis(Pnt3(1, 0, 0), Pnt3(0, 0, 0), kPi / 2), Pnt3(0, 1, 0), 1e-12);
    ExpectNear(RotatePointAroundAxis(Pnt3(1, 2, 3), Pnt3(0, 0, 7), 0.3), Rodrigues(Pnt3(1, 2, 3), Pnt3(0, 0, 1), 0.3),
               1e-12);
}

TEST(AxisRotation, MatrixTurnsByMinusItsAngle)
{
    gomb::MatX4 m;
    GetRotMatrixByAxis(kPi / 2, Pnt3(0, 0, 1), m);
    ExpectNear(Apply(m, Pnt3(1, 0, 0)), Pnt3(0, -1, 0), 1e-12);

    std::mt19937 gen(7);
    std::uniform_real_distribution<double> u(-5, 5), ang(-7, 7);
    for (const Pnt3& axis : Directions()) {
        if (axis.Magnitude() == 0)
            continue;
        // The matrix takes the axis as given, so it must be brought to unit length here for the
        // comparison to hold.
        const Pnt3 k = axis.Normalize();
        const double a = ang(gen);
        GetRotMatrixByAxis(a, k, m);
        const Pnt3 p(u(gen), u(gen), u(gen));
        ExpectNear(Apply(m, p), Rodrigues(p, k, -a), 1e-9);
    }
}

TEST(AxisRotation, MatrixLayoutWithoutTranslation)
{
    gomb::MatX4 m;
    // The filler shows up in an entry that the call fails to write.
    for (int i = 0; i < 16; ++i)
        m[i] = 42;
    GetRotMatrixByAxis(0.4, Pnt3(0.6, 0, 0.8), m);
    for (int i : {3, 7, 11, 12, 13, 14})
        EXPECT_EQ(m[i], 0) << i;
    EXPECT_EQ(m[15], 1);
    const double c = std::cos(0.4), s = std::sin(0.4);
    EXPECT_DOUBLE_EQ(m[0], 0.36 + c * (1 - 0.36));
    // With a y component of 0 the sine term stands alone: m[1] is -z * s, where a right-handed
    // turn would have +z * s.
    EXPECT_DOUBLE_EQ(m[1], -0.8 * s);
    EXPECT_DOUBLE_EQ(m[2], (1 - c) * 0.48);
    EXPECT_DOUBLE_EQ(m[6], -0.6 * s);
    EXPECT_DOUBLE_EQ(m[9], 0.6 * s);
    // An axis that is not of unit length is used as given.
    GetRotMatrixByAxis(0, Pnt3(2, 0, 0), m);
    EXPECT_DOUBLE_EQ(m[0], 4 + 1 * (1 - 4));
}
