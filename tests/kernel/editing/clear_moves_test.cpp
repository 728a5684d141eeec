// The check kept across a drag's frames answers as the whole pass does, over
// random parts (fixed seed) whose random regions are turned, pushed and snapped
// onto other vertices move after move, with one kept check for the drag; and
// a move that would turn a closed part inside out is taken back.
#include "kernel/editing/clear_moves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "kernel/geometry/axis_rotation.h"
#include "tests/kernel/editing/random_parts.h"

using gomb::Pnt3;
using gomb::TMeshBase;
using gomb::editing::MovedFacesCheck;
using gomb::editing::MovedFacesClear;

namespace {

struct Answers {
    int taken = 0, refused = 0;
};

// The vertices within `reach` of the centre.
std::vector<char> RegionAround(const TMeshBase& m, const Pnt3& centre, double reach)
{
    std::vector<char> flags(size_t(m.GetVNum()), 0);
    for (int v = 0; v < m.GetVNum(); ++v)
        flags[size_t(v)] = (m.GetV(v).Pos() - centre).Magnitude() <= reach;
    return flags;
}

// Two regions dragged in turn, twelve moves each from the rest positions: a
// turn about a random line through the region, a push along a random
// direction, and now and then one moved vertex snapped exactly onto another
// vertex (faces that touch).
void DragsOn(const std::string& name, TMeshBase part, std::mt19937& rng, Answers& answers)
{
    const double size = randomparts::Size(part);
    std::uniform_int_distribution<int> vertex(0, part.GetVNum() - 1), snap(0, 3);
    std::uniform_real_distribution<double> reach(0.05, 0.4), angle(-0.6, 0.6), push(-0.05, 0.05);
    MovedFacesCheck kept;
    for (int region = 0; region < 2; ++region) {
        const Pnt3 centre = part.GetV(vertex(rng)).Pos();
        const std::vector<char> moved = RegionAround(part, centre, reach(rng) * size);
        std::vector<int> movedVerts, stillVerts;
        for (int v = 0; v < part.GetVNum(); ++v)
            (moved[size_t(v)] ? movedVerts : stillVerts).push_back(v);
        if (movedVerts.empty() || stillVerts.empty())
            continue;
        TMeshBase m = part;
        for (int step = 0; step < 12; ++step) {
            const Pnt3 axis = cutfix::RandomUnit(rng), shift = cutfix::RandomUnit(rng) * (push(rng) * size);
            const double turn = angle(rng) * step / 11;
            for (int v : movedVerts)
                m.GetV(v).Pos() = centre + RotatePointAroundAxis(part.GetV(v).Pos() - centre, axis, turn) + shift;
            if (snap(rng) == 0)
                m.GetV(movedVerts[size_t(vertex(rng)) % movedVerts.size()]).Pos() =
                    m.GetV(stillVerts[size_t(vertex(rng)) % stillVerts.size()]).Pos();
            // Halfway, a vertex of the rest jumps onto a moved one: the kept
            // check must see that the faces it binned moved.
            if (step == 6)
                m.GetV(stillVerts[size_t(vertex(rng)) % stillVerts.size()]).Pos() =
                    m.GetV(movedVerts[size_t(vertex(rng)) % movedVerts.size()]).Pos();
            const bool whole = MovedFacesClear(m, moved);
            ASSERT_EQ(kept.Clear(m, moved), whole) << name << " region " << region << " move " << step;
            ++(whole ? answers.taken : answers.refused);
        }
    }
}

} // namespace

TEST(MovedFacesCheck, AnswersAsTheWholePassOverRandomDrags)
{
    Answers answers;
    randomparts::ForEachPart(7040, 2, [&](randomparts::Kind kind, unsigned seed, TMeshBase& part, std::mt19937& rng) {
        DragsOn(randomparts::Label(kind, seed), part, rng, answers);
    });
    // Both answers come up, so that the comparison says something.
    EXPECT_GT(answers.taken, 0);
    EXPECT_GT(answers.refused, 0);
}

TEST(MovedFacesCheck, MeshesItCannotBinAreJudgedByTheWholePass)
{
    std::mt19937 rng(11);
    TMeshBase part;
    ASSERT_TRUE(randomparts::Part(randomparts::Kind::Inflated, rng, part));
    const std::vector<char> moved = RegionAround(part, part.GetV(0).Pos(), 0.2 * randomparts::Size(part));
    int still = 0;
    while (moved[size_t(still)])
        ++still;
    struct Case {
        const char* name;
        TMeshBase mesh;
    };
    TMeshBase nan = part, far = part, corner = part;
    nan.GetV(still).Pos().x = std::numeric_limits<double>::quiet_NaN();
    far.GetV(still).Pos().x = 1e300;
    corner.GetF(3).SetIndex(corner.GetF(3).GetIndex(0), corner.GetF(3).GetIndex(1), corner.GetVNum() + 5);
    const Case cases[] = {{"a position that is not a number", nan}, {"a position far beyond the rest", far},
        {"a corner out of the mesh", corner}};
    MovedFacesCheck kept;
    for (const Case& c : cases) {
        EXPECT_EQ(kept.Clear(c.mesh, moved), MovedFacesClear(c.mesh, moved)) << c.name;
        EXPECT_EQ(kept.Clear(part, moved), MovedFacesClear(part, moved)) << c.name << ", then the part again";
    }
}

// An inflated part trimmed open along a plane across it.
bool OpenPart(std::mt19937& rng, TMeshBase& out)
{
    TMeshBase part;
    if (!randomparts::Part(randomparts::Kind::Inflated, rng, part))
        return false;
    for (int attempt = 0; attempt < 4; ++attempt) {
        const cutfix::Plane pl = cutfix::RandomPlane(part, rng);
        cutfix::PlaneCurve curve;
        if (!cutfix::AlongPlane(part, pl.point, pl.normal, 12, false, curve))
            continue;
        TMeshBase m = part;
        gomb::cvector<Pnt3> polyline;
        inflatetest::MessageLog quiet;
        if (m.TrimMesh(curve.spline, polyline) && referee::Judge(m).SoundOpen()) {
            out = trimfix::Ready(m);
            return true;
        }
    }
    return false;
}

// A move whose shift falls off across the part faster than it reaches maps the
// part onto its mirror image: nothing crosses, but a closed part would be
// inside out and is given back as it was. An open part has no inside to lose.
TEST(MoveKeepingClear, AClosedPartIsNotTurnedIntoItsMirrorImage)
{
    struct Case {
        randomparts::Kind kind;
        bool open;
        double shift; // the move along x: mirrored about the middle, or pushed along
        bool taken;
    };
    const Case cases[] = {{randomparts::Kind::Revolved, false, -2, false},
        {randomparts::Kind::Extruded, false, -2, false}, {randomparts::Kind::Revolved, false, 0.5, true},
        {randomparts::Kind::Inflated, true, -2, true}};
    for (const Case& c : cases) {
        std::mt19937 rng(31);
        TMeshBase part;
        ASSERT_TRUE(c.open ? OpenPart(rng, part) : randomparts::Part(c.kind, rng, part)) << randomparts::Name(c.kind);
        double lo = part.GetV(0).Pos().x;
        for (int v = 1; v < part.GetVNum(); ++v)
            lo = std::min(lo, part.GetV(v).Pos().x);
        const std::vector<char> every(size_t(part.GetVNum()), 1);
        TMeshBase m = part;
        const bool taken = gomb::editing::MoveKeepingClear(m, every, [&] {
            for (int v = 0; v < m.GetVNum(); ++v)
                m.GetV(v).Pos().x += c.shift * (m.GetV(v).Pos().x - lo);
        });
        const std::string name =
            std::string(randomparts::Name(c.kind)) + (c.open ? " open" : "") + " shift " + std::to_string(c.shift);
        EXPECT_EQ(taken, c.taken) << name;
        EXPECT_EQ(unionfix::SameMesh(m, part), !c.taken) << name;
        const referee::Verdict v = referee::Judge(m);
        EXPECT_TRUE(c.open ? v.SoundOpen() && v.boundaryEdges > 0 : v.SoundClosed()) << name << ": " << v.Describe();
    }
}
