// Random parts laid against each other before the merge, as a user lays one
// part on another without pushing it in: the second part moved along a
// direction until its nearest point meets the first's farthest, so that they
// touch at a vertex (a random direction), across flat caps or along rims (the
// direction of the outlines' depth), or sink into each other by a millionth of
// their size. The union must be sound within 0.1 % of the two volumes
// together, or refused with both parts as they were.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "kernel/editing/mesh_union.h"
#include "kernel/mesh/tmesh.h"
#include "tests/kernel/editing/random_parts.h"
#include "tests/kernel/editing/union_fixtures.h"
#include "tests/kernel/shape/battery_tally.h"
#include "tests/referee/mesh_referee_kernel.h"

using gomb::C3DLine;
using gomb::cvector;
using gomb::Pnt3;
using gomb::TMeshBase;
using randomparts::Kind;

namespace {

// The vertex of m farthest along d (nearest for a negative d).
Pnt3 Farthest(const TMeshBase& m, const Pnt3& d)
{
    int best = 0;
    for (int v = 1; v < m.GetVNum(); ++v)
        if (m.GetV(v).Pos().dotmultiple(d) > m.GetV(best).Pos().dotmultiple(d))
            best = v;
    return m.GetV(best).Pos();
}

enum class Laying { AtAPoint, AlongTheDepth, SunkAHair };
const char* const kLayings[] = {"touching at a point", "touching along the depth", "sunk a hair"};

struct Touching {
    battery::Tally tally[3] = {battery::Tally("union touching at a point"),
                               battery::Tally("union touching along the depth"),
                               battery::Tally("union sunk a hair")};

    // The part of the seed united with a second part of a kind drawn from the
    // suite's, laid as `laying` says.
    void Case(Laying laying, Kind kind, unsigned seed, const TMeshBase& a, std::mt19937& rng)
    {
        std::uniform_int_distribution<int> other(0, 3), sign(0, 1);
        TMeshBase b;
        if (!randomparts::Part(randomparts::kKinds[other(rng)], rng, b))
            return;
        Pnt3 d = laying == Laying::AlongTheDepth ? Pnt3(0, 0, 1) : cutfix::RandomUnit(rng);
        if (sign(rng) == 1)
            d = d * -1.0;
        Pnt3 by = Farthest(a, d) - Farthest(b, d * -1.0);
        if (laying == Laying::SunkAHair)
            by -= d * (1e-6 * randomparts::Size(a));
        randomparts::Move(b, by);
        b = trimfix::Ready(b);
        const double exact = referee::Judge(a).volume + referee::Judge(b).volume;
        const std::string name = randomparts::Label(kind, seed) + " " + kLayings[int(laying)];
        TMeshBase a1 = a, b1 = b, out;
        const TMeshBase nothing;
        cvector<C3DLine> la, lb;
        unionfix::MessageLog quiet;
        const bool united = MeshBoolOperator(out, a1, b1, 0, la, lb);
        EXPECT_TRUE(unionfix::SameMesh(a1, a) && unionfix::SameMesh(b1, b)) << name << ": inputs changed";
        battery::Tally& t = tally[int(laying)];
        t.Judge(name, united, out, nothing);
        if (united) {
            const double volume = referee::Judge(out).volume;
            EXPECT_LE(std::fabs(volume - exact), 1e-3 * exact) << name << ": volume " << volume << " against "
                                                               << exact;
        }
    }
};

} // namespace

TEST(UnionTouchBattery, RandomPartsLaidAgainstEachOther)
{
    Touching t;
    randomparts::ForEachPart(5490, 1, [&](Kind kind, unsigned seed, TMeshBase& part, std::mt19937& rng) {
        for (const Laying laying : {Laying::AtAPoint, Laying::AlongTheDepth, Laying::SunkAHair})
            t.Case(laying, kind, seed, part, rng);
    });
}
