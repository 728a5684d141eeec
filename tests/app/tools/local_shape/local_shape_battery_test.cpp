// Drags of the local-shape handle over random parts (inflated, extruded,
// revolved, cut open) with a fixed seed: radii and displacements as the keys
// and the mouse reach them, along the handle and across it. Every drag leaves
// the part sound; a move that would break it is not taken.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "app/tools/local_shape/local_shape_deform.h"
#include "tests/kernel/editing/random_parts.h"
#include "tests/kernel/shape/battery_tally.h"

using gomb::cvector;
using gomb::Pnt3;
using gomb::TMeshBase;
using randomparts::Kind;

namespace {

struct Drag {
    int face;
    float factor;  // the radius factor the keys set
    double reach;  // the whole displacement, in radii
    int moves;
    bool alongHandle;
    Pnt3 across;   // the direction of a drag across the handle
};

Drag RandomDrag(const TMeshBase& m, std::mt19937& rng)
{
    std::uniform_int_distribution<int> face(0, m.GetFNum() - 1), moves(5, 40), coin(0, 1);
    std::uniform_real_distribution<double> factor(0.3, 6.0), reach(0.2, 3.0), sign(-1.0, 1.0);
    Drag d;
    d.face = face(rng);
    d.factor = float(factor(rng));
    d.reach = reach(rng) * (coin(rng) ? 1 : -1);
    d.moves = moves(rng);
    d.alongHandle = coin(rng) == 1;
    d.across = cutfix::RandomUnit(rng);
    return d;
}

// The drag's moves, each handed to the point-mode move as the tool hands them.
void RunDrag(TMeshBase& m, const Drag& d)
{
    Pnt3 c;
    for (int i = 0; i < 3; ++i)
        c += m.GetV(m.GetF(d.face).p(i)).Pos();
    LocalShapeHandle handle;
    handle.Set(c * (1.0 / 3), m.GetF(d.face).Norm(), d.face);
    cvector<float> dist;
    localshape::GatherPointRegion(m, handle, d.factor, dist);
    const double R = localshape::RegionRadius(m, d.factor);
    const Pnt3 dir = d.alongHandle ? handle.vNormal : d.across;
    for (int k = 0; k < d.moves; ++k)
        localshape::DeformAtHandle(m, handle, d.factor, dir * (d.reach * R / d.moves), dist);
    localshape::ClearMarks(m);
}

TEST(LocalShapeBattery, HandleDragsOverRandomParts)
{
    battery::Tally tally("local shape (handle drags)");
    const unsigned first = randomparts::Seed(5350);
    const int rounds = randomparts::Cases(2);
    for (int i = 0; i < rounds; ++i)
        for (const Kind kind : randomparts::kKinds) {
            const unsigned seed = first + unsigned(4 * i + int(kind));
            std::mt19937 rng(seed);
            TMeshBase part;
            if (!randomparts::Part(kind, rng, part))
                continue;
            for (int k = 0; k < 3; ++k) {
                TMeshBase m = part;
                RunDrag(m, RandomDrag(m, rng));
                tally.Judge(std::string(randomparts::Name(kind)) + " seed " + std::to_string(seed) + " drag " +
                                std::to_string(k),
                            true, m, part, kind == Kind::Cut ? battery::Shape::Open : battery::Shape::Closed);
            }
        }
}

} // namespace
