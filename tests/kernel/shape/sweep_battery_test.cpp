// The three sweeps over arches of every height (flat to tall), leaning arches,
// arches with repeated points, arches drawn by hand (straying from the curve)
// and footprints of several sizes around the top of a coarse sphere, with a
// fixed seed: the part is a sound closed mesh afterwards,
// or the sweep is refused and the part left bit-identical.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "tests/kernel/shape/battery_tally.h"
#include "tests/kernel/shape/sweep_fixtures.h"

using namespace sweepfix;

namespace {

struct ArchCase {
    std::string name;
    double foot;    // footprint radius
    double height;  // apex above the chord
    double lean;    // sideways shift of the apex, across the arch plane
    bool repeated;  // every arch point given twice
    double wobble = 0; // how far a hand strays from the arch at each inner point
    unsigned hand = 0; // the seed of its straying
};

void Bend(cvector<Pnt3>& arch, cvector<CPoint>& screen, const ArchCase& c)
{
    const Pnt3 a = arch[0], b = arch[arch.size() - 1];
    const Pnt3 side = Pnt3(0, 0, 1).Cross(b - a).Normalize();
    cvector<Pnt3> bent;
    cvector<CPoint> drawn;
    std::mt19937 hand(c.hand);
    std::uniform_real_distribution<double> stray(-c.wobble, c.wobble);
    for (unsigned i = 0; i < arch.size(); ++i) {
        const double s = double(i) / (arch.size() - 1), lift = std::sin(M_PI * s);
        Pnt3 p = a + (b - a) * s + Pnt3(0, 0, c.height * lift) + side * (c.lean * lift);
        if (i > 0 && i + 1 < arch.size())
            p += (b - a).Normalize() * stray(hand) + Pnt3(0, 0, stray(hand)); // in the arch's plane, as drawn
        for (int k = 0; k < (c.repeated ? 2 : 1); ++k) {
            bent.push_back(p);
            drawn.push_back(ToScreen(p));
        }
    }
    arch = bent;
    screen = drawn;
}

void Run(battery::Tally& tally, Sweep kind, const ArchCase& c, bool clockwise, int start)
{
    const XSubToy original = PaintedSphere(3);
    XSubToy part = original;
    C3DSpline foot = Footprint(part.mesh3D, clockwise, start, c.foot);
    cvector<Pnt3> arch;
    cvector<CPoint> screen;
    ArchOver(foot, arch, screen);
    Bend(arch, screen, c);
    TMeshBase swept;
    const bool built = RunSweep(kind, part, swept, foot, arch, screen);
    tally.Judge(c.name, built, part.mesh3D, original.mesh3D);
}

const ArchCase kTable[] = {
    {"flat arch", 10, 0, 0, false},
    {"arch a thousandth high", 10, 0.001, 0, false},
    {"arch a tenth of an edge high", 10, 0.3, 0, false},
    {"low arch", 10, 3, 0, false},
    {"arch as high as the footprint is wide", 10, 20, 0, false},
    {"tall arch", 10, 60, 0, false},
    {"leaning arch", 10, 30, 20, false},
    {"arch lying on its side", 10, 0, 30, false},
    {"repeated arch points", 10, 30, 0, true},
    {"small footprint", 4, 20, 0, false},
    {"wide footprint", 25, 30, 0, false},
};

void Battery(Sweep kind, const char* title)
{
    battery::Tally tally(title);
    for (const ArchCase& c : kTable)
        Run(tally, kind, c, false, 0);
    std::mt19937 rng(battery::Seed(5301) + unsigned(kind));
    std::uniform_real_distribution<double> foot(5, 20), height(2, 50), lean(-10, 10), wobble(0, 3);
    for (int k = 0, n = battery::Cases(4); k < n; ++k) {
        // Every other arch as a hand draws it, straying from the curve.
        const double stray = k % 2 == 1 ? wobble(rng) : 0;
        const ArchCase c{"random " + std::to_string(k), foot(rng), height(rng), lean(rng), false, stray, unsigned(k)};
        Run(tally, kind, c, k % 2 == 1, k < 2 ? 0 : 6);
    }
}

TEST(SweepBattery, PlainSweep) { Battery(Sweep::Plain, "sweep (Extrusion)"); }
TEST(SweepBattery, ProfiledSweep) { Battery(Sweep::Profiled, "profiled sweep (Extrusion_2)"); }
TEST(SweepBattery, BulgeSweep) { Battery(Sweep::Bulge, "bulge sweep (Extrusion_1)"); }

} // namespace
