#include "kernel/shape/pipe_mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <limits>

#include "kernel/mesh/mesh_base.h"
#include "tests/kernel/shape/inflate_fixtures.h"

using gomb::cvector;
using gomb::Pnt3;
using gomb::TMeshBase;
using inflatetest::IsClosedAndOriented;
using inflatetest::kPi;
using inflatetest::SignedVolume;

namespace {

cvector<Pnt3> Straight(int n, double step)
{
    cvector<Pnt3> v;
    for (int i = 0; i < n; ++i)
        v.push_back(Pnt3(i * step, 0, 0));
    return v;
}

// Steps of a circle of radius r in the xy plane cut into n, from angle 0 on.
cvector<Pnt3> Arc(double r, int n, int steps)
{
    cvector<Pnt3> v;
    for (int i = 0; i <= steps; ++i) {
        const double t = 2 * kPi * (i % n) / n;
        v.push_back(Pnt3(r * std::cos(t), r * std::sin(t), 0));
    }
    return v;
}

// Pappus for a 12-sided section of radius 10 (area 300) around three quarters
// of a circle of radius 100 in 120ths, less a step at each end, where a cone
// one step high closes the tube.
const double kStep = 2 * 100 * std::sin(kPi / 120);
const double kArcVolume = 300 * (1.5 * kPi * 100 - 2 * kStep) + 2 * 300 * kStep / 3;

cvector<Pnt3> Points(std::initializer_list<Pnt3> list)
{
    cvector<Pnt3> v;
    for (const Pnt3& p : list)
        v.push_back(p);
    return v;
}

cvector<Pnt3> Reversed(const cvector<Pnt3>& v)
{
    cvector<Pnt3> r;
    for (int i = int(v.size()) - 1; i >= 0; --i)
        r.push_back(v[i]);
    return r;
}

} // namespace

TEST(Pipe, StraightPipeIsACylinderOfTwelveSides)
{
    TMeshBase m;
    ASSERT_TRUE(CreatePipelineMeshByCurvePts(Straight(11, 1.0), Pnt3(0, 1, 0), m));
    ASSERT_EQ(m.GetVNum(), 9 * 12 + 2);
    EXPECT_EQ(m.GetFNum(), 2 * 9 * 12);
    EXPECT_TRUE(IsClosedAndOriented(m));
    EXPECT_EQ(m.GetVNum() - m.GetENum() + m.GetFNum(), 2);

    // Rings of radius 10 about the curve points, starting beside them along the
    // side direction and turning 30° a step.
    for (int i = 0; i < 9; ++i)
        for (int j = 0; j < 12; ++j) {
            const Pnt3& p = m.GetV(1 + 12 * i + j).Pos();
            EXPECT_NEAR(p.x, i + 1.0, 1e-9);
            EXPECT_NEAR(std::hypot(p.y, p.z), 10.0, 1e-9);
            EXPECT_NEAR(std::atan2(-p.z, p.y), std::remainder(j * kPi / 6, 2 * kPi), 1e-9) << i << " " << j;
        }
    EXPECT_EQ(m.GetV(0).Pos().x, 0.0);
    EXPECT_EQ(m.GetV(m.GetVNum() - 1).Pos().x, 10.0);

    // The 12-sided prism between the first and the last ring and a cone at each
    // tip, against the round cylinder of the same radius and length.
    const double section = 12 * 0.5 * 100 * std::sin(kPi / 6);
    const double volume = section * 8 + 2 * section * 1 / 3;
    EXPECT_NEAR(SignedVolume(m), volume, 1e-9 * volume);
    const double cylinder = kPi * 100 * 8 + 2 * kPi * 100 / 3;
    EXPECT_NEAR(SignedVolume(m) / cylinder, 3 / kPi, 1e-9);
    EXPECT_GT(SignedVolume(m) / cylinder, 0.95);

    // Three points: a single ring.
    TMeshBase three;
    ASSERT_TRUE(CreatePipelineMeshByCurvePts(Straight(3, 5.0), Pnt3(0, 0, 1), three));
    EXPECT_EQ(three.GetVNum(), 14);
    EXPECT_EQ(three.GetFNum(), 24);
}

TEST(Pipe, EitherDrawingDirectionGivesAnOutwardTube)
{
    struct Case {
        const char* name;
        cvector<Pnt3> curve;
        Pnt3 side;
        double volume; // 0: only its sign is known
    } cases[] = {
        {"three quarters round", Arc(100, 120, 90), Pnt3(0, 0, 1), kArcVolume},
        {"three quarters round, reversed", Reversed(Arc(100, 120, 90)), Pnt3(0, 0, 1), kArcVolume},
        {"straight, reversed", Reversed(Straight(11, 1.0)), Pnt3(0, 0, -1), 2600},
        {"bent", Points({Pnt3(0, 0, 0), Pnt3(20, 0, 0), Pnt3(40, 0, 0), Pnt3(55, 15, 0), Pnt3(60, 35, 0),
                               Pnt3(60, 55, 0)}),
         Pnt3(0, 0, 1), 0},
    };
    for (const Case& c : cases) {
        for (bool reverse : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (reverse ? ", drawn back" : ""));
            TMeshBase m;
            ASSERT_TRUE(CreatePipelineMeshByCurvePts(reverse ? Reversed(c.curve) : c.curve, c.side, m));
            EXPECT_TRUE(IsClosedAndOriented(m));
            EXPECT_GT(SignedVolume(m), 0.0);
            if (c.volume > 0) {
                EXPECT_NEAR(SignedVolume(m), c.volume, 0.02 * c.volume);
            }
        }
    }
}

TEST(Pipe, CurvesThatMakeNoTubeAreRefused)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    cvector<Pnt3> still;
    for (int i = 0; i < 5; ++i)
        still.push_back(Pnt3(3, 4, 5));
    cvector<Pnt3> broken = Straight(6, 1.0);
    broken[2].y = nan;
    struct Case {
        const char* name;
        cvector<Pnt3> curve;
        Pnt3 side;
    } cases[] = {
        {"two points", Straight(2, 1.0), Pnt3(0, 1, 0)},
        {"no points", cvector<Pnt3>(), Pnt3(0, 1, 0)},
        {"length 0", still, Pnt3(0, 1, 0)},
        {"side of length 0", Straight(6, 1.0), Pnt3(0, 0, 0)},
        {"side along the curve", Straight(6, 1.0), Pnt3(-2, 0, 0)},
        {"ends on one point", Arc(100, 120, 120), Pnt3(0, 0, 1)},
        {"turning straight back", Points({Pnt3(0, 0, 0), Pnt3(10, 0, 0), Pnt3(0, 0, 0), Pnt3(-10, 0, 0)}),
         Pnt3(0, 0, 1)},
        {"point not a number", broken, Pnt3(0, 1, 0)},
        {"side not a number", Straight(6, 1.0), Pnt3(0, nan, 0)},
        {"infinite point", Points({Pnt3(0, 0, 0), Pnt3(1e308, 0, 0), Pnt3(-1e308, 0, 0), Pnt3(0, 0, 0)}),
         Pnt3(0, 1, 0)},
    };
    for (const Case& c : cases) {
        TMeshBase m;
        ASSERT_TRUE(CreatePipelineMeshByCurvePts(Straight(3, 1.0), Pnt3(0, 1, 0), m));
        EXPECT_FALSE(CreatePipelineMeshByCurvePts(c.curve, c.side, m)) << c.name;
        EXPECT_EQ(m.GetVNum(), 14) << c.name;
        EXPECT_EQ(m.GetFNum(), 24) << c.name;
    }
}
