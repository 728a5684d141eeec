// The cap that seals a cut part's opening, on rims the cut leaves.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "kernel/editing/cut_cap.h"
#include "tests/kernel/mesh/mesh_fixtures.h"
#include "tests/referee/mesh_referee_kernel.h"

using gomb::cvector;
using gomb::Pnt3;
using gomb::TMeshBase;
using meshfix::Tri;

namespace {

// A tube of radius r and height h closed at the bottom and open at the top,
// whose top rim holds, after its first corner, extra points a given fraction
// of the first side along it (as a cut crossing two edges a hair from their
// corner leaves them); the rim in the order the faces run along it.
TMeshBase OpenTube(double r, double h, const std::vector<double>& extra, cvector<int>& rim)
{
    const int sides = 24;
    std::vector<Pnt3> p;
    for (int k = 0; k < 2; ++k)
        for (int i = 0; i < sides; ++i) {
            const double a = 2 * M_PI * i / sides;
            p.push_back(Pnt3(r * std::cos(a), r * std::sin(a), h * k));
        }
    const int bottom = int(p.size());
    p.push_back(Pnt3(0, 0, 0));
    auto top = [sides](int i) { return sides + i % sides; };
    std::vector<int> between;
    for (double t : extra) {
        between.push_back(int(p.size()));
        p.push_back(p[top(0)] + (p[top(1)] - p[top(0)]) * t);
    }
    std::vector<Tri> t;
    for (int i = 0; i < sides; ++i) {
        t.push_back({i, (i + 1) % sides, top(i + 1)});
        t.push_back({bottom, (i + 1) % sides, i});
        if (i > 0) {
            t.push_back({i, top(i + 1), top(i)});
            continue;
        }
        // The first side's top edge runs top(1) -> extra points -> top(0).
        int from = top(1);
        for (int k = int(between.size()) - 1; k >= 0; --k) {
            t.push_back({i, from, between[k]});
            from = between[k];
        }
        t.push_back({i, from, top(0)});
    }
    TMeshBase m = meshfix::Make(p, t);
    m.ComputeNormals(false, true);
    rim.clear();
    for (int i = sides; i >= 1; --i) {
        rim.push_back(top(i));
        if (i == 1)
            for (int k = int(between.size()) - 1; k >= 0; --k)
                rim.push_back(between[k]);
    }
    return m;
}

} // namespace

// Rim points closer together than single precision tells apart still get a
// cap face along each of their sides, and the part is sealed: by the flat cap,
// and by the cap laid over a disc (used where the rim folds seen along its
// normal), which handed the triangulator two points become one and crashed.
TEST(CutCap, RimPointsAHairApartAreSealed)
{
    struct Case {
        const char* what;
        double radius;
        std::vector<double> extra;
    };
    const Case cases[] = {
        {"one point a hair from a corner", 50.0, {1e-8}},
        {"two points a hair from a corner and each other", 50.0, {1e-8, 3e-8}},
        {"a point a hair from the next corner", 50.0, {1 - 1e-8}},
        {"far from the origin's scale", 5000.0, {2e-9}},
        {"points apart enough to be triangulated", 50.0, {0.25, 0.5}},
    };
    for (const Case& c : cases)
        for (const bool disc : {false, true}) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(disc ? "over a disc" : "flat");
            cvector<int> rim;
            TMeshBase m = OpenTube(c.radius, 2 * c.radius, c.extra, rim);
            ASSERT_EQ(referee::Judge(m).boundaryEdges, int(rim.size()));
            ASSERT_TRUE(disc ? cutcap::SealRimOverDisc(m, rim, 0.3 * c.radius) : cutcap::SealRim(m, rim, 0.3 * c.radius));
            const referee::Verdict v = referee::Judge(m);
            EXPECT_TRUE(v.SoundClosed()) << v.Describe();
            const double tube = M_PI * c.radius * c.radius * 2 * c.radius;
            EXPECT_NEAR(v.volume, tube, 0.02 * tube);
        }
}

// The cap over a disc on a long, uneven rim with two sides a hair long (what a
// cut along the seam of a part merged with its mirror image left): the disc's
// points at those sides became one in single precision and the triangulator
// crashed. The rim is a wavy ring over a cone of faces down to an apex.
TEST(CutCap, ADiscCapOverAnUnevenRimWithSidesAHairLong)
{
    struct Case {
        unsigned seed;
        double hair;
    } cases[] = {{1, 1e-6}, {7, 1e-7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        std::mt19937 rng(c.seed);
        std::uniform_real_distribution<double> step(0.1, 10.0);
        const int n = 258;
        std::vector<double> side;
        for (int i = 0; i < n; ++i)
            side.push_back(step(rng));
        side[151] = side[210] = c.hair;
        double total = 0;
        for (double l : side)
            total += l;
        const double r = total / (2 * M_PI);
        std::vector<Pnt3> p;
        double along = 0;
        for (int i = 0; i < n; ++i) {
            const double a = along / r;
            p.push_back(Pnt3(r * std::cos(a), r * std::sin(a), 5 * std::sin(3 * a)));
            along += side[i];
        }
        p.push_back(Pnt3(0, 0, -60));
        std::vector<Tri> t;
        for (int i = 0; i < n; ++i)
            t.push_back({n, (i + 1) % n, i});
        TMeshBase m = meshfix::Make(p, t);
        m.ComputeNormals(false, true);
        cvector<int> rim;
        for (int i = n - 1; i >= 0; --i)
            rim.push_back(i);
        ASSERT_TRUE(cutcap::SealRimOverDisc(m, rim, 9.0));
        const referee::Verdict v = referee::Judge(m);
        EXPECT_EQ(v.boundaryEdges, 0);
        EXPECT_EQ(v.misorientedEdges, 0);
        EXPECT_EQ(v.crossingPairs, 0);
        EXPECT_EQ(v.degenerateFaces, 0);
    }
}
