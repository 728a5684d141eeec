/*
 * Builds parts from drawn outlines through shape::InflateOutline and checks both the solids that
 * come out and the builds that are refused. Part joins the members the build works on with a short
 * call, so a test can read the 3D mesh, the flat meshes and the control points afterwards. Refusal
 * tests put a marker mesh in the part first and look for it again, with a log catching the
 * message. Accepted outlines are judged by closure, height about the sketch plane, the seam, and
 * the effect of thickness and translation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "kernel/curves/c3dline.h"
#include "kernel/mesh/tmesh.h"
#include "kernel/shape/inflate.h"
#include "tests/kernel/shape/inflate_fixtures.h"
#include "tests/kernel/shape/outline_part_fixtures.h"

using gomb::cvector;
using gomb::Pnt3;
using gomb::TMesh;
using namespace inflatetest;

namespace {

// The members of a part that the inflation works on.
struct Part : PartMembers {
    // The outline goes in by reference and comes back changed: closed, and replaced when the build
    // succeeds. Tests that need the drawn points afterwards must keep their own copy.
    bool Inflate(cvector<Pnt3>& outline, Pnt3 normal, double thickness = 1.0, bool keep = false,
                 Pnt3 translation = Pnt3())
    {
        shape::InflationParts parts = Parts();
        return shape::InflateOutline(parts, outline, normal, translation, thickness, keep);
    }
    // The length that the battery multiplies by the thickness to get the least height a part must
    // reach. It is read from the coarse flat mesh the last build left in the part.
    double LongestCoarseEdge() const
    {
        double e = 0.0;
        for (int i = 0; i < coarseMesh2D.GetENum(); ++i) {
            const gomb::TEdge& edge = coarseMesh2D.GetE(i);
            e = std::fmax(e, (coarseMesh2D.GetV(edge.GetIndex(0)).Pos() - coarseMesh2D.GetV(edge.GetIndex(1)).Pos())
                                 .Magnitude());
        }
        return e;
    }
};

// With 200 steps a turn, 230 steps make 1.15 turns, so the stroke ends 54 degrees past its start
// at radius 113.8. The first lap is at about 101.8 there, while the middle of the straight way
// back to (100, 0) is only about 95 from the origin, so that way cuts through the first lap.
struct Spiral {
    // Once around at radius 100, then on outside the start: the stroke itself
    // never crosses, but the way back from its end to its start does.
    static cvector<Pnt3> Points()
    {
        cvector<Pnt3> v;
        for (int i = 0; i <= 230; ++i) {
            const double t = 2 * kPi * i / 200.0;
            const double r = 100 + 12 * t / (2 * kPi);
            v.push_back(Pnt3(r * std::cos(t), r * std::sin(t), 0));
        }
        return v;
    }
};

} // namespace

TEST(Inflation, Refusals)
{
    // Passes through the origin twice, at i = 0 and again at i = 100, which is where it crosses
    // itself.
    cvector<Pnt3> eight;
    for (int i = 0; i < 200; ++i) {
        const double t = 2 * kPi * i / 200;
        eight.push_back(Pnt3(100 * std::sin(t), 60 * std::sin(2 * t), 0));
    }
    cvector<Pnt3> tiny;
    for (int i = 0; i < 50; ++i) {
        const double t = 2 * kPi * i / 50;
        tiny.push_back(Pnt3(20 * std::cos(t), 0.75 * std::sin(t), 0));
    }
    // Two points 0.00004 apart, below the 0.0001 named in the table.
    cvector<Pnt3> dot;
    dot.push_back(Pnt3(5, 5, 0));
    dot.push_back(Pnt3(5, 5.00004, 0));

    // A null message stands for a silent refusal: the build still returns false, but the log must
    // stay empty. The flat ellipse is listed at unit lengths 1 and 0.001 because a finer pixel
    // must not make it acceptable.
    struct Case {
        const char* name;
        cvector<Pnt3> outline;
        bool keep;
        float unitLen;
        const char* message; // null: none
    } cases[] = {
        {"figure eight", eight, false, 1.0f, shape::kMsgBadOutline},
        {"end overshoots across the start", Spiral::Points(), true, 1.0f, shape::kMsgBadOutline},
        {"straight stroke, closed back along itself", OutAndBack(200, 50), false, 1.0f, shape::kMsgBadOutline},
        {"1.5 units tall", tiny, false, 1.0f, shape::kMsgTooSmall},
        {"1.5 units tall, tiny unit", tiny, false, 0.001f, shape::kMsgTooSmall},
        {"empty", cvector<Pnt3>(), false, 1.0f, nullptr},
        {"shorter than 0.0001", dot, false, 1.0f, shape::kMsgTooSmall},
        {"no usable unit length", Circle(100), true, 0.0f, nullptr},
    };
    for (const Case& c : cases) {
        MessageLog log;
        Part part;
        part.unitLen = c.unitLen;
        // The marker has 4 vertices and 4 faces; finding those counts again after the refusal
        // shows that the old mesh was not replaced.
        part.mesh3D = Marker();
        // A copy, since the build may append to the outline and the table row is const.
        cvector<Pnt3> outline = c.outline;
        EXPECT_FALSE(part.Inflate(outline, Pnt3(0, 0, 1), 1.0, c.keep)) << c.name;
        if (c.message) {
            ASSERT_EQ(log.texts.size(), 1u) << c.name;
            EXPECT_EQ(log.texts[0], c.message) << c.name;
        } else {
            EXPECT_TRUE(log.texts.empty()) << c.name;
        }
        EXPECT_EQ(part.mesh3D.GetVNum(), 4) << c.name;
        EXPECT_EQ(part.mesh3D.GetFNum(), 4) << c.name;
    }
}

TEST(Inflation, OutlineIsClosedThenReplaced)
{
    MessageLog log;
    Part part;
    cvector<Pnt3> outline = Circle(100);
    const unsigned drawn = outline.size();
    ASSERT_TRUE(part.Inflate(outline, Pnt3(0, 0, 1)));
    EXPECT_TRUE(log.texts.empty());
    // Merely closing the stroke would give drawn + 1 points; another count shows that the points
    // themselves were replaced.
    EXPECT_NE(outline.size(), drawn + 1);
    EXPECT_EQ((outline[0] - outline[int(outline.size()) - 1]).Magnitude(), 0.0);
    for (unsigned i = 0; i < outline.size(); ++i)
        EXPECT_EQ(outline[i].z, 0.0);

    // A failing build keeps the closing point it appended.
    Part small;
    cvector<Pnt3> tiny = Ellipse(10, 0.5, 40);
    EXPECT_FALSE(small.Inflate(tiny, Pnt3(0, 0, 1)));
    EXPECT_EQ(tiny.size(), 41u);
    // Closed by hand beforehand, 40 points and a repeat of the first: the count stays at 41, so no
    // second closing point is added.
    cvector<Pnt3> closed = Ellipse(10, 0.5, 40);
    closed.push_back(closed[0]);
    EXPECT_FALSE(small.Inflate(closed, Pnt3(0, 0, 1)));
    EXPECT_EQ(closed.size(), 41u);
}

// The normal need not have unit length: the tilted case passes (1, 1, 1) as it is, and the test
// normalizes its own copy before measuring heights.
struct BatteryCase {
    std::string name;
    cvector<Pnt3> outline;
    Pnt3 normal;
    double thickness;
};

class InflationBattery : public ::testing::TestWithParam<BatteryCase> {};

TEST_P(InflationBattery, ClosedRoundedPart)
{
    const BatteryCase& c = GetParam();
    MessageLog log;
    Part part;
    cvector<Pnt3> outline = c.outline;
    ASSERT_TRUE(part.Inflate(outline, c.normal, c.thickness)) << (log.texts.empty() ? "" : log.texts[0]);
    EXPECT_TRUE(log.texts.empty());

    const TMesh& m = part.mesh3D;
    ASSERT_TRUE(shape::IsUsableMesh(m));
    EXPECT_TRUE(IsClosedAndOriented(m));
    EXPECT_GT(SignedVolume(m), 0.0);
    // Two faces at every edge: one would be a hole, three or more a place where sheets of the
    // surface meet.
    for (int e = 0; e < m.GetENum(); ++e)
        ASSERT_EQ(m.GetE(e).GetAdjFCount(), 2);

    // Half above and half below the plane through the origin, each at least half
    // of thickness × the longest coarse edge.
    const Pnt3 n = c.normal.Normalize();
    // Sets the height bound. At thickness 2 the top must reach at least E and the bottom at most
    // -E, at thickness 1 half of that, with 0.001 to spare.
    const double E = part.LongestCoarseEdge();
    double top = -1e300, bottom = 1e300;
    for (int v = 0; v < m.GetVNum(); ++v) {
        const double h = m.GetV(v).Pos().dotmultiple(n);
        top = std::fmax(top, h);
        bottom = std::fmin(bottom, h);
    }
    EXPECT_GE(top, 0.5 * c.thickness * E - 1e-3);
    EXPECT_LE(bottom, -0.5 * c.thickness * E + 1e-3);

    // The seam: the vertices on the sketch plane lie on the outline, and the
    // outline points lie on the plane.
    double meanEdge = 0.0;
    // The mean edge is the tolerance for the seam below, so the allowed distance follows the size
    // of the mesh instead of being a fixed length.
    for (int e = 0; e < m.GetENum(); ++e)
        meanEdge += (m.GetV(m.GetE(e).GetIndex(0)).Pos() - m.GetV(m.GetE(e).GetIndex(1)).Pos()).Magnitude();
    meanEdge /= m.GetENum();
    int seam = 0;
    for (int v = 0; v < m.GetVNum(); ++v) {
        const Pnt3& p = m.GetV(v).Pos();
        if (std::fabs(p.dotmultiple(n)) > 0.05)
            continue;
        ++seam;
        EXPECT_LT(DistanceToPolyline(p, part.boundCtrlPts), meanEdge) << v;
    }
    // Without this the seam loop would pass even if no vertex lay within 0.05 of the plane.
    EXPECT_GT(seam, 10);
    for (unsigned i = 0; i < part.boundCtrlPts.size(); ++i)
        EXPECT_NEAR(part.boundCtrlPts[i].dotmultiple(n), 0.0, 1e-4); // the turn angles are floats
    EXPECT_EQ(int(part.vertAxisType.size()), part.fineMesh2D.GetVNum());
}

// The names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Outlines, InflationBattery,
    ::testing::Values(BatteryCase{"circle", Circle(100), Pnt3(0, 0, 1), 1.0},
                      BatteryCase{"circle_thick", Circle(100), Pnt3(0, 0, 1), 2.0},
                      BatteryCase{"ellipse", Ellipse(100, 30), Pnt3(0, 0, 1), 1.0},
                      BatteryCase{"heart", Heart(), Pnt3(0, 0, 1), 1.0},
                      BatteryCase{"star", Star(), Pnt3(0, 0, 1), 1.0},
                      BatteryCase{"bean", Bean(), Pnt3(0, 0, 1), 1.0},
                      BatteryCase{"dumbbell", Dumbbell(), Pnt3(0, 0, 1), 1.0},
                      BatteryCase{"tilted_circle", OnPlane(Circle(100), Pnt3(1, 1, 1), 50.0), Pnt3(1, 1, 1), 1.0},
                      BatteryCase{"facing_down", Heart(), Pnt3(0, 0, -1), 1.0}),
    [](const ::testing::TestParamInfo<BatteryCase>& info) { return info.param.name; });

TEST(Inflation, ThicknessDoublesHeights)
{
    Part thin, thick;
    cvector<Pnt3> a = Circle(100), b = Circle(100);
    ASSERT_TRUE(thin.Inflate(a, Pnt3(0, 0, 1), 1.0));
    ASSERT_TRUE(thick.Inflate(b, Pnt3(0, 0, 1), 2.0));
    double topThin = 0, topThick = 0;
    for (int v = 0; v < thin.mesh3D.GetVNum(); ++v)
        topThin = std::fmax(topThin, thin.mesh3D.GetV(v).Pos().z);
    for (int v = 0; v < thick.mesh3D.GetVNum(); ++v)
        topThick = std::fmax(topThick, thick.mesh3D.GetV(v).Pos().z);
    // The tolerance admits ratios from 1.75 to 2.25, so doubling is checked only roughly.
    EXPECT_NEAR(topThick / topThin, 2.0, 0.25);
}

TEST(Inflation, TranslationMovesOnlyTheMesh)
{
    Part plain, moved;
    cvector<Pnt3> a = Heart(), b = Heart();
    ASSERT_TRUE(plain.Inflate(a, Pnt3(0, 0, 1)));
    ASSERT_TRUE(moved.Inflate(b, Pnt3(0, 0, 1), 1.0, false, Pnt3(10, -20, 30)));
    // Vertices are compared index by index below, which needs equal counts; hence ASSERT and not
    // EXPECT.
    ASSERT_EQ(plain.mesh3D.GetVNum(), moved.mesh3D.GetVNum());
    for (int v = 0; v < plain.mesh3D.GetVNum(); ++v)
        EXPECT_NEAR((moved.mesh3D.GetV(v).Pos() - plain.mesh3D.GetV(v).Pos() - Pnt3(10, -20, 30)).Magnitude(), 0.0,
                    1e-9);
    ASSERT_EQ(plain.boundCtrlPts.size(), moved.boundCtrlPts.size());
    // Exact equality: the translation must not touch the control points, not even by rounding.
    for (unsigned i = 0; i < plain.boundCtrlPts.size(); ++i)
        EXPECT_EQ((plain.boundCtrlPts[i] - moved.boundCtrlPts[i]).Magnitude(), 0.0);
}

TEST(Inflation, KeptOutlineIsOnlyResampled)
{
    Part part;
    cvector<Pnt3> outline = Star();
    ASSERT_TRUE(part.Inflate(outline, Pnt3(0, 0, 1), 1.0, true));
    // Resampled at 3 units: the kept star's corners survive into the outline.
    double nearest = 1e300;
    for (unsigned i = 0; i < part.boundCtrlPts.size(); ++i)
        nearest = std::fmin(nearest, (part.boundCtrlPts[i] - Pnt3(0, 100, 0)).Magnitude());
    EXPECT_LT(nearest, 3.0);
    // Ten equal sides between a tip at radius 100 and a notch at radius 40, 36 degrees further on:
    // about 71.6 each, 716 in all, so some 239 steps of 3 units. The size is taken less one
    // because the closing point repeats the first.
    const double circumference = 10 * (Pnt3(0, 100, 0) - Pnt3(40 * std::cos(kPi / 2 + kPi / 5),
                                                              40 * std::sin(kPi / 2 + kPi / 5), 0)).Magnitude();
    EXPECT_NEAR(double(part.boundCtrlPts.size() - 1), circumference / 3.0, 3.0);
}

TEST(Inflation, NonFiniteInputIsRefused)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A bad translation or thickness is reported as a failed build, whereas a bad stroke point,
    // further down, is reported as a bad outline.
    struct Case {
        const char* name;
        Pnt3 translation;
        double thickness;
    } cases[] = {{"translation", Pnt3(nan, 0, 0), 1.0}, {"thickness", Pnt3(), nan}};
    for (const Case& c : cases) {
        MessageLog log;
        Part part;
        part.mesh3D = Marker();
        cvector<Pnt3> outline = Circle(100);
        EXPECT_FALSE(part.Inflate(outline, Pnt3(0, 0, 1), c.thickness, false, c.translation)) << c.name;
        ASSERT_EQ(log.texts.size(), 1u) << c.name;
        EXPECT_EQ(log.texts[0], shape::kMsgFailed);
        EXPECT_EQ(part.mesh3D.GetVNum(), 4) << c.name;
    }

    // A point of the stroke that is not a number: refused as a wrong outline on
    // both paths, before anything of the part is written.
    const double inf = std::numeric_limits<double>::infinity();
    const Pnt3 bad[] = {Pnt3(nan, 0, 0), Pnt3(0, inf, 0), Pnt3(0, 0, -inf)};
    for (bool keep : {false, true})
        for (const Pnt3& p : bad) {
            MessageLog log;
            Part part;
            part.mesh3D = Marker();
            cvector<Pnt3> outline = Circle(100);
            // A point inside the stroke, so looking at its two ends alone would not find it.
            outline[17] = p;
            const unsigned drawn = outline.size();
            EXPECT_FALSE(part.Inflate(outline, Pnt3(0, 0, 1), 1.0, keep)) << keep;
            ASSERT_EQ(log.texts.size(), 1u) << keep;
            EXPECT_EQ(log.texts[0], shape::kMsgBadOutline);
            EXPECT_EQ(part.mesh3D.GetVNum(), 4);
            // Not even the closing point is appended here, unlike the refusal of a too small
            // outline, which keeps it.
            EXPECT_EQ(outline.size(), drawn);
            EXPECT_TRUE(part.boundCtrlPts.empty());
        }
}
