// Decimation (with its closing edge flips) of random inflated parts, of such
// parts squashed thin or slivered and of spheres with a few vertices of three
// neighbours, down to a fraction of their vertices, and of tori and other
// parts down to a handful of vertices, at once or halved again and again,
// with a fixed seed: every result is a sound closed mesh (or, where the
// decimation refuses, a plain copy).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "kernel/shape/xsubtoy.h"
#include "tests/kernel/editing/cut_fixtures.h"
#include "tests/kernel/editing/editing_fixtures.h"
#include "tests/kernel/editing/random_parts.h"
#include "tests/kernel/editing/sliver_parts.h"
#include "tests/kernel/editing/trim_fixtures.h"
#include "tests/kernel/editing/union_fixtures.h"
#include "tests/kernel/mesh/mesh_fixtures.h"
#include "tests/kernel/shape/battery_tally.h"
#include "tests/kernel/shape/inflate_fixtures.h"

using gomb::cvector;
using gomb::Pnt3;
using gomb::TMeshBase;

namespace {

// A sphere whose every fourth face gets a low tent over it: a vertex of three
// neighbours above its centre. Such vertices are where a collapse can pinch
// the surface and a flip can lay a second edge over an existing one.
TMeshBase TentedSphere(int level, double lift)
{
    const TMeshBase s = unionfix::Sphere(50, Pnt3(0, 0, 0), level);
    std::vector<Pnt3> points;
    std::vector<meshfix::Tri> faces;
    for (int v = 0; v < s.GetVNum(); ++v)
        points.push_back(s.GetV(v).Pos());
    for (int f = 0; f < s.GetFNum(); ++f) {
        const int a = s.GetF(f).p(0), b = s.GetF(f).p(1), c = s.GetF(f).p(2);
        if (f % 4 != 0) {
            faces.push_back({a, b, c});
            continue;
        }
        const Pnt3 centre = (points[a] + points[b] + points[c]) * (1.0 / 3);
        points.push_back(centre * (1.0 + lift));
        const int t = int(points.size()) - 1;
        faces.push_back({a, b, t});
        faces.push_back({b, c, t});
        faces.push_back({c, a, t});
    }
    return meshfix::Make(points, faces);
}

TEST(DecimationBattery, PartsAndTentedSpheresStaySound)
{
    battery::Tally tally("decimation");
    std::mt19937 rng(battery::Seed(5330));
    std::uniform_real_distribution<double> keep(0.1, 0.6);
    for (int k = 0, n = battery::Cases(10); k < n; ++k) {
        TMeshBase in;
        std::string name;
        if (k % 10 < 6) {
            in = inflatetest::InflatedStarPart(rng);
            name = "part " + std::to_string(k);
        } else {
            in = TentedSphere(2 + k % 2, k % 10 < 8 ? 0.002 : 0.02);
            name = "tented sphere " + std::to_string(k);
        }
        TMeshBase out, before;
        const bool done = in.Simplification(out, int(in.GetVNum() * keep(rng)), true);
        EXPECT_TRUE(done) << name;
        tally.Judge(name, done, out, before);
    }
}

// A random inflated part squashed to 2 % of its height: its two sides lie
// closer to each other than an edge is long, and meet at the rim in a fold
// sharper than any the plain part has.
TMeshBase SquashedPart(std::mt19937& rng)
{
    TMeshBase m = inflatetest::InflatedStarPart(rng);
    for (int v = 0; v < m.GetVNum(); ++v)
        m.GetV(v).Pos().z *= 0.02;
    return trimfix::Ready(m);
}

// Squashed parts where a collapse pushed one side through the other (seeds
// 10250 and 20870) or a closing flip laid a face across the other side (74,
// 1142), each down to a random share of its vertices or to half of them.
TEST(DecimationBattery, SquashedPartsKeepTheirSidesApart)
{
    struct Case {
        unsigned seed;
        bool half;
    };
    const Case cases[] = {{10250, false}, {20870, true}, {74, false}, {1142, false}};
    battery::Tally tally("decimation of thin parts");
    for (const Case& c : cases) {
        std::mt19937 rng(c.seed);
        const TMeshBase in = SquashedPart(rng);
        std::uniform_real_distribution<double> keep(0.003, 0.3);
        const int share = std::max(4, int(in.GetVNum() * keep(rng)));
        TMeshBase out, before;
        const bool done = in.Simplification(out, c.half ? in.GetVNum() / 2 : share, true);
        EXPECT_TRUE(done) << "seed " << c.seed;
        tally.Judge("seed " + std::to_string(c.seed), done, out, before);
    }
}

// Parts with slivers, corners a hair from their neighbour: collapses and flips
// beside them, each clear of the faces near it, left faces lying through each
// other. The decimation gives a sound part or hands back a plain copy. On the
// cylinder, a face about one end of a needle's short side (2.5e-9 long) came
// within 1.6e-15 of a face about the other: clear where made, six crossing
// pairs once scaled by 0.0037 and moved by 2,000. Such a change is refused,
// and the cylinder is decimated round it.
TEST(DecimationBattery, SliversAHairFromTheirNeighbours)
{
    using randomparts::Kind;
    struct Case {
        Kind kind;
        unsigned seed;
        bool made = false; // must be decimated, not handed back
    };
    const Case cases[] = {{Kind::Cylinder, 411, true}, {Kind::Cone, 336}, {Kind::Inflated, 668}};
    battery::Tally tally("decimation of slivered parts");
    for (const Case& c : cases) {
        std::mt19937 rng(c.seed);
        TMeshBase part;
        ASSERT_TRUE(randomparts::Part(c.kind, rng, part)) << c.seed;
        std::uniform_real_distribution<double> share(0.05, 0.4), keep(0.1, 0.6);
        std::uniform_int_distribution<int> power(3, 9);
        const double hair = std::pow(10.0, -power(rng));
        const double shared = share(rng);
        const TMeshBase in = sliverparts::Slivered(part, rng, shared, hair);
        ASSERT_TRUE(referee::Judge(in).SoundClosed()) << c.seed;
        TMeshBase out;
        const bool done = in.Simplification(out, int(in.GetVNum() * keep(rng)), true);
        // A refusal hands back the part as it was.
        const std::string name = randomparts::Label(c.kind, c.seed);
        if (c.made)
            tally.JudgeBuilt(name, done, out, done ? TMeshBase() : in);
        else
            tally.Judge(name, done, out, done ? TMeshBase() : in);
    }
}

// A torus about a random axis: the tube 0.15 to 0.5 of the ring's radius,
// 12 to 40 steps around and 6 to 20 round the tube, squashed along its axis
// to a quarter to all of its height, as an outline with a hole inflates.
TMeshBase RandomTorus(std::mt19937& rng)
{
    std::uniform_real_distribution<double> tube(0.15, 0.5), squash(0.25, 1.0), radius(5, 60);
    std::uniform_int_distribution<int> around(12, 40), round(6, 20);
    const double r = radius(rng), small = tube(rng), flat = squash(rng);
    const int steps = around(rng), sides = round(rng);
    TMeshBase m = editfix::Torus(r, r * small, steps, sides);
    const Pnt3 z = cutfix::RandomUnit(rng);
    const Pnt3 x = z.Cross(cutfix::RandomUnit(rng)).Normalize(), y = z.Cross(x);
    for (int v = 0; v < m.GetVNum(); ++v) {
        const Pnt3 p = m.GetV(v).Pos();
        m.GetV(v).Pos() = x * p.x + y * p.y + z * (p.z * flat);
    }
    return trimfix::Ready(m);
}

// The decimated part lies within the source's box (each kept vertex is a
// midpoint of the source's points) and encloses no more than that box.
std::string OutsideTheSource(const TMeshBase& in, const TMeshBase& out)
{
    Pnt3 lo = in.GetV(0).Pos(), hi = lo;
    for (int v = 1; v < in.GetVNum(); ++v)
        for (int i = 0; i < 3; ++i) {
            lo[i] = std::min(lo[i], in.GetV(v).Pos()[i]);
            hi[i] = std::max(hi[i], in.GetV(v).Pos()[i]);
        }
    for (int v = 0; v < out.GetVNum(); ++v)
        for (int i = 0; i < 3; ++i)
            if (out.GetV(v).Pos()[i] < lo[i] || out.GetV(v).Pos()[i] > hi[i])
                return "vertex " + std::to_string(v) + " outside the source's box";
    const double volume = referee::Judge(out).volume;
    if (volume > (hi.x - lo.x) * (hi.y - lo.y) * (hi.z - lo.z))
        return "volume " + std::to_string(volume) + " larger than the source's box";
    return "";
}

// Tori, inflated and cut parts and placed tori brought down to a handful of
// vertices: their faces grow large against the bends of the surface, and a
// collapse can fold a fan through itself or through a face beside it (a
// torus went down to 10 vertices with four pairs of faces crossing, most of
// them sharing a corner), or turn it inside out. Each result is sound, closed
// and inside the source, or the call refuses and hands back the part as it
// was.
TEST(DecimationBattery, FewVerticesLeftAndNoFacesCrossing)
{
    using randomparts::Kind;
    battery::Tally tally("decimation to a few vertices");
    std::mt19937 rng(battery::Seed(8311));
    const int targets[] = {10, 6, 4};
    // A placed cube and an inflated part whose last collapses to four
    // vertices turned them inside out: no face crossing another, each within
    // the allowed turn of where it pointed, the volume negative.
    struct Fixed {
        Kind kind;
        unsigned seed;
    };
    for (const Fixed& c : {Fixed{Kind::Cube, 211}, Fixed{Kind::Inflated, 209}}) {
        std::mt19937 partRng(c.seed);
        TMeshBase in, out;
        ASSERT_TRUE(randomparts::Part(c.kind, partRng, in)) << c.seed;
        const bool done = in.Simplification(out, 4, true);
        tally.Judge(randomparts::Label(c.kind, c.seed) + " to 4", done, out, done ? TMeshBase() : in);
    }
    for (int k = 0, n = battery::Cases(24); k < n; ++k) {
        TMeshBase in;
        std::string name;
        const Kind kinds[] = {Kind::Inflated, Kind::Torus, Kind::Cut};
        if (k % 2 == 0) {
            in = RandomTorus(rng);
            name = "torus " + std::to_string(k);
        } else {
            const Kind kind = kinds[(k / 2) % 3];
            if (!randomparts::Part(kind, rng, in))
                continue;
            name = std::string(randomparts::Name(kind)) + " " + std::to_string(k);
        }
        ASSERT_TRUE(referee::Judge(in).SoundClosed()) << name;
        for (const int target : targets) {
            TMeshBase out;
            const bool done = in.Simplification(out, target, true);
            const std::string label = name + " to " + std::to_string(target);
            tally.Judge(label, done, out, done ? TMeshBase() : in);
            if (done) {
                EXPECT_EQ(OutsideTheSource(in, out), "") << label;
            }
        }
    }
}

// A fat torus, its tube 0.6 of its ring's radius, squashed to 0.7 of its
// height, 80 steps around and 8 round the tube: halved twice it was left with
// three pairs of faces crossing.
TMeshBase FatTorus()
{
    TMeshBase m = editfix::Torus(20, 12, 80, 8);
    for (int v = 0; v < m.GetVNum(); ++v)
        m.GetV(v).Pos().z *= 0.7;
    return trimfix::Ready(m);
}

// The whole-model simplification halves a part's vertices each time it is
// chosen; chosen again and again on a small part it reaches a handful. Each
// step is sound or refused with the part as it was. Besides random tori and
// parts, the fat torus and a box of quads as another program exports it,
// whose first halving left four pairs of faces crossing.
TEST(DecimationBattery, HalvedAgainAndAgain)
{
    battery::Tally tally("decimation halved again");
    std::mt19937 rng(battery::Seed(8312));
    for (int k = -2, n = battery::Cases(6); k < n; ++k) {
        TMeshBase part;
        std::string name;
        if (k == -2) {
            part = FatTorus();
            name = "fat torus";
        } else if (k == -1) {
            std::mt19937 boxRng(100);
            ASSERT_TRUE(randomparts::Part(randomparts::Kind::Quadded, boxRng, part));
            name = "box of quads";
        } else {
            part = k % 2 == 0 ? RandomTorus(rng) : inflatetest::InflatedStarPart(rng);
            name = (k % 2 == 0 ? "torus " : "part ") + std::to_string(k);
        }
        for (int step = 0; part.GetVNum() >= 4; ++step) {
            TMeshBase out;
            const bool done = part.Simplification(out, part.GetVNum() / 2, true);
            tally.Judge(name + " step " + std::to_string(step), done, out, done ? TMeshBase() : part);
            if (!done || out.GetVNum() == part.GetVNum())
                break;
            part = out;
        }
    }
}

// The part with a large sphere far from it as a second shell: the result keeps
// more faces than are judged whole, so only the checks made at each change
// keep its faces apart.
TMeshBase WithFarSphere(const TMeshBase& part)
{
    const TMeshBase s = unionfix::Sphere(5000, Pnt3(30000, 0, 0), 4);
    std::vector<Pnt3> points;
    std::vector<meshfix::Tri> faces;
    for (const TMeshBase* m : {&part, &s}) {
        const int first = int(points.size());
        for (int v = 0; v < m->GetVNum(); ++v)
            points.push_back(m->GetV(v).Pos());
        for (int f = 0; f < m->GetFNum(); ++f)
            faces.push_back({first + m->GetF(f).p(0), first + m->GetF(f).p(1), first + m->GetF(f).p(2)});
    }
    return meshfix::Make(points, faces);
}

// Parts brought down beside a far sphere that keeps the result too large to be
// judged whole: the box of quads halved, whose flips cross four pairs of faces
// where sharp changes go unjudged, and tori brought down to 20 vertices, whose
// collapses cross thirteen pairs where sharp changes go unjudged, three where
// a face turned over passes for smooth, and, with the boundary kept, four
// where the faces of only one end would be judged for smoothness. Sound all
// the same.
TEST(DecimationBattery, BroughtDownBesideAFarShellWithoutTheWholeJudged)
{
    std::mt19937 boxRng(100), torusRng(71), otherRng(118), keptRng(50);
    TMeshBase box;
    ASSERT_TRUE(randomparts::Part(randomparts::Kind::Quadded, boxRng, box));
    const struct {
        const char* what;
        TMeshBase part;
        int left;
        bool collapseBoundary;
    } cases[] = {
        {"box of quads", box, box.GetVNum() / 2, true},
        {"torus", RandomTorus(torusRng), 20, true},
        {"another torus", RandomTorus(otherRng), 20, true},
        {"torus, boundary kept", RandomTorus(keptRng), 20, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TMeshBase in = WithFarSphere(c.part);
        ASSERT_TRUE(referee::Judge(in).SoundClosed());
        TMeshBase out;
        ASSERT_TRUE(in.Simplification(out, in.GetVNum() - c.part.GetVNum() + c.left, c.collapseBoundary));
        EXPECT_GT(out.GetFNum(), 1000);
        EXPECT_TRUE(referee::Judge(out).SoundClosed()) << referee::Judge(out).Describe();
    }
}

// A box of quads brought down to ten of its vertices beside a far sphere:
// the result keeps over a thousand faces, so it is not judged whole, and the
// faces of its last sharp collapses crossed four faces beyond those about
// their corners. Sound or refused with the mesh unchanged.
TEST(DecimationBattery, FewVerticesLeftBesideAFarShellAreSoundOrRefused)
{
    std::mt19937 rng(1);
    TMeshBase box;
    ASSERT_TRUE(randomparts::Part(randomparts::Kind::Quadded, rng, box));
    const TMeshBase in = WithFarSphere(box);
    ASSERT_TRUE(referee::Judge(in).SoundClosed());
    for (const bool collapseBoundary : {false, true}) {
        SCOPED_TRACE(collapseBoundary);
        TMeshBase out;
        if (in.Simplification(out, in.GetVNum() - box.GetVNum() + 10, collapseBoundary))
            EXPECT_TRUE(referee::Judge(out).SoundClosed()) << referee::Judge(out).Describe();
        else
            EXPECT_EQ(out.GetFNum(), in.GetFNum());
    }
}

} // namespace
