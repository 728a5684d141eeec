// The cap that seals a cut part's opening, on rims the cut leaves.
#include <gtest/gtest.h>

#include <cmath>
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
// cap face along each of their sides, and the part is sealed.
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cvector<int> rim;
        TMeshBase m = OpenTube(c.radius, 2 * c.radius, c.extra, rim);
        ASSERT_EQ(referee::Judge(m).boundaryEdges, int(rim.size()));
        ASSERT_TRUE(cutcap::SealRim(m, rim, 0.3 * c.radius));
        const referee::Verdict v = referee::Judge(m);
        EXPECT_TRUE(v.SoundClosed()) << v.Describe();
        const double tube = M_PI * c.radius * c.radius * 2 * c.radius;
        EXPECT_NEAR(v.volume, tube, 0.02 * tube);
    }
}
