// Ring stacks of the sweeps along an arch stroke, built over a flat circular
// footprint without any mesh: the apex pick, the shared preparation, the bulge
// profile, the key level and the rings of the three sweeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/curves/c3dline.h"
#include "kernel/curves/c3dspline.h"
#include "kernel/shape/arch_sweep.h"
#include "kernel/shape/xsubtoy.h"

using gomb::C3DLine;
using gomb::C3DSpline;
using gomb::cvector;
using gomb::Pnt3;
using namespace shape;

namespace {

using Rings = cvector<cvector<Pnt3>>;

// A closed footprint in the plane z = 0: `count` control points on a circle of
// radius r from angle 0, one straight surface line per segment, `crossings`
// inner points on each.
C3DSpline FlatFootprint(double r, int count = 12, int crossings = 2)
{
    C3DSpline s;
    auto at = [&](double a) { return Pnt3(r * std::cos(a), r * std::sin(a), 0); };
    for (int i = 0; i < count; ++i)
        s.spline.AddCtrlPoint(at(2 * M_PI * i / count));
    for (int i = 0; i < count; ++i) {
        C3DLine l;
        const double a0 = 2 * M_PI * i / count, a1 = 2 * M_PI * (i + 1) / count;
        l.Getcpt(0) = at(a0);
        l.Getcpt(1) = at(a1);
        for (int k = 1; k <= crossings; ++k)
            l.Setipt(at(a0 + (a1 - a0) * k / (crossings + 1)));
        s.lines.push_back(l);
    }
    return s;
}

// An arch in the plane y = 0 from `from` to `to`, rising `height` above the chord
// along +z as a half sine, with its screen stroke (x right, z up on screen),
// drawn 400 pixels high so that its top point stands out in whole pixels.
struct Arch {
    cvector<Pnt3> model;
    cvector<CPoint> screen;
};

Arch SineArch(Pnt3 from, Pnt3 to, double height, int points = 31)
{
    Arch a;
    const double k = 400.0 / height;
    for (int i = 0; i < points; ++i) {
        const double s = double(i) / (points - 1);
        const Pnt3 p = from + (to - from) * s + Pnt3(0, 0, height * std::sin(M_PI * s));
        a.model.push_back(p);
        a.screen.push_back(CPoint(int(std::lround(400 + k * p.x)), int(std::lround(500 - k * p.z))));
    }
    return a;
}

SweepArch Prepared(const C3DSpline& footprint, const Arch& arch)
{
    SweepArch out;
    EXPECT_TRUE(PrepareSweep(footprint, arch.model, arch.screen, out));
    return out;
}

Pnt3 Centre(const cvector<Pnt3>& ring)
{
    Pnt3 c(0, 0, 0);
    for (unsigned i = 0; i < ring.size(); ++i)
        c += ring[i];
    return c * (1.0 / double(ring.size()));
}

double Extent(const cvector<Pnt3>& ring)
{
    const Pnt3 c = Centre(ring);
    double e = 0;
    for (unsigned i = 0; i < ring.size(); ++i)
        e = std::max(e, (ring[i] - c).Magnitude());
    return e;
}

// What every ring stack must be for MakeSweepMesh: rings of one size, each point
// once, none collapsed, all finite, the apex alone at the end.
void ExpectWellFormed(const Rings& rings, const SweepArch& arch)
{
    const Pnt3 apex = arch.rail1[arch.rail1.size() - 1];
    ASSERT_GE(rings.size(), 2u);
    const unsigned n = rings[0].size();
    EXPECT_GE(n, 3u);
    for (unsigned r = 0; r + 1 < rings.size(); ++r) {
        SCOPED_TRACE(r);
        ASSERT_EQ(rings[r].size(), n);
        EXPECT_GT(Extent(rings[r]), 0.001);
        EXPECT_GT((rings[r][n - 1] - rings[r][0]).Magnitude(), 1e-6);
        for (unsigned i = 0; i < n; ++i)
            EXPECT_TRUE(std::isfinite(rings[r][i].x) && std::isfinite(rings[r][i].y) && std::isfinite(rings[r][i].z));
    }
    ASSERT_EQ(rings[rings.size() - 1].size(), 1u);
    EXPECT_LT((rings[rings.size() - 1][0] - apex).Magnitude(), 1e-9);
}

} // namespace

TEST(ArchSweep, ApexIsTheFarthestScreenPointFromTheChord)
{
    struct Case {
        const char* name;
        std::vector<CPoint> stroke;
        int apex;
    } cases[] = {
        {"clear peak", {{0, 0}, {10, -5}, {20, -30}, {30, -8}, {40, 0}}, 2},
        {"straight stroke takes its second point", {{0, 0}, {10, 0}, {20, 0}, {30, 0}}, 1},
        {"first of equal distances", {{0, 0}, {10, -9}, {20, 0}, {30, 9}, {40, 0}}, 1},
        {"below the chord counts as far", {{0, 0}, {10, 3}, {20, 40}, {40, 0}}, 2},
        {"too short", {{0, 0}, {10, 0}}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cvector<CPoint> s;
        for (const CPoint& p : c.stroke)
            s.push_back(p);
        EXPECT_EQ(SweepApexIndex(s), c.apex);
    }
}

TEST(ArchSweep, PreparationCutsTheArchIntoRailsAndClosesTheFootprint)
{
    const C3DSpline foot = FlatFootprint(10, 12, 2);
    const Arch arch = SineArch(Pnt3(10, 0, 0), Pnt3(-10, 0, 0), 30);
    SweepArch p;
    ASSERT_TRUE(PrepareSweep(foot, arch.model, arch.screen, p));
    EXPECT_EQ(p.apex, 15);
    ASSERT_EQ(p.rail1.size(), 16u);
    ASSERT_EQ(p.rail2.size(), 16u);
    EXPECT_LT((p.rail1[0] - arch.model[0]).Magnitude(), 1e-12);
    EXPECT_LT((p.rail2[0] - arch.model[30]).Magnitude(), 1e-12);
    EXPECT_LT((p.rail1[15] - p.rail2[15]).Magnitude(), 1e-12);
    EXPECT_NEAR(p.length1, p.length2, 1e-3);
    EXPECT_GT(p.length1, 30.0f);
    EXPECT_LT((p.chord - Pnt3(-1, 0, 0)).Magnitude(), 1e-12);
    // chord x (apex - first point) = (-1, 0, 0) x (−10, 0, 30): along +y.
    EXPECT_LT((p.normal - Pnt3(0, 1, 0)).Magnitude(), 1e-12);
    // Each line's start and its two crossings, then the first point again.
    ASSERT_EQ(p.loop.size(), 12u * 3u + 1u);
    EXPECT_LT((p.loop[p.loop.size() - 1] - p.loop[0]).Magnitude(), 1e-12);
    EXPECT_LT((p.loop[3] - foot.lines[1].Getcpt(0)).Magnitude(), 1e-12);

    // Refusals: too few arch points, a screen stroke of another length, a
    // footprint without surface lines.
    SweepArch out;
    cvector<Pnt3> two;
    two.push_back(arch.model[0]);
    two.push_back(arch.model[30]);
    cvector<CPoint> twoScreen;
    twoScreen.push_back(arch.screen[0]);
    twoScreen.push_back(arch.screen[30]);
    EXPECT_FALSE(PrepareSweep(foot, two, twoScreen, out));
    cvector<CPoint> shortScreen = arch.screen;
    shortScreen.pop_back();
    EXPECT_FALSE(PrepareSweep(foot, arch.model, shortScreen, out));
    C3DSpline bare = foot;
    bare.lines.clear();
    EXPECT_FALSE(PrepareSweep(bare, arch.model, arch.screen, out));
}

TEST(ArchSweep, BulgeProfileAtItsSamplePoints)
{
    struct Case {
        float t, a, b, expected;
    } cases[] = {
        {0.0f, 1.0f, 2.0f, 1.0f},          {-0.5f, 1.0f, 2.0f, 1.0f},         {0.3f, 1.0f, 2.0f, 1.8f},
        {0.6f, 1.0f, 2.0f, 3.0f},          {1.0f, 1.0f, 2.0f, 0.65f},         {1.7f, 1.0f, 2.0f, 0.65f},
        {0.0f, 2.0f, 5.0f, 2.0f},          {0.6f, 2.0f, 5.0f, 7.0f},          {0.8f, 2.0f, 5.0f, 5.3f},
        {1.0f, 2.0f, 5.0f, 1.5f},          {0.5f, 1.0f, 10.0f, 10.0f},        {0.9f, 1.0f, 10.0f, 6.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "t " << c.t << " a " << c.a << " b " << c.b);
        EXPECT_NEAR(SweepProfile(c.t, c.a, c.b), c.expected, 1e-5);
        EXPECT_EQ(gomb::XSubToy::GetSclForExtrusion(c.t, c.a, c.b), SweepProfile(c.t, c.a, c.b));
    }
    // Between the samples the profile swells to its top at 0.6 and falls to the apex.
    EXPECT_GT(SweepProfile(0.55f, 1, 2), SweepProfile(0.45f, 1, 2));
    EXPECT_GT(SweepProfile(0.65f, 1, 2), SweepProfile(0.95f, 1, 2));
    EXPECT_TRUE(std::isfinite(SweepProfile(std::nanf(""), 1, 2)));
}

TEST(ArchSweep, KeyLevelNeverFallsBelowFour)
{
    struct Case {
        int segments, key;
    } cases[] = {{4, 4}, {5, 4}, {8, 4}, {13, 4}, {14, 4}, {17, 4}, {18, 5}, {40, 10}, {41, 10}, {42, 11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.segments);
        EXPECT_EQ(SweepKeyLevel(c.segments), c.key);
    }
}

TEST(ArchSweep, PlainRingsFollowTheRails)
{
    const C3DSpline foot = FlatFootprint(10);
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed);
        const Arch arch = reversed ? SineArch(Pnt3(-10, 0, 0), Pnt3(10, 0, 0), 30)
                                   : SineArch(Pnt3(10, 0, 0), Pnt3(-10, 0, 0), 30);
        const SweepArch p = Prepared(foot, arch);
        Rings rings;
        ASSERT_TRUE(PlainSweepRings(p, 3.0f, rings));
        ExpectWellFormed(rings, p);
        EXPECT_LT((p.rail1[p.rail1.size() - 1] - Pnt3(0, 0, 30)).Magnitude(), 1e-9);
        // k = 10 levels and two more fractions: 12 rail points, 10 inner rings,
        // cut by horizontal planes every tenth of the height.
        EXPECT_EQ(rings.size(), 11u);
        EXPECT_NEAR(Centre(rings[0]).z, 3.0, 1e-6);
        EXPECT_NEAR(Centre(rings[9]).z, 28.5, 1e-6);
        // The footprint loop of length 62.8 in int(62.8 / 3 + 0.5) = 21 pieces.
        EXPECT_EQ(rings[0].size(), 21u);
        double lastExtent = 1e9, lastHeight = -1;
        for (unsigned r = 0; r + 1 < rings.size(); ++r) {
            const Pnt3 c = Centre(rings[r]);
            // Centred over the footprint between the rails, climbing and narrowing.
            EXPECT_NEAR(c.x, 0.0, 1e-6);
            EXPECT_NEAR(c.y, 0.0, 1e-6);
            EXPECT_GT(c.z, lastHeight);
            EXPECT_LT(Extent(rings[r]), lastExtent);
            lastHeight = c.z;
            lastExtent = Extent(rings[r]);
            // The footprint is turned in the arch plane only: every ring keeps its
            // width across the arch plane in proportion to its width along the chord.
            double across = 0, along = 0;
            for (unsigned i = 0; i < rings[r].size(); ++i) {
                across = std::max(across, std::fabs(rings[r][i].y));
                along = std::max(along, std::fabs(rings[r][i].x - c.x));
            }
            EXPECT_NEAR(across, along, 0.05 * along);
        }
    }
}

TEST(ArchSweep, PlainSweepRefusesAnApexOnTheChord)
{
    // An apex 1 above the chord with a spacing of 3 gives no level between the
    // footprint and the apex; nothing is built.
    const C3DSpline foot = FlatFootprint(10);
    const SweepArch p = Prepared(foot, SineArch(Pnt3(10, 0, 0), Pnt3(-10, 0, 0), 1.0));
    Rings rings;
    EXPECT_FALSE(PlainSweepRings(p, 3.0f, rings));
    EXPECT_TRUE(rings.empty());
    EXPECT_FALSE(PlainSweepRings(p, 0.0f, rings));
    EXPECT_FALSE(PlainSweepRings(p, std::nanf(""), rings));
    // Half a spacing is enough for one level.
    const SweepArch q = Prepared(foot, SineArch(Pnt3(10, 0, 0), Pnt3(-10, 0, 0), 2.0));
    ASSERT_TRUE(PlainSweepRings(q, 3.0f, rings));
    ExpectWellFormed(rings, q);
}

TEST(ArchSweep, ProfiledRingsMorphIntoALensBetweenTheRails)
{
    const C3DSpline foot = FlatFootprint(10);
    const Arch arch = SineArch(Pnt3(10, 0, 0), Pnt3(-10, 0, 0), 30);
    const SweepArch p = Prepared(foot, arch);
    ProfiledSweep s;
    ASSERT_TRUE(ProfiledSweepRings(p, foot, 2.0, s));
    ExpectWellFormed(s.rings, p);
    // Sides from tip to tip, each of length 31.4 in at least 4 pieces.
    ASSERT_EQ(s.side1.size(), 5u);
    ASSERT_EQ(s.side2.size(), 5u);
    EXPECT_LT((s.side1[0] - Pnt3(10, 0, 0)).Magnitude(), 1e-9);
    EXPECT_LT((s.side1[4] - Pnt3(-10, 0, 0)).Magnitude(), 1e-9);
    EXPECT_LT((s.side2[0] - Pnt3(-10, 0, 0)).Magnitude(), 1e-9);
    EXPECT_LT((s.side2[4] - Pnt3(10, 0, 0)).Magnitude(), 1e-9);
    // The halves of the first ring share its middle point and close on its first.
    const cvector<Pnt3>& first = s.rings[0];
    ASSERT_EQ(s.half1.size(), 5u);
    ASSERT_EQ(s.half2.size(), 5u);
    EXPECT_LT((s.half1[0] - first[0]).Magnitude(), 1e-12);
    EXPECT_LT((s.half1[4] - s.half2[0]).Magnitude(), 1e-12);
    EXPECT_LT((s.half2[4] - first[0]).Magnitude(), 1e-12);

    // Every ring's tips (points 0 and 4, where the footprint's tips went) sit
    // on the rails at the ring's level: their midpoint over the footprint's
    // centre, both at one height.
    for (unsigned r = 0; r + 1 < s.rings.size(); ++r) {
        SCOPED_TRACE(r);
        const cvector<Pnt3>& ring = s.rings[r];
        const Pnt3 mid = (ring[0] + ring[4]) * 0.5;
        EXPECT_NEAR(mid.x, 0.0, 1e-6);
        EXPECT_NEAR(mid.y, 0.0, 1e-6);
        EXPECT_NEAR(ring[0].z, ring[4].z, 1e-6);
    }
    // The key ring (after the rings of levels 2 and 3) is a lens: its tips on the
    // rails, its thickness across the arch plane the footprint's half width 10
    // times the profile at the key level, scaled with the rails.
    const int P = std::max(4, std::min(int(p.length1 / 2.0 + 0.5), int(p.length2 / 2.0 + 0.5)));
    const int K = SweepKeyLevel(P);
    ASSERT_EQ(K, 4);
    const cvector<Pnt3>& key = s.rings[2];
    const double rho = (key[4] - key[0]).Magnitude() / 20.0;
    double across = 0;
    for (unsigned i = 0; i < key.size(); ++i)
        across = std::max(across, std::fabs(key[i].y));
    EXPECT_NEAR(across, 10.0 * SweepProfile(float(K) / float(P), 1.0f, 15.0f) * rho, 1e-4);
    EXPECT_NEAR(key[2].y, across, 1e-9);
    EXPECT_NEAR(key[6].y, -across, 1e-9);

    // Arches that fold over themselves in their own plane are refused, by both
    // profiled sweeps.
    Arch fold;
    const Pnt3 pts[] = {Pnt3(10, 0, 0), Pnt3(12, 0, 10), Pnt3(-14, 0, 20), Pnt3(-14, 0, 8),
                        Pnt3(14, 0, 8),  Pnt3(14, 0, 20), Pnt3(-12, 0, 10), Pnt3(-10, 0, 0)};
    for (const Pnt3& q : pts) {
        fold.model.push_back(q);
        fold.screen.push_back(CPoint(int(400 + 10 * q.x), int(500 - 10 * q.z)));
    }
    const SweepArch folded = Prepared(foot, fold);
    EXPECT_FALSE(ProfiledSweepRings(folded, foot, 2.0, s));
    Rings rings;
    EXPECT_FALSE(BulgeSweepRings(folded, 2.0, rings));
    // An arch whose ends are both nearest control point 0 has no second tip.
    const SweepArch stub = Prepared(foot, SineArch(Pnt3(10, 0, 0), Pnt3(9, 0, 0), 8));
    EXPECT_FALSE(ProfiledSweepRings(stub, foot, 2.0, s));
    // A spacing that is not a positive number builds nothing either.
    EXPECT_FALSE(ProfiledSweepRings(p, foot, 0.0, s));
    EXPECT_FALSE(BulgeSweepRings(p, -1.0, rings));
}

TEST(ArchSweep, ProfiledRingsStayFiniteAndSkipCollapsedRings)
{
    struct Case {
        const char* name;
        double footprint; // radius of the footprint; the arch ends stay at x = ±10
        double height;
        double spacing;
    } cases[] = {
        // Four rail pieces: the key level is the apex and its ring collapses.
        {"key ring on the apex", 10, 6, 5.0},
        // A footprint reaching past the arch's ends puts points beyond the lens tips.
        {"footprint wider than the chord", 13, 30, 2.0},
        {"tall narrow arch", 10, 80, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const C3DSpline foot = FlatFootprint(c.footprint);
        const SweepArch p = Prepared(foot, SineArch(Pnt3(10, 0, 0), Pnt3(-10, 0, 0), c.height));
        ProfiledSweep s;
        ASSERT_TRUE(ProfiledSweepRings(p, foot, c.spacing, s));
        ExpectWellFormed(s.rings, p);
        // The levels 2 and 3 always get rings below the key level.
        EXPECT_GE(s.rings.size(), 3u);
        Rings bulge;
        ASSERT_TRUE(BulgeSweepRings(p, c.spacing, bulge));
        ExpectWellFormed(bulge, p);
        // The variant resamples the whole footprint in at least 20 pieces.
        EXPECT_EQ(bulge[0].size(), 20u);
    }
}

// The same footprint and arch on parts of every size, the spacing the part's
// mean edge: the footprint is resampled every 20 units, but never finer than a
// quarter of the mean edge. On a part scaled ten thousand times up a ring had
// tens of thousands of points and the swept piece outgrew memory.
TEST(ArchSweep, RingsOfAPartScaledFarUpKeepTheirPointsPerMeanEdge)
{
    struct Case {
        double scale;
        unsigned bulgePoints, sidePoints; // a bulge ring's points; each profiled side's
    } cases[] = {
        {1, 20, 5},          // 62.8 / 20 = 3, at least 20; 31.4 / 20 = 2, at least 4 pieces
        {10, 31, 17},        // every 20 units
        {100, 126, 64},      // mean edge 200: every 50 units
        {1e4, 126, 64},      // mean edge 20,000: every 5,000 units
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        const C3DSpline foot = FlatFootprint(10 * c.scale);
        const SweepArch p = Prepared(foot, SineArch(Pnt3(10, 0, 0) * c.scale, Pnt3(-10, 0, 0) * c.scale, 30 * c.scale));
        const double m = 2 * c.scale;
        Rings bulge;
        ASSERT_TRUE(BulgeSweepRings(p, m, bulge));
        ExpectWellFormed(bulge, p);
        EXPECT_EQ(bulge[0].size(), c.bulgePoints);
        ProfiledSweep s;
        ASSERT_TRUE(ProfiledSweepRings(p, foot, m, s));
        ExpectWellFormed(s.rings, p);
        EXPECT_EQ(s.side1.size(), c.sidePoints);
        EXPECT_EQ(s.side2.size(), c.sidePoints);
    }
}
