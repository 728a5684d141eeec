// Smoothing a whole part, smoothing and refining the region inside a closed
// stroke, and the flattening brush, over random parts (inflated, extruded,
// revolved, cut and capped) with a fixed seed: every result is as sound as the
// part was (closed, enclosing a positive volume), or the operation refuses and
// leaves the part as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "kernel/curves/c3dspline.h"
#include "kernel/editing/part_smoothing.h"
#include "tests/kernel/editing/random_parts.h"
#include "tests/kernel/editing/sliver_parts.h"
#include "tests/kernel/shape/battery_tally.h"

using gomb::C3DSpline;
using gomb::cvector;
using gomb::Pnt3;
using gomb::TMeshBase;
using randomparts::Kind;

namespace {

// A drag of the flattening brush: `moves` dabs of radius r, each on a face next
// to the last one's.
void Flatten(TMeshBase& m, std::mt19937& rng, int moves, double r)
{
    std::uniform_int_distribution<int> face(0, m.GetFNum() - 1), side(0, 2);
    int f = face(rng);
    for (int k = 0; k < moves; ++k) {
        Pnt3 c;
        for (int i = 0; i < 3; ++i)
            c += m.GetV(m.GetF(f).p(i)).Pos();
        m.MakeLocalSmooth(f, c * (1.0 / 3), r);
        const int next = m.GetF(f).GetAdjacent(side(rng));
        if (next >= 0)
            f = next;
    }
    for (int v = 0; v < m.GetVNum(); ++v)
        m.GetV(v).Marked = 0;
}

struct Tallies {
    battery::Tally whole{"smoothing (whole part)"}, band{"smoothing (inside a stroke)"}, brush{"flattening brush"},
        refine{"refinement (inside a stroke)"};
};

// The whole part smoothed, two strokes' insides smoothed and refined, and a
// drag of the flattening brush.
void SmoothFlattenRefine(const std::string& name, const TMeshBase& part, std::mt19937& rng, Tallies& t)
{
    const battery::Shape shape = battery::Shape::Closed;
    const double L = part.GetAverageELen();
    {
        TMeshBase m = part;
        gomb::editing::SmoothWholePart(m);
        t.whole.Judge(name, true, m, part, shape);
    }
    std::uniform_int_distribution<int> vertex(0, part.GetVNum() - 1);
    std::uniform_real_distribution<double> radius(0.8, 6.0);
    for (int k = 0; k < 2; ++k) {
        TMeshBase at = part;
        C3DSpline stroke;
        if (!cutfix::StrokeAround(at, vertex(rng), radius(rng) * L, 10, stroke))
            continue;
        TMeshBase m = part;
        const bool smoothed = m.SmoothenMesh(stroke);
        t.band.Judge(name, smoothed, m, part, shape);
        m = part;
        inflatetest::MessageLog quiet;
        const bool refined = m.RefineLocalMesh(stroke);
        t.refine.Judge(name, refined, m, part, shape);
    }
    TMeshBase m = part;
    std::uniform_real_distribution<double> r(0.3, 4.0);
    std::uniform_int_distribution<int> moves(10, 200);
    Flatten(m, rng, moves(rng), r(rng) * L);
    t.brush.Judge(name, true, m, part, shape);
}

TEST(SmoothingBattery, RandomPartsSmoothedFlattenedAndRefined)
{
    Tallies t;
    randomparts::ForEachPart(5340, 2, [&](Kind kind, unsigned seed, TMeshBase& part, std::mt19937& rng) {
        SmoothFlattenRefine(randomparts::Label(kind, seed), part, rng, t);
    });
}

// Parts with slivers: corners a hair (a thousandth to a billionth of an edge)
// from their neighbour, or creases a hair off flat. A pass of the flattening
// brush or of the smoothing inside a stroke moved such a corner past its
// neighbour and the faces around it through the part; the passes that would
// are not taken.
TEST(SmoothingBattery, SliversAHairFromTheirNeighbours)
{
    struct Case {
        Kind kind;
        unsigned seed;
    };
    const Case cases[] = {{Kind::Cylinder, 11}, {Kind::Cone, 28}, {Kind::Extruded, 37}, {Kind::Extruded, 53}};
    Tallies t;
    for (const Case& c : cases)
        EXPECT_TRUE(randomparts::ForPart(c.kind, c.seed, [&](Kind kind, unsigned seed, TMeshBase& part, std::mt19937& rng) {
            std::uniform_real_distribution<double> share(0.05, 0.4);
            std::uniform_int_distribution<int> power(3, 9);
            const double hair = std::pow(10.0, -power(rng));
            const TMeshBase slivered = sliverparts::Slivered(part, rng, share(rng), hair);
            ASSERT_TRUE(referee::Judge(slivered).SoundClosed()) << seed;
            SmoothFlattenRefine(randomparts::Label(kind, seed) + " slivered", slivered, rng, t);
        })) << c.seed;
}

} // namespace

// Parts on which the smoothing command's full passes turned a revolve's flat
// tip inside out (revolved seeds) or pushed a cut's cap rim through the faces
// beside it (cut seeds): the part is smoothed as far as it stays clear of
// itself, never further.
TEST(SmoothingBattery, TipsAndCutRimsStopBeforePassingThroughThemselves)
{
    struct Case {
        Kind kind;
        unsigned seed;
    };
    const Case cases[] = {{Kind::Revolved, 1290}, {Kind::Revolved, 3082}, {Kind::Cut, 1043}, {Kind::Cut, 3107}};
    battery::Tally tally("smoothing (tips and cut rims)");
    for (const Case& c : cases)
        EXPECT_TRUE(randomparts::ForPart(c.kind, c.seed, [&](Kind kind, unsigned seed, TMeshBase& part, std::mt19937&) {
            TMeshBase m = part;
            gomb::editing::SmoothWholePart(m);
            EXPECT_FALSE(unionfix::SameMesh(m, part)) << seed << ": not smoothed at all";
            tally.Judge(randomparts::Label(kind, seed), true, m, part, randomparts::ShapeOf(kind));
        })) << c.seed;
}
