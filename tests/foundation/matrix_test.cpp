/*
 * Checks 4x4, 3x3 and 2x2 matrices by reading their elements directly, against values worked out
 * by hand or against a second way to the same result. Elements are stored row by row and points
 * are row vectors, so a translation sits in m[12] to m[14] and the left factor of a product acts
 * first. Small helpers build a 4x4 matrix from its rows and compare matrices or points within a
 * tolerance. The inversion tests also require a refused matrix to stay as it was, since inversion
 * works in place.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/matrix.h"
#include "foundation/points.h"

using gomb::MatX2;
using gomb::MatX3;
using gomb::MatX4;
using gomb::Pnt2;
using gomb::Pnt3;
using gomb::Pnt4;

namespace {

const double kPi = 3.14159265358979323846;

// Callers pass exactly sixteen values: the array has no room for more, and fewer would leave
// elements unset.
MatX4 Rows(std::initializer_list<double> v)
{
    double a[16];
    int i = 0;
    for (double d : v)
        a[i++] = d;
    return MatX4(a);
}

// An eps of 0 asks for equal values, yet still lets -0 pass for 0, which products with negative
// factors can produce.
void ExpectMatNear(const MatX4& a, const MatX4& b, double eps = 1e-12)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a.m[i], b.m[i], eps) << "element " << i;
}

void ExpectPntNear(const Pnt3& p, const Pnt3& q, double eps = 1e-12)
{
    EXPECT_NEAR(p.x, q.x, eps);
    EXPECT_NEAR(p.y, q.y, eps);
    EXPECT_NEAR(p.z, q.z, eps);
}

// A static initialiser elsewhere sees the identities already in place: the
// value is read here during this file's own dynamic initialisation.
const double kIdentityAtStart = MatX4::IdentityMatrix.m[15] + MatX3::IdentityMatrix.m[8]
    + MatX2::IdentityMatrix.m[3];

TEST(Matrix, IdentitiesAreReadyAndMatchSetIdentity)
{
    // The sum of the three bottom-right ones. An identity filled in later would have been read as
    // 0 and made the sum smaller.
    EXPECT_EQ(kIdentityAtStart, 3);
    MatX4 m4;
    m4.SetIdentity();
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(m4.m[i], MatX4::IdentityMatrix.m[i]);
        // The diagonal of a 4x4 matrix lies at 0, 5, 10 and 15, the multiples of 5; for 3x3 below
        // it is the multiples of 4.
        EXPECT_EQ(m4.m[i], i % 5 == 0 ? 1 : 0) << i;
    }
    MatX3 m3;
    m3.SetIdentity();
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(m3.m[i], i % 4 == 0 ? 1 : 0) << i;
    MatX2 m2;
    m2.SetIdentity();
    EXPECT_EQ(m2.m[0], 1);
    EXPECT_EQ(m2.m[1], 0);
    EXPECT_EQ(m2.m[2], 0);
    EXPECT_EQ(m2.m[3], 1);
}

TEST(Matrix, ConstructorsCopyInOrder)
{
    double flat[16], square[4][4];
    for (int i = 0; i < 16; ++i) {
        flat[i] = i + 1;
        square[i / 4][i % 4] = 100 + i;
    }
    MatX4 a(flat), b(square);
    EXPECT_EQ(a.m[0], 1);
    EXPECT_EQ(a.m[15], 16);
    EXPECT_EQ(b.m[6], 106); // row 1, column 2
    MatX4 c;
    c = a;
    EXPECT_EQ(c.m[13], 14);

    double f9[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    double s9[3][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    Pnt3 rows[3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    MatX3 m1(f9), m2(s9), m3(rows);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(m1.m[i], i + 1);
        EXPECT_EQ(m2.m[i], i + 1);
        EXPECT_EQ(m3.m[i], i + 1);
    }

    double f4[4] = {1, 2, 3, 4};
    double s4[2][2] = {{1, 2}, {3, 4}};
    MatX2 n1(f4), n2(s4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(n1.m[i], i + 1);
        EXPECT_EQ(n2.m[i], i + 1);
    }
}

TEST(Matrix, ProductAppliesLeftFactorFirst)
{
    // a shears and moves x by 3; b makes a quarter turn, doubles z and moves it by 5. First row of
    // a * b: 1 * (0, 1, 0, 0) + 2 * (-1, 0, 0, 0) = (-2, 1, 0, 0).
    const MatX4 a = Rows({1, 2, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3, 0, 0, 1});
    const MatX4 b = Rows({0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 2, 0, 0, 0, 5, 1});
    // Worked out by hand.
    ExpectMatNear(a * b, Rows({-2, 1, 0, 0, -1, 0, 0, 0, 0, 0, 2, 0, 0, 3, 5, 1}), 0);
    ExpectMatNear(b * a, Rows({0, 1, 0, 0, -1, -2, 0, 0, 0, 0, 2, 0, 3, 0, 5, 1}), 0);

    const Pnt3 p(1, 1, 1);
    ExpectPntNear(p * a, Pnt3(4, 3, 1), 0);
    // By way of a, p becomes (4, 3, 1); b then gives x = -3, y = 4 and z = 2 * 1 + 5 = 7.
    ExpectPntNear(p * (a * b), Pnt3(-3, 4, 7), 0);
    ExpectPntNear((p * a) * b, p * (a * b), 0);

    // Translate then scale differs from scale then translate.
    MatX4 t, s;
    t.SetTranslate(Pnt3(1, 2, 3));
    s.SetScale(Pnt3(2, 2, 2));
    ExpectPntNear(p * (t * s), Pnt3(4, 6, 8), 0);
    ExpectPntNear(p * (s * t), Pnt3(3, 4, 5), 0);
    // A scale that follows also scales the translation, 1 * 2 = 2; a scale that comes first leaves
    // it at 1.
    EXPECT_EQ((t * s).m[12], 2);
    EXPECT_EQ((s * t).m[12], 1);
}

TEST(Matrix, HomogeneousVectorWeightsTheTranslation)
{
    MatX4 m;
    m.SetRotateZ(kPi / 2);
    m.m[12] = 10;
    // Although the matrix is written first, the vector is still treated as a row: x turns to +y,
    // and m[12] counts as translation, multiplied by w. A direction with w = 0 therefore ignores
    // the 10.
    const Pnt4 dir = m * Pnt4(1, 0, 0, 0);
    EXPECT_NEAR(dir.x, 0, 1e-15);
    EXPECT_NEAR(dir.y, 1, 1e-15);
    EXPECT_EQ(dir.w, 0);
    const Pnt4 pt = m * Pnt4(1, 0, 0, 1);
    EXPECT_NEAR(pt.x, 10, 1e-15);
    EXPECT_NEAR(pt.y, 1, 1e-15);
    EXPECT_EQ(pt.w, 1);
}

TEST(Matrix, SettersBuildTheExpectedElements)
{
    MatX4 m;
    m.SetTranslate(Pnt3(4, 5, 6));
    ExpectMatNear(m, Rows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 4, 5, 6, 1}), 0);
    m.SetScale(Pnt3(2, 3, 4));
    ExpectMatNear(m, Rows({2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1}), 0);
    m.SetOrientation(Pnt3(1, 0, 0), Pnt3(0, 1, 0));
    ExpectMatNear(m, MatX4::IdentityMatrix, 0);
    // The third axis is the cross product of the two given ones: (0, 1, 0) x (1, 0, 0) = (0, 0,
    // -1), so the result remains a rotation and not a mirroring.
    m.SetOrientation(Pnt3(0, 1, 0), Pnt3(1, 0, 0));
    ExpectMatNear(m, Rows({0, 1, 0, 0, 1, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1}), 0);

    MatX4 t = Rows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    t.Transpose();
    ExpectMatNear(t, Rows({1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16}), 0);
}

TEST(Matrix, AxisRotationsMatchPointRotations)
{
    const double angles[] = {0, 0.3, kPi / 2, -1.1, kPi, 4};
    const Pnt3 p(1, -2, 3);
    for (double a : angles) {
        MatX4 rx, ry, rz;
        rx.SetRotateX(a);
        ry.SetRotateY(a);
        rz.SetRotateZ(a);
        ExpectPntNear(p * rx, p.RotateX(a));
        ExpectPntNear(p * ry, p.RotateY(a));
        ExpectPntNear(p * rz, p.RotateZ(a));
        ExpectPntNear(Pnt3(1, 0, 0) * rz, Pnt3(std::cos(a), std::sin(a), 0));

        // The axis-angle form turns the other way in the row-vector order.
        MatX4 k, zneg;
        // Whoever replaces SetRotateZ by this form, or the reverse, must negate the angle.
        k.SetRotate(Pnt3(0, 0, 1), a);
        zneg.SetRotateZ(-a);
        ExpectMatNear(k, zneg);
        ExpectPntNear(Pnt3(1, 0, 0) * k, Pnt3(std::cos(a), -std::sin(a), 0));
        k.SetRotate(Pnt3(1, 0, 0), a);
        MatX4 xneg;
        xneg.SetRotateX(-a);
        ExpectMatNear(k, xneg);
    }
}

// The axis is not normalised for the caller, so a longer one gives a matrix that is no pure
// rotation. Normalise it first, as the InvertFast test does.
TEST(Matrix, AxisAngleUsesTheAxisAsGiven)
{
    MatX4 m;
    m.SetRotate(Pnt3(0, 0, 2), kPi / 2); // not normalised
    // m0 = kx^2 + C(1 - kx^2) = 0; m10 = kz^2 + C(1 - kz^2) = 4; m1 = -kz*S = -2.
    EXPECT_NEAR(m.m[0], 0, 1e-15);
    EXPECT_NEAR(m.m[10], 4, 1e-15);
    EXPECT_NEAR(m.m[1], -2, 1e-15);
    EXPECT_NEAR(m.m[4], 2, 1e-15);
    EXPECT_EQ(m.m[15], 1);
    EXPECT_EQ(m.m[12], 0);
}

TEST(Matrix, InvertAgainstHandValues)
{
    // The first and last cases have 0 in the top-left corner, so elimination needs a row exchange
    // before it can divide. In "scale and move" the inverse translation is -2 * 0.5 = -1.
    struct Case {
        const char* name;
        MatX4 m;
        MatX4 inverse;
    } cases[] = {
        {"first row starts with 0",
            Rows({0, 2, 0, 0, 1, 0, 0, 0, 0, 0, 4, 0, 1, 2, 3, 1}),
            Rows({0, 1, 0, 0, 0.5, 0, 0, 0, 0, 0, 0.25, 0, -1, -1, -0.75, 1})},
        {"projective", Rows({1, 0, 0, 0.5, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}),
            Rows({1, 0, 0, -0.5, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1})},
        {"scale and move", Rows({2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 8, 0, 2, 4, 8, 1}),
            Rows({0.5, 0, 0, 0, 0, 0.25, 0, 0, 0, 0, 0.125, 0, -1, -1, -1, 1})},
        {"all rows exchanged", Rows({0, 0, 0, 1, 0, 0, 2, 0, 0, 4, 0, 0, 8, 0, 0, 0}),
            Rows({0, 0, 0, 0.125, 0, 0, 0.25, 0, 0, 0.5, 0, 0, 1, 0, 0, 0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MatX4 m = c.m;
        ASSERT_TRUE(m.Invert());
        ExpectMatNear(m, c.inverse, 1e-15);
        ExpectMatNear(c.m * m, MatX4::IdentityMatrix, 1e-15);
    }
}

TEST(Matrix, InvertRefusesSingularMatricesAndLeavesThem)
{
    // The third matrix has an inverse in theory, but a pivot of 1e-8 counts as zero. The 2e-7
    // below is accepted and gives 1 / 2e-7 = 5e6, so these two cases hold the limit from both
    // sides.
    const MatX4 cases[] = {
        Rows({1, 2, 3, 4, 2, 4, 6, 8, 0, 0, 1, 0, 0, 0, 0, 1}), // dependent rows
        Rows({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}), // zero column
        Rows({1, 0, 0, 0, 0, 1e-8, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}), // pivot below 1e-7
    };
    for (const MatX4& c : cases) {
        MatX4 m = c;
        EXPECT_FALSE(m.Invert());
        ExpectMatNear(m, c, 0);
    }
    MatX4 small = Rows({1, 0, 0, 0, 0, 2e-7, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    ASSERT_TRUE(small.Invert());
    EXPECT_NEAR(small.m[5], 5e6, 1e-6);
}

TEST(Matrix, InvertFastMatchesInvertOnAffineMatrices)
{
    MatX4 r, t;
    r.SetRotate(Pnt3(1, 2, 3).Normalize(), 0.7);
    t.SetTranslate(Pnt3(4, -5, 6));
    // The last two have uneven scales and a skewed block, so an inverse that just transposed the
    // 3x3 part, enough for rotations, would fail here.
    const MatX4 cases[] = {
        r * t,
        t * r,
        Rows({2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 8, 0, 2, 4, 8, 1}),
        Rows({1, 2, 0, 0, 0, 1, 3, 0, 4, 0, 1, 0, 1, 1, 1, 1}),
    };
    for (const MatX4& c : cases) {
        MatX4 fast = c, full = c;
        ASSERT_TRUE(fast.InvertFast());
        ASSERT_TRUE(full.Invert());
        ExpectMatNear(fast, full, 1e-12);
        ExpectMatNear(c * fast, MatX4::IdentityMatrix, 1e-12);
    }
}

TEST(Matrix, InvertFastDeclinesProjectiveAndSingularMatrices)
{
    // The first four spoil the last column, one element at a time. An error of 0.0011 is declined,
    // also when negative, while 0.0009 passes below.
    const MatX4 declined[] = {
        Rows({1, 0, 0, 0.5, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}),
        Rows({1, 0, 0, 0, 0, 1, 0, 0.0011, 0, 0, 1, 0, 0, 0, 0, 1}),
        Rows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, -0.0011, 0, 0, 0, 1}),
        Rows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1.002}),
        Rows({1, 2, 3, 0, 2, 4, 6, 0, 0, 0, 1, 0, 5, 5, 5, 1}), // singular block
    };
    for (const MatX4& c : declined) {
        MatX4 m = c;
        EXPECT_FALSE(m.InvertFast());
        ExpectMatNear(m, c, 0);
    }
    // Within the tolerance the last column is taken as (0, 0, 0, 1).
    MatX4 near = Rows({2, 0, 0, 0.0009, 0, 1, 0, 0, 0, 0, 1, 0, 2, 0, 0, 1.0009});
    ASSERT_TRUE(near.InvertFast());
    // The small entries are dropped, not inverted: x scale 1 / 2 = 0.5, translation -2 * 0.5 = -1,
    // and an exact last column.
    ExpectMatNear(near, Rows({0.5, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, 0, 0, 1}), 0);
}

TEST(Matrix3, DeterminantInverseAndRows)
{
    double v[9] = {2, 0, 1, 1, 3, 2, 1, 1, 2};
    MatX3 m(v);
    // Along the first row: 2 * (3 * 2 - 2 * 1) + 1 * (1 * 1 - 3 * 1) = 8 - 2 = 6. The expected
    // inverse is the adjugate divided by this 6.
    EXPECT_EQ(m.Determinant(), 6);
    ASSERT_TRUE(m.Invert());
    const double expected[9] = {4, 1, -3, 0, 3, -3, -2, -2, 6};
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(m.m[i], expected[i] / 6, 1e-15) << i;

    MatX3 s;
    s.SetVec(Pnt3(1, 2, 3), Pnt3(2, 4, 6), Pnt3(0, 1, 0));
    EXPECT_EQ(s.Determinant(), 0);
    MatX3 before = s;
    EXPECT_FALSE(s.Invert());
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(s.m[i], before.m[i]);

    MatX3 r;
    r.SetIdentity();
    r.SetRowV(Pnt3(7, 8, 9), 1);
    EXPECT_EQ(r.m[3], 7);
    EXPECT_EQ(r.m[5], 9);
    // Rows and columns count from 0. Column 2 covers m[2], m[5] and m[8], so it replaces the 9
    // that the row call had put in m[5].
    r.SetColV(Pnt3(4, 5, 6), 2);
    EXPECT_EQ(r.m[2], 4);
    EXPECT_EQ(r.m[5], 5);
    EXPECT_EQ(r.m[8], 6);
    EXPECT_EQ(r.m[0], 1);
    Pnt3 rows[3] = {{1, 0, 0}, {0, 2, 0}, {0, 0, 3}};
    r.SetVec(rows);
    EXPECT_EQ(r.Determinant(), 6);
}

TEST(Matrix2, InvertRefusesSmallAndNegativeDeterminants)
{
    // Where ok is false, out repeats in. {1, 2, 3, 4} is refused for its determinant of -2, though
    // an inverse exists; {4, 7, 2, 6} has 24 - 14 = 10, which gives 6 / 10, -7 / 10, -2 / 10 and 4
    // / 10.
    struct Case {
        double in[4];
        bool ok;
        double out[4];
    } cases[] = {
        {{-1, 0, 0, 1}, false, {-1, 0, 0, 1}},
        {{2, 0, 0, 2}, true, {0.5, 0, 0, 0.5}},
        {{1, 2, 3, 4}, false, {1, 2, 3, 4}},
        {{4, 7, 2, 6}, true, {0.6, -0.7, -0.2, 0.4}},
        {{1e-6, 0, 0, 1}, false, {1e-6, 0, 0, 1}},
        {{0, 0, 0, 0}, false, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        MatX2 m(c.in);
        EXPECT_EQ(m.Invert(), c.ok) << c.in[0] << " " << c.in[3];
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(m.m[i], c.out[i], 1e-15);
    }
    MatX2 v;
    Pnt2 p[2] = {{1, 2}, {3, 4}};
    // The points become rows, so the second point starts at m[2].
    v.SetVec(p);
    EXPECT_EQ(v.m[1], 2);
    EXPECT_EQ(v.m[2], 3);
    v.SetVec(Pnt2(5, 6), Pnt2(7, 8));
    EXPECT_EQ(v.m[0], 5);
    EXPECT_EQ(v.m[3], 8);
}

} // namespace
