// The flat mesh of an outline as the inflation and the extrusion refine it
// (faces across the outline split, the rim fitted back onto the outline
// without folds, the rings inside relaxed) over random star-shaped
// outlines and thin ellipses with a fixed seed: the flat mesh stays a sound
// open sheet with every face turned up, or the outline is refused.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "kernel/geometry/exact_orientation.h"
#include "kernel/shape/flat_refinement.h"
#include "kernel/shape/outline_meshes.h"
#include "tests/kernel/shape/battery_tally.h"
#include "tests/kernel/shape/inflate_fixtures.h"
#include "tests/kernel/shape/outline_part_fixtures.h"

using gomb::cvector;
using gomb::Pnt3;
using gomb::TMeshBase;
using namespace inflatetest;

namespace {

// Faces seen from +z running clockwise or with collinear corners.
int FacesNotTurnedUp(const TMeshBase& m)
{
    int n = 0;
    for (int f = 0; f < m.GetFNum(); ++f) {
        const Pnt3& a = m.GetV(m.GetF(f).p(0)).Pos();
        const Pnt3& b = m.GetV(m.GetF(f).p(1)).Pos();
        const Pnt3& c = m.GetV(m.GetF(f).p(2)).Pos();
        n += gomb::ExactOrient2d(a, b, c, 2) <= 0 ? 1 : 0;
    }
    return n;
}

void Refine(battery::Tally& tally, const std::string& name, const cvector<Pnt3>& outline, double thickness)
{
    MessageLog quiet;
    PartMembers part;
    shape::InflationParts parts = part.Parts();
    cvector<Pnt3> o = outline;
    if (!shape::PrepareOutlineSolid(parts, o, Pnt3(0, 0, 1), thickness, false))
        return;
    shape::Refine2DMesh(part.fineMesh2D, thickness);
    const TMeshBase before;
    tally.Judge(name, true, part.fineMesh2D, before, battery::Shape::Open);
    EXPECT_EQ(FacesNotTurnedUp(part.fineMesh2D), 0) << name;
}

TEST(FlatRefinementBattery, StarsAndThinEllipses)
{
    battery::Tally tally("flat refinement");
    const unsigned first = battery::Seed(5400);
    for (int i = 0, n = battery::Cases(6); i < n; ++i) {
        const unsigned seed = first + unsigned(i);
        std::mt19937 rng(seed);
        std::uniform_real_distribution<double> unit(0, 1), thickness(0.3, 2.0);
        const double a = 50 + 350 * unit(rng), aspect = std::pow(10.0, -2 + 1.5 * unit(rng));
        const cvector<Pnt3> shapes[] = {RandomStar(rng), TurnedEllipse(a, a * aspect, 2 * kPi * unit(rng))};
        for (const cvector<Pnt3>& outline : shapes)
            Refine(tally, "seed " + std::to_string(seed), outline, thickness(rng));
    }
}

} // namespace
