// The builders of a part from a closed outline (inflation, on the free-hand path
// and on the sketch path that keeps the outline, and extrusion) over a table of
// degenerate outlines and over random star-shaped ones with a fixed seed: the
// part's mesh is sound and closed, or the build is refused with its message and
// the mesh left as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "kernel/shape/outline_meshes.h"
#include "kernel/shape/xsubtoy.h"
#include "tests/kernel/shape/battery_tally.h"
#include "tests/kernel/shape/inflate_fixtures.h"
#include "tests/kernel/shape/outline_part_fixtures.h"

using gomb::cvector;
using gomb::Pnt3;
using namespace inflatetest;

namespace {

enum class Build { Inflate, Extrude };

struct OutlineCase {
    std::string name;
    cvector<Pnt3> outline; // model units, pixel length 1
    double thickness;
    const char* message;   // the refusal's message, when the case must be refused with one
};

// Builds the part on the xy plane and judges its mesh, and any refusal's message;
// a case that `mustBuild` may not be refused.
bool Run(battery::Tally& tally, Build build, bool keep, const OutlineCase& c, float unitLen = 1.0f,
         bool mustBuild = false, Pnt3 normal = Pnt3(0, 0, 1), Pnt3 translation = Pnt3())
{
    MessageLog log;
    gomb::XSubToy part;
    part.unitLen = unitLen;
    part.mesh3D = Marker();
    const gomb::TMesh before = part.mesh3D;
    cvector<Pnt3> outline = c.outline;
    const bool built = build == Build::Inflate
        ? part.Create3dSubToyBy2DInput(outline, normal, translation, c.thickness, keep)
        : part.CreateExtrudeBy2DInput(outline, normal, translation, c.thickness, keep);
    if (mustBuild)
        tally.JudgeBuilt(c.name, built, part.mesh3D, before);
    else
        tally.Judge(c.name, built, part.mesh3D, before);
    if (c.message) {
        EXPECT_FALSE(built) << c.name;
        EXPECT_EQ(log.texts.size(), 1u) << c.name;
        if (!log.texts.empty()) {
            EXPECT_EQ(log.texts[0], c.message) << c.name;
        }
    }
    EXPECT_LE(log.texts.size(), built ? 0u : 1u) << c.name;
    return built;
}

cvector<Pnt3> Each(const cvector<Pnt3>& v, int times)
{
    cvector<Pnt3> out;
    for (unsigned i = 0; i < v.size(); ++i)
        for (int k = 0; k < times; ++k)
            out.push_back(v[i]);
    return out;
}

// A sliver 400 long and width wide with pointed ends.
cvector<Pnt3> Lens(double width)
{
    cvector<Pnt3> v;
    for (int i = 0; i <= 100; ++i)
        v.push_back(Pnt3(-200 + 4.0 * i, -width / 2 * std::sin(kPi * i / 100.0), 0));
    for (int i = 99; i > 0; --i)
        v.push_back(Pnt3(-200 + 4.0 * i, width / 2 * std::sin(kPi * i / 100.0), 0));
    return v;
}

std::vector<OutlineCase> Table()
{
    cvector<Pnt3> line, eight, tiny;
    for (int i = 0; i < 60; ++i)
        line.push_back(Pnt3(3.0 * i, 0, 0));
    for (int i = 0; i < 120; ++i) {
        const double t = 2 * kPi * i / 120;
        eight.push_back(Pnt3(80 * std::sin(t), 40 * std::sin(2 * t), 0));
    }
    tiny = Circle(0.5, 20);
    return {
        {"circle", Circle(60), 1.0, nullptr},
        {"sliver 400 by 8", Lens(8), 1.0, nullptr},
        {"sliver 400 by 3", Lens(3), 1.0, nullptr},
        {"sketched sliver", SketchOutline(TurnedEllipse(200, 2, 0.4), 1.0), 1.0, nullptr},
        {"every point twice", Each(Circle(60, 80), 2), 1.0, nullptr},
        {"zero thickness", Circle(60), 0.0, shape::kMsgFailed},
        {"collinear", line, 1.0, nullptr},
        {"tiny", tiny, 1.0, shape::kMsgTooSmall},
        {"figure of eight", eight, 1.0, shape::kMsgBadOutline},
        {"one point", Each(Circle(0, 1), 30), 1.0, nullptr},
    };
}

void Battery(Build build, bool keep, const char* title, unsigned seed)
{
    battery::Tally tally(title);
    for (const OutlineCase& c : Table())
        Run(tally, build, keep, c);
    std::mt19937 rng(battery::Seed(seed));
    std::uniform_real_distribution<double> thickness(0.3, 2.0);
    for (int k = 0, n = battery::Cases(8); k < n; ++k) {
        const cvector<Pnt3> star = RandomStar(rng);
        Run(tally, build, keep, {"random " + std::to_string(k), star, thickness(rng), nullptr});
    }
}

// Two lobes of radius 60 around (±90, 0) joined by a straight neck `neck` wide,
// each lobe an arc of `arc` points: the neck's sides are far closer to each other
// than the fine rim's points are to one another.
cvector<Pnt3> Dumbbell(double neck, int arc)
{
    const double a = std::asin(neck / 120.0);
    cvector<Pnt3> v;
    for (int i = 0; i <= arc; ++i) {
        const double t = -(kPi - a) + 2 * (kPi - a) * i / arc;
        v.push_back(Pnt3(90 + 60 * std::cos(t), 60 * std::sin(t), 0));
    }
    for (int i = 0; i <= arc; ++i) {
        const double t = a + 2 * (kPi - a) * i / arc;
        v.push_back(Pnt3(-90 + 60 * std::cos(t), 60 * std::sin(t), 0));
    }
    return v;
}

// Through a narrow neck the fit of the flat rim onto the outline can reach the
// far side (the prism's caps are that flat mesh as it is), and the inflation
// lifts the neck barely off the sketch plane, where its two halves can meet.
// The sketched outline keeps its neck; the free-hand path smooths the outline,
// and where the smoothed sides of a neck narrower than its steps would meet it
// smooths less. Every case is built.
void NarrowNecks(Build build, const char* title)
{
    battery::Tally tally(title);
    for (const bool keep : {false, true})
        for (const double neck : {0.1, 0.5, 2.0, 8.0})
            for (const int arc : {24, 55, 90})
                for (const double thickness : {0.3, 2.0}) {
                    const std::string name = std::string(keep ? "sketch" : "free-hand") + " neck "
                        + std::to_string(neck) + " arc " + std::to_string(arc) + " thickness "
                        + std::to_string(thickness);
                    ::Run(tally, build, keep, {name, Dumbbell(neck, arc), thickness, nullptr}, 1.0f, true);
                }
}

TEST(OutlineBattery, ExtrusionThroughNarrowNecks) { NarrowNecks(Build::Extrude, "extrusion (narrow necks)"); }
TEST(OutlineBattery, InflationThroughNarrowNecks) { NarrowNecks(Build::Inflate, "inflation (narrow necks)"); }

// Drawn zoomed in, an outline a few model units across has its rim points far
// closer than the weld of the two halves reaches: each must still meet its own
// twin only.
TEST(OutlineBattery, InflationDrawnSmallWhileZoomedIn)
{
    battery::Tally tally("inflation (drawn small)");
    std::mt19937 rng(battery::Seed(5314));
    for (const bool keep : {false, true})
        for (const float pixel : {0.01f, 0.015f, 0.02f}) {
            const std::string name = std::string(keep ? "sketch" : "free-hand") + " pixel " + std::to_string(pixel);
            ::Run(tally, Build::Inflate, keep, {name + " circle", Circle(1.3, 200), 1.0, nullptr}, pixel);
            for (int k = 0, n = battery::Cases(6); k < n; ++k) {
                // The star as drawn at pixel length 1, seen zoomed in.
                cvector<Pnt3> star = RandomStar(rng);
                for (unsigned i = 0; i < star.size(); ++i)
                    star[i] = star[i] * double(pixel);
                ::Run(tally, Build::Inflate, keep, {name + " star " + std::to_string(k), star, 1.0, nullptr}, pixel);
            }
        }
}

// A star with a deep concave notch, sketched (the eleventh star of seed
// 19100000): the smoothing folded the surface over beside the notch, half way
// up each half, a face turned against its neighbours and through them, and the
// part was not checked since it was neither thin nor flat anywhere.
TEST(OutlineBattery, InflationOfAStarFoldedBesideANotch)
{
    battery::Tally tally("inflation (folded beside a notch)");
    std::mt19937 rng(19100000);
    std::uniform_real_distribution<double> thickness(0.3, 2.0);
    for (int k = 0; k <= 10; ++k) {
        const cvector<Pnt3> star = RandomStar(rng);
        const double t = thickness(rng);
        if (k == 10)
            ::Run(tally, Build::Inflate, true, {"star 10", star, t, nullptr}, 1.0f, true);
    }
}

TEST(OutlineBattery, InflationFreeHand) { Battery(Build::Inflate, false, "inflation (free-hand)", 5310); }
TEST(OutlineBattery, InflationSketch) { Battery(Build::Inflate, true, "inflation (sketch)", 5311); }
TEST(OutlineBattery, ExtrusionFreeHand) { Battery(Build::Extrude, false, "extrusion (free-hand)", 5312); }
TEST(OutlineBattery, ExtrusionSketch) { Battery(Build::Extrude, true, "extrusion (sketch)", 5313); }

} // namespace

namespace {

// Hard outlines drawn as users draw them, a seed each: thin ellipses (aspect
// 1e-3 to 0.3, free-hand and sketched), stars drawn 100 000 units across at
// pixel length 1, and closed random walks.
void HardOutline(unsigned seed, battery::Tally& tally)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> kind(0, 3);
    std::uniform_real_distribution<double> unit(0, 1), thickness(0.3, 2.0);
    const int k = kind(rng);
    const bool keep = unit(rng) < 0.5;
    cvector<Pnt3> outline;
    std::string name;
    if (k <= 1) {
        const double a = 50 + 350 * unit(rng), aspect = std::pow(10.0, -3 + 2.48 * unit(rng));
        outline = TurnedEllipse(a, a * aspect, 2 * kPi * unit(rng));
        if (k == 1)
            outline = SketchOutline(outline, 1.0);
        name = "ellipse " + std::to_string(a) + " aspect " + std::to_string(aspect);
    } else if (k == 2) {
        outline = RandomStar(rng);
        double r = 0;
        for (unsigned i = 0; i < outline.size(); ++i)
            r = std::max(r, outline[i].Magnitude());
        for (unsigned i = 0; i < outline.size(); ++i)
            outline[i] = outline[i] * (50000.0 / r);
        name = "huge star";
    } else {
        // A walk of 60 to 200 steps of 2 to 8 pixels turning by up to 40
        // degrees a step, closed by the build.
        std::uniform_int_distribution<int> steps(60, 200);
        double a = 0;
        Pnt3 p(400, 300, 0);
        for (int n = steps(rng); n > 0; --n) {
            outline.push_back(p);
            a += (unit(rng) - 0.5) * 1.4;
            const double len = 2 + 6 * unit(rng);
            p = p + Pnt3(std::cos(a) * len, std::sin(a) * len, 0);
        }
        name = "random walk";
    }
    ::Run(tally, Build::Inflate, keep,
          {std::string(keep ? "sketch " : "free-hand ") + name + " seed " + std::to_string(seed), outline, thickness(rng),
           nullptr});
}

TEST(OutlineBattery, InflationOfHardOutlines)
{
    battery::Tally tally("inflation (hard outlines)");
    const unsigned first = battery::Seed(5390);
    for (int i = 0, n = battery::Cases(8); i < n; ++i)
        HardOutline(first + unsigned(i), tally);
}

// Random walks that come back close to where they started. Sketched (21197):
// the narrow place there is lifted barely off the sketch plane (far less than
// an edge) without leaving any vertex flat, and its halves crossed there.
// Free-hand (9200023): the flat mesh's coarser rim cut across the narrow wedge
// and pinched the mesh, so the part's halves shared edges.
TEST(OutlineBattery, InflationOfAWalkNarrowWhereItCloses)
{
    battery::Tally tally("inflation (narrow where it closes)");
    for (const unsigned seed : {21197u, 9200023u})
        HardOutline(seed, tally);
}

} // namespace

namespace {

// The closed polygon through the corners with a point every step, as a stroke
// gives it.
cvector<Pnt3> Densified(const cvector<Pnt3>& corners, double step)
{
    cvector<Pnt3> v;
    const unsigned n = corners.size();
    for (unsigned i = 0; i < n; ++i) {
        const Pnt3 a = corners[i], b = corners[(i + 1) % n];
        const int pieces = std::max(1, int((b - a).Magnitude() / step));
        for (int k = 0; k < pieces; ++k)
            v.push_back(a + (b - a) * (double(k) / pieces));
    }
    return v;
}

// Outlines users draw by mistake or at the view's extremes, a seed each, built
// by inflation or extrusion, free-hand or sketched: strokes crossing themselves,
// spirals closed by the build, outlines of a fraction of a pixel and of a
// million units, outlines far from the origin, slivers enclosing almost
// nothing, strokes with many points crowded together, and outlines on tilted
// planes. An outline far off that is refused where the same one at the origin
// builds is named (QUILLON_BATTERY_SHOW) but not a fault.
void WildOutline(unsigned seed, battery::Tally& tally)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> kind(0, 7);
    std::uniform_real_distribution<double> unit(0, 1), thickness(0.3, 2.0);
    const int k = kind(rng);
    const bool keep = unit(rng) < 0.5;
    const Build build = unit(rng) < 0.5 ? Build::Inflate : Build::Extrude;
    const std::string how = std::string(build == Build::Inflate ? "inflated " : "extruded ")
        + (keep ? "sketch " : "free-hand ");
    cvector<Pnt3> outline;
    std::string name;
    float pixel = 1.0f;
    Pnt3 normal(0, 0, 1), translation;
    if (k == 0) {
        cvector<Pnt3> corners;
        for (int n = 4 + int(unit(rng) * 30); n > 0; --n)
            corners.push_back(Pnt3(200 * unit(rng), 200 * unit(rng), 0));
        outline = Densified(corners, 3);
        name = "crossing polygon";
    } else if (k == 1) {
        const double turns = 1.2 + 4 * unit(rng), a = 5 + 20 * unit(rng), b = 3 + 12 * unit(rng);
        for (double t = 0; t < 2 * kPi * turns;) {
            const double r = a + b * t;
            outline.push_back(Pnt3(r * std::cos(t), r * std::sin(t), 0));
            t += 3 / r;
        }
        name = "spiral of " + std::to_string(turns) + " turns";
    } else if (k <= 4 || k == 7) {
        outline = RandomStar(rng);
        double r = 0;
        for (unsigned i = 0; i < outline.size(); ++i)
            r = std::max(r, outline[i].Magnitude());
        if (k == 2) {
            const double size = std::pow(10.0, -1.5 + 2.2 * unit(rng));
            for (unsigned i = 0; i < outline.size(); ++i)
                outline[i] = outline[i] * (size / r);
            name = "tiny star " + std::to_string(size);
        } else if (k == 3) {
            const double size = std::pow(10.0, 5 + 2 * unit(rng));
            for (unsigned i = 0; i < outline.size(); ++i)
                outline[i] = outline[i] * (size / r);
            if (unit(rng) < 0.5)
                pixel = float(size / 100);
            name = "huge star " + std::to_string(size) + " pixel " + std::to_string(pixel);
        } else if (k == 4) {
            const double far = std::pow(10.0, 3 + 3 * unit(rng)), a = 2 * kPi * unit(rng);
            const Pnt3 off(far * std::cos(a), far * std::sin(a), 0);
            const cvector<Pnt3> atOrigin = outline;
            for (unsigned i = 0; i < outline.size(); ++i)
                outline[i] = outline[i] + off;
            name = "star " + std::to_string(far) + " off";
            const OutlineCase c{how + name + " seed " + std::to_string(seed), outline, thickness(rng), nullptr};
            if (::Run(tally, build, keep, c) || !std::getenv("QUILLON_BATTERY_SHOW"))
                return;
            battery::Tally origin("the same at the origin");
            if (::Run(origin, build, keep, {c.name, atOrigin, c.thickness, nullptr}))
                std::printf("[ far off  ] refused only far off: %s\n", c.name.c_str());
            return;
        } else {
            Pnt3 n(unit(rng) - 0.5, unit(rng) - 0.5, unit(rng) - 0.5);
            normal = n.Magnitude() > 1e-3 ? n.Normalize() : Pnt3(0, 1, 0);
            outline = OnPlane(outline, normal, 500 * (unit(rng) - 0.5));
            translation = normal * (100 * (unit(rng) - 0.5));
            name = "tilted star";
        }
    } else if (k == 5) {
        const double length = 50 + 300 * unit(rng), width = std::pow(10.0, -6 + 4 * unit(rng));
        const int n = 20 + int(unit(rng) * 100);
        for (int i = 0; i <= n; ++i)
            outline.push_back(Pnt3(length * i / n, width * (unit(rng) - 0.5), 0));
        for (int i = n - 1; i > 0; --i)
            outline.push_back(Pnt3(length * i / n, width * (unit(rng) + 0.5), 0));
        name = "sliver " + std::to_string(length) + " by " + std::to_string(width);
    } else {
        const cvector<Pnt3> star = RandomStar(rng);
        const double spread = std::pow(10.0, -9 + 7 * unit(rng));
        for (unsigned i = 0; i < star.size(); ++i) {
            const int copies = unit(rng) < 0.3 ? 2 + int(unit(rng) * 12) : 1;
            for (int c = 0; c < copies; ++c)
                outline.push_back(star[i] + Pnt3(unit(rng) - 0.5, unit(rng) - 0.5, 0) * spread);
        }
        name = "crowded star spread " + std::to_string(spread);
    }
    name = how + name + " seed " + std::to_string(seed);
    ::Run(tally, build, keep, {name, outline, thickness(rng), nullptr}, pixel, false, normal, translation);
}

TEST(OutlineBattery, WildOutlines)
{
    battery::Tally tally("inflation, extrusion (wild)");
    const unsigned first = battery::Seed(5400);
    for (int i = 0, n = battery::Cases(16); i < n; ++i)
        WildOutline(first + unsigned(i), tally);
}

} // namespace
