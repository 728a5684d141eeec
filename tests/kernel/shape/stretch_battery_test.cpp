// The three sweeps that stretch a piece out of a part, over random parts
// (inflated, extruded, revolved, cut and capped) with a fixed seed: a base loop laid
// on the surface around a random vertex, from two to eight edges wide, round or
// squashed, and an arch over it of any height from a thousandth of an edge up,
// upright, leaning or lying on its side. The part is as sound afterwards as it
// was (closed, or open at its cut), or the sweep is refused and the part left
// as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "tests/kernel/editing/random_parts.h"
#include "tests/kernel/shape/battery_tally.h"
#include "tests/kernel/shape/sweep_fixtures.h"

using gomb::C3DSpline;
using gomb::cvector;
using gomb::Pnt3;
using gomb::TMeshBase;
using randomparts::Kind;
using sweepfix::Sweep;

namespace {

constexpr int kLoopPoints = 12;
const char* const kArchForms[] = {", upright", ", a thousandth of an edge high", ", leaning", ", lying on its side"};

// The arch from the loop's first point to the one halfway round, `height`
// along the normal and `lean` across at its top, seen from its side (eight
// pixels a unit) for its screen stroke.
void Arch(const C3DSpline& loop, const Pnt3& normal, double height, double lean, cvector<Pnt3>& arch,
          cvector<CPoint>& screen)
{
    const Pnt3 a = loop.GetCtrlPoint(0), b = loop.GetCtrlPoint(kLoopPoints / 2);
    const Pnt3 along = (b - a).Normalize(), side = normal.Cross(along).Normalize();
    arch.clear();
    screen.clear();
    for (int i = 0; i <= 30; ++i) {
        const double s = i / 30.0, lift = std::sin(M_PI * s);
        const Pnt3 p = a + (b - a) * s + normal * (height * lift) + side * (lean * lift);
        arch.push_back(p);
        screen.push_back(CPoint(int(std::lround(640 + 8 * along.dotmultiple(p - a))),
                                int(std::lround(512 - 8 * normal.dotmultiple(p - a)))));
    }
}

void Stretch(Kind kind, unsigned seed, TMeshBase& part, std::mt19937& rng, battery::Tally tally[3])
{
    std::uniform_int_distribution<int> vertex(0, part.GetVNum() - 1), shape(0, 3);
    std::uniform_real_distribution<double> width(2, 8), squash(0.3, 1), turn(0, M_PI), unit(0, 1);
    const double L = part.GetAverageELen();
    for (const Sweep sweep : {Sweep::Plain, Sweep::Profiled, Sweep::Bulge}) {
        const int centre = vertex(rng);
        const double foot = width(rng) * L;
        C3DSpline loop;
        if (!cutfix::StrokeAround(part, centre, foot, kLoopPoints, loop, unit(rng) < 0.5 ? 1.0 : squash(rng),
                                  turn(rng)))
            continue;
        // Upright, a thousandth of an edge high, leaning, or lying on its side.
        double height = foot * (0.5 + 5 * unit(rng)), lean = 0;
        const int form = shape(rng);
        switch (form) {
        case 1: height = 0.001 * L; break;
        case 2: lean = foot * (unit(rng) - 0.5) * 4; break;
        case 3: lean = height; height = 0; break;
        }
        cvector<Pnt3> arch;
        cvector<CPoint> screen;
        Arch(loop, cutfix::VertexNormal(part, centre), height, lean, arch, screen);
        gomb::XSubToy toy;
        toy.unitLen = 1.0f;
        toy.mesh3D = gomb::TMesh(part);
        const TMeshBase before = toy.mesh3D;
        TMeshBase swept;
        inflatetest::MessageLog quiet;
        const bool built = sweepfix::RunSweep(sweep, toy, swept, loop, arch, screen);
        tally[int(sweep)].Judge(randomparts::Label(kind, seed) + kArchForms[form], built, toy.mesh3D, before, randomparts::ShapeOf(kind));
    }
}

TEST(StretchBattery, LoopsAndArchesOverRandomParts)
{
    battery::Tally tally[3] = {battery::Tally("stretch (plain sweep)"), battery::Tally("stretch (profiled sweep)"),
                               battery::Tally("stretch (bulge sweep)")};
    const auto each = [&](Kind kind, unsigned seed, TMeshBase& part, std::mt19937& rng) {
        Stretch(kind, seed, part, rng, tally);
    };
    randomparts::ForEachPart(5440, 2, each);
    // Kept seeds: a plain sweep leaning over a cut part's rim and a profiled
    // piece on an inflated part were welded in with faces that touched or folded
    // onto their neighbours.
    for (const unsigned kept : {8100027u, 8100116u})
        randomparts::ForPart(Kind(kept % 4), kept, each);
}

} // namespace
