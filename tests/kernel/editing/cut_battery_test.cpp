// Cut, split and trim over random parts and random closed curves, every result
// judged by the referee: each edit either gives a sound mesh (closed for a cut,
// one open rim for a split or trim, nothing crossing, and the volume the cutting
// plane leaves) or refuses with its message and leaves the part bit for bit as
// it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "kernel/editing/cut_cap.h"
#include "kernel/editing/trim_cut.h"
#include "tests/kernel/editing/cut_fixtures.h"
#include "tests/kernel/editing/random_parts.h"
#include "tests/kernel/shape/battery_tally.h"
#include "tests/kernel/message_log.h"

using gomb::C3DSpline;
using gomb::cvector;
using gomb::Pnt3;
using gomb::TMeshBase;
using kerneltest::MessageLog;

namespace {

const char* const kCutFailed = "切割失败！";
const char* const kRimFailed = "边界错误！";

struct Tally {
    int cases = 0, sound = 0, refused = 0, faults = 0;
};

class Battery {
public:
    // Whether each result is judged again after moves a user makes (every
    // coordinate rounded again): faces within rounding of crossing cross there.
    // Two fixed moves, far and farther, and one placement drawn at random.
    bool judgeMoved = false;
    std::mt19937 placing{::battery::Seed(8081)};

    // One edit's outcome: a sound result, a clean refusal, or a fault (described).
    void Record(const std::string& op, const std::string& fault, bool refused)
    {
        Tally& t = m_tally[op];
        ++t.cases;
        if (!fault.empty()) {
            ++t.faults;
            ADD_FAILURE() << op << ": " << fault;
        } else if (refused) {
            ++t.refused;
        } else {
            ++t.sound;
        }
    }
    ~Battery()
    {
        std::printf("%-22s %6s %6s %8s %7s\n", "operation", "cases", "sound", "refused", "faults");
        for (const auto& [op, t] : m_tally)
            std::printf("%-22s %6d %6d %8d %7d\n", op.c_str(), t.cases, t.sound, t.refused, t.faults);
    }

private:
    std::map<std::string, Tally> m_tally;
};

// What is wrong with a refusal: a message other than the operation's own, or a
// part that changed.
std::string RefusalFault(const TMeshBase& before, const TMeshBase& after, const std::vector<std::string>& texts,
                         bool messageDue)
{
    if (!trimfix::Identical(before, after))
        return "refused but changed the part";
    if (!messageDue)
        return texts.empty() ? "" : "refused with a message: " + texts[0];
    if (texts.size() != 1 || (texts[0] != kCutFailed && texts[0] != kRimFailed))
        return "refused without its one message";
    return "";
}

std::string Relative(double v, double expected)
{
    std::ostringstream s;
    s << "volume " << v << " against " << expected << " (" << 100.0 * (v - expected) / expected << " %)";
    return s.str();
}

// A cut: closed and sound, with the volume the plane leaves when there is one.
std::string CutFault(const TMeshBase& m, const double* expected)
{
    const referee::Verdict v = referee::Judge(m);
    if (!v.SoundClosed())
        return v.Describe();
    if (expected && std::fabs(v.volume - *expected) > 0.01 * *expected)
        return Relative(v.volume, *expected);
    return "";
}

// A split or trim: sound with one open rim; along a plane, the volume that rim
// closes off is the volume the plane leaves.
std::string OpenFault(const TMeshBase& m, const double* expected)
{
    const referee::Verdict v = referee::Judge(m);
    if (!v.SoundOpen())
        return v.Describe();
    TMeshBase c = m;
    c.SetBoundaryFlag(0, 0, 0);
    cvector<cvector<int>> loops, edges;
    c.FindBLoop(loops, edges);
    if (loops.size() != 1)
        return std::to_string(loops.size()) + " rims";
    if (expected) {
        const double vol = cutfix::VolumeWithFannedRims(m);
        if (std::fabs(vol - *expected) > 0.01 * *expected)
            return Relative(vol, *expected);
    }
    return "";
}

std::string Judged(Battery& b, const std::string& fault, const TMeshBase& m, bool closed)
{
    if (!fault.empty() || !b.judgeMoved)
        return fault;
    std::vector<referee::Placement> placements = {{1, Pnt3(1e3, -2e3, 3e3)}, {1, Pnt3(3e4, -5e4, 7e4)}};
    placements.push_back(referee::RandomPlacement(b.placing));
    return referee::PlacedFault(m, placements, closed);
}

bool Cut(Battery& b, const std::string& op, const TMeshBase& part, C3DSpline spline, const Pnt3& view,
         const double* expected)
{
    TMeshBase m = part;
    MessageLog log;
    const bool ok = m.CutMesh(spline, view);
    b.Record(op, ok ? Judged(b, CutFault(m, expected), m, true) : RefusalFault(part, m, log.texts, true), !ok);
    return ok;
}

bool Trim(Battery& b, const std::string& op, const TMeshBase& part, C3DSpline spline, const double* expected)
{
    TMeshBase m = part;
    MessageLog log;
    cvector<Pnt3> polyline;
    const bool ok = m.TrimMesh(spline, polyline);
    b.Record(op, ok ? Judged(b, OpenFault(m, expected), m, false) : RefusalFault(part, m, log.texts, false), !ok);
    return ok;
}

// Cuts (seen from both sides) and splits along `count` random planes across
// the part, each against the volume the plane leaves when `volumes` is set.
// Returns how many planes gave a curve.
int AlongPlanes(Battery& b, TMeshBase& part, const referee::Soup& soup, std::mt19937& rng, int count, bool volumes)
{
    int planes = 0;
    for (int k = 0; k < count; ++k) {
        const cutfix::Plane pl = cutfix::RandomPlane(part, rng);
        cutfix::PlaneCurve curve;
        if (!cutfix::AlongPlane(part, pl.point, pl.normal, 12, k % 2 == 1, curve))
            continue;
        ++planes;
        const Pnt3 p = curve.point, n = curve.removed;
        double kept = 0;
        if (!referee::ExactClippedVolume(soup, {p.x, p.y, p.z}, {n.x, n.y, n.z}, kept)) {
            ADD_FAILURE() << "no exact clip";
            continue;
        }
        const double* expected = volumes ? &kept : nullptr;
        Cut(b, "cut along a plane", part, curve.spline, pl.view, expected);
        Cut(b, "cut along a plane", part, curve.spline, pl.view * -1.0, expected);
        Trim(b, "split along a plane", part, curve.spline, expected);
    }
    return planes;
}

// Cuts (seen from the plane's own side) and splits along `count` random
// planes across the part; every one must succeed and leave the volume the
// plane does.
void EveryPlaneKeepsItsVolume(Battery& b, TMeshBase& part, std::mt19937& rng, int count, unsigned seed)
{
    const referee::Soup soup = referee::FromMesh(part);
    for (int k = 0; k < count; ++k) {
        const cutfix::Plane pl = cutfix::RandomPlane(part, rng);
        cutfix::PlaneCurve curve;
        if (!cutfix::AlongPlane(part, pl.point, pl.normal, 12, k % 2 == 1, curve))
            continue;
        const Pnt3 p = curve.point, n = curve.removed;
        double kept = 0;
        ASSERT_TRUE(referee::ExactClippedVolume(soup, {p.x, p.y, p.z}, {n.x, n.y, n.z}, kept));
        EXPECT_TRUE(Cut(b, "cut along a plane", part, curve.spline, pl.view, &kept)) << seed;
        EXPECT_TRUE(Trim(b, "split along a plane", part, curve.spline, &kept)) << seed;
    }
}

// A random part that the referee finds sound (the inflation's own battery
// answers for the others).
bool SoundStarPart(std::mt19937& rng, TMeshBase& part)
{
    return cutfix::StarPart(rng, part) && referee::Judge(referee::FromMesh(part)).SoundClosed();
}

// A belt around the part, swaying out of its plane: around an axis in the
// outline's plane (across the part) or, every fourth belt (k % 4 == 3), around
// the axis it was inflated along.
bool RandomBelt(std::mt19937& rng, TMeshBase& part, int k, Pnt3& axis, C3DSpline& belt)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_int_distribution<int> waves(1, 4), points(12, 24);
    const double t = 2 * M_PI * unit(rng);
    axis = k % 4 == 3 ? Pnt3(0, 0, 1) : Pnt3(std::cos(t), std::sin(t), 0);
    return cutfix::BeltAround(part, axis, 1.5 * unit(rng), waves(rng), 2 * M_PI * unit(rng), points(rng), belt);
}

} // namespace

TEST(CutBattery, RandomPartsCutSplitAndTrimmed)
{
    std::mt19937 rng(::battery::Seed(5301));
    Battery battery;
    int parts = 0, planes = 0;
    const int wanted = ::battery::Cases(10);
    for (int attempt = 0; parts < wanted && attempt < 3 * wanted; ++attempt) {
        TMeshBase part;
        if (!cutfix::StarPart(rng, part))
            continue;
        const referee::Soup soup = referee::FromMesh(part);
        if (!referee::Judge(soup).SoundClosed())
            continue; // the inflation's own battery answers for its parts
        ++parts;
        const double L = part.GetAverageELen();

        planes += AlongPlanes(battery, part, soup, rng, 4, true);

        std::uniform_int_distribution<int> vertex(0, part.GetVNum() - 1);
        std::uniform_real_distribution<double> radius(0.6, 5.0);
        for (int k = 0; k < 4; ++k) {
            C3DSpline stroke;
            const int centre = vertex(rng);
            if (!cutfix::StrokeAround(part, centre, radius(rng) * L, 10, stroke))
                continue;
            Trim(battery, "trim along a stroke", part, stroke, nullptr);
            Pnt3 N;
            for (int j = 0; j < part.GetV(centre).GetAdjFNum(); ++j)
                N += part.GetF(part.GetV(centre).AdjF(j)).Norm();
            Cut(battery, "cut along a stroke", part, stroke, N.Normalize() * -1.0, nullptr);
        }
    }
    // Nearly every part inflates and about half the planes across it give a
    // curve, whatever the number of cases asked for.
    EXPECT_GE(parts, wanted - wanted / 5);
    EXPECT_GE(planes, 2 * wanted);
}



// Parts of the kinds users build (by hand also pipes, sweeps, the placed
// primitives, and prisms and globes as other programs write them: long
// slivers fanned from one corner of high valence), cut and split along planes
// and trimmed and cut along small strokes. A curve across a fan crosses faces
// that run far from it to the fan's corner.
TEST(CutBattery, PartsOfEveryMakingMode)
{
    Battery battery;
    battery.judgeMoved = true;
    randomparts::ForEachPart(5450, 1, [&](randomparts::Kind kind, unsigned seed, TMeshBase& part, std::mt19937& rng) {
        SCOPED_TRACE(std::string(randomparts::Name(kind)) + " part, seed " + std::to_string(seed));
        const referee::Soup soup = referee::FromMesh(part);
        AlongPlanes(battery, part, soup, rng, 2, true);
        const double L = part.GetAverageELen();
        std::uniform_int_distribution<int> vertex(0, part.GetVNum() - 1);
        std::uniform_real_distribution<double> radius(0.6, 5.0);
        for (int k = 0; k < 2; ++k) {
            const int centre = vertex(rng);
            C3DSpline stroke;
            if (!cutfix::StrokeAround(part, centre, radius(rng) * L, 10, stroke))
                continue;
            Trim(battery, "trim along a stroke", part, stroke, nullptr);
            Cut(battery, "cut along a stroke", part, stroke, cutfix::VertexNormal(part, centre) * -1.0, nullptr);
        }
    });
}

// Prisms whose caps are fans of long slivers from one rim corner and whose
// sides are single tall quads, as other programs write them: a plane across
// one crosses faces that reach far from it, and removed whole they left a gap
// no band could bridge clear of the surface, so most such cuts were refused.
// Cut and split along planes, every one must succeed and leave the volume the
// plane does.
TEST(CutBattery, PrismsWithFannedCapsAlongPlanes)
{
    Battery battery;
    for (const unsigned seed : {101u, 103u, 114u, 116u}) {
        EXPECT_TRUE(randomparts::ForPart(randomparts::Kind::Fanned, seed,
                                         [&](randomparts::Kind, unsigned, TMeshBase& part, std::mt19937& rng) {
            EveryPlaneKeepsItsVolume(battery, part, rng, 3, seed);
        }));
    }
}

// Coarse revolves and pipes, whose faces are large against their curves: the
// band laid straight from the kept rim to the curve chorded off up to a tenth
// of the kept side, and the faces split along the curve were refused where
// the split laid a flat flap on the rim or the cap's outline was read as
// crossing itself (a corner on the line of a far side). Cut and split along
// planes, every one must succeed and leave the volume the plane does.
TEST(CutBattery, CoarsePartsKeepTheVolumeThePlaneLeaves)
{
    using randomparts::Kind;
    Battery battery;
    const std::pair<Kind, unsigned> parts[] = {
        {Kind::Revolved, 14180002u}, {Kind::Revolved, 14180242u}, {Kind::Pipe, 14180100u}};
    for (const auto& [kind, seed] : parts) {
        EXPECT_TRUE(randomparts::ForPart(kind, seed, [&](Kind, unsigned, TMeshBase& part, std::mt19937& rng) {
            EveryPlaneKeepsItsVolume(battery, part, rng, 2, seed);
        })) << seed;
    }
}

// Strokes from a third of an edge length to eight edge lengths long, round or
// narrow, laid anywhere and along the ridge where the part's two halves meet:
// the band that joins the kept rim to a narrow stroke, or to one over the
// ridge, turns most sharply.
TEST(CutBattery, TrimsAcrossAThirdToEightEdgeLengthsAndAlongTheRidge)
{
    std::mt19937 rng(::battery::Seed(5302));
    Battery battery;
    int parts = 0;
    const int wanted = ::battery::Cases(6);
    for (int attempt = 0; parts < wanted && attempt < 5 * wanted; ++attempt) {
        TMeshBase part;
        if (!SoundStarPart(rng, part))
            continue;
        ++parts;
        const double L = part.GetAverageELen();
        double zMin = 1e300, zMax = -1e300;
        for (int v = 0; v < part.GetVNum(); ++v) {
            zMin = std::min(zMin, part.GetV(v).Pos().z);
            zMax = std::max(zMax, part.GetV(v).Pos().z);
        }
        std::vector<int> ridge;
        for (int v = 0; v < part.GetVNum(); ++v)
            if (std::fabs(part.GetV(v).Pos().z - 0.5 * (zMin + zMax)) < 0.05 * (zMax - zMin))
                ridge.push_back(v);
        std::uniform_int_distribution<int> vertex(0, part.GetVNum() - 1);
        std::uniform_int_distribution<int> onRidge(0, static_cast<int>(ridge.size()) - 1);
        std::uniform_real_distribution<double> across(0.3, 8.0);
        std::uniform_int_distribution<int> points(6, 14);
        std::uniform_real_distribution<double> squash(0.1, 1.0), turn(0.0, M_PI);
        for (int k = 0; k < 12; ++k) {
            const bool alongRidge = k % 2 == 1 && !ridge.empty();
            const int centre = alongRidge ? ridge[onRidge(rng)] : vertex(rng);
            C3DSpline stroke;
            if (!cutfix::StrokeAround(part, centre, 0.5 * across(rng) * L, points(rng), stroke, squash(rng), turn(rng)))
                continue;
            Trim(battery, alongRidge ? "trim along the ridge" : "trim, 0.3-8 L across", part, stroke, nullptr);
        }
    }
    EXPECT_GE(parts, 5);
}

// Belts around the whole part, swaying out of every plane: the band between the
// kept rim and a belt turns all the way round the part, so no one view sees it
// flat. The kept seeds' parts had a belt running nearly along an edge, where a
// few faces stayed kept inside the removed side and left a second rim (9270027),
// one where the band folded so sharply beside the rim that the surface
// leaned through every cap laid on it (8270000), and belts whose first control
// point lies on the edge their last line crosses: the crossing there gave no
// direction, both ends of the edge were read as outside, and the sides flooded
// into each other (9000366, 9000371, 9000388).
TEST(CutBattery, BeltsAroundTheWholePart)
{
    Battery battery;
    battery.judgeMoved = true;
    int parts = 0, belts = 0;
    const auto beltsAround = [&](std::mt19937& rng, bool mustEdit) {
        TMeshBase part;
        if (!SoundStarPart(rng, part))
            return;
        ++parts;
        for (int k = 0; k < 4; ++k) {
            Pnt3 axis;
            C3DSpline belt;
            if (!RandomBelt(rng, part, k, axis, belt))
                continue;
            ++belts;
            EXPECT_TRUE(Trim(battery, "trim along a belt", part, belt, nullptr) || !mustEdit) << "belt " << k;
            EXPECT_TRUE(Cut(battery, "cut along a belt", part, belt, axis, nullptr) || !mustEdit) << "belt " << k;
        }
    };
    std::mt19937 rng(::battery::Seed(5303));
    const int wanted = ::battery::Cases(6);
    for (int attempt = 0; parts < wanted && attempt < 5 * wanted; ++attempt)
        beltsAround(rng, false);
    EXPECT_GE(parts, 5);
    EXPECT_GE(belts, 16);
    for (const unsigned seed : {9270027u, 8270000u, 9000366u, 9000371u, 9000388u}) {
        std::mt19937 kept(seed);
        beltsAround(kept, true);
    }
}

// Parts a thousand times larger or smaller than usual, cut and trimmed along
// planes, strokes and belts: caps and bands that only touched or lay on a face
// beside them, never piercing it, passed the piercing test and left crossing
// faces. (On the tiny parts the side a plane curve sets apart is not checked:
// the curve's first step is too short for the fixture to tell its left.)
TEST(CutBattery, LargeAndTinyParts)
{
    struct Case {
        unsigned seed;
        double scale;
    };
    const Case cases[] = {{1927, 1e3}, {3432, 1e3}, {2307, 1e3}, {1661, 1e-3}};
    Battery battery;
    battery.judgeMoved = true;
    for (const Case& c : cases) {
        std::mt19937 rng(c.seed);
        TMeshBase unit;
        ASSERT_TRUE(cutfix::StarPart(rng, unit));
        for (int v = 0; v < unit.GetVNum(); ++v)
            unit.GetV(v).Pos() = unit.GetV(v).Pos() * c.scale;
        TMeshBase part = trimfix::Ready(unit);
        const referee::Soup soup = referee::FromMesh(part);
        ASSERT_TRUE(referee::Judge(soup).SoundClosed());
        const double L = part.GetAverageELen();
        AlongPlanes(battery, part, soup, rng, 3, c.scale >= 1);
        std::uniform_int_distribution<int> vertex(0, part.GetVNum() - 1);
        std::uniform_real_distribution<double> across(0.3, 8.0), squash(0.05, 1.0), turn(0.0, M_PI);
        std::uniform_int_distribution<int> points(4, 16);
        for (int k = 0; k < 4; ++k) {
            const int centre = vertex(rng);
            const double radius = 0.5 * across(rng) * L;
            const int count = points(rng);
            const double narrow = squash(rng), angle = turn(rng);
            C3DSpline stroke;
            if (!cutfix::StrokeAround(part, centre, radius, count, stroke, narrow, angle))
                continue;
            Trim(battery, "trim along a stroke", part, stroke, nullptr);
            Pnt3 N;
            for (int j = 0; j < part.GetV(centre).GetAdjFNum(); ++j)
                N += part.GetF(part.GetV(centre).AdjF(j)).Norm();
            Cut(battery, "cut along a stroke", part, stroke, N.Normalize() * -1.0, nullptr);
        }
        std::uniform_real_distribution<double> share(0.0, 1.0);
        std::uniform_int_distribution<int> waves(1, 4), beltPoints(8, 24);
        for (int k = 0; k < 2; ++k) {
            const double t = 2 * M_PI * share(rng);
            const Pnt3 axis = k == 1 ? Pnt3(0, 0, 1) : Pnt3(std::cos(t), std::sin(t), 0);
            const double sway = 1.5 * share(rng);
            const int wave = waves(rng);
            const double phase = 2 * M_PI * share(rng);
            C3DSpline belt;
            if (!cutfix::BeltAround(part, axis, sway, wave, phase, beltPoints(rng), belt))
                continue;
            Trim(battery, "trim along a belt", part, belt, nullptr);
            Cut(battery, "cut along a belt", part, belt, axis, nullptr);
        }
    }
}

// A belt swaying far out of its plane leaves a rim that folds over itself seen
// along its own normal, so no flat cap can seal it: a membrane over the rim
// does, and the part comes out whole (such cuts used to be refused). The first
// such belt of a fixed run of parts and belts is the fixture.
TEST(CutBattery, ARimThatFoldsSeenFlatIsSealedByAMembrane)
{
    std::mt19937 rng(5303);
    for (int attempt = 0; attempt < 40; ++attempt) {
        TMeshBase part;
        if (!SoundStarPart(rng, part))
            continue;
        for (int k = 0; k < 4; ++k) {
            Pnt3 axis;
            C3DSpline belt;
            if (!RandomBelt(rng, part, k, axis, belt))
                continue;
            // The trimmed part's rim, and whether a flat cap could seal it.
            TMeshBase trimmed = part;
            cvector<Pnt3> polyline;
            C3DSpline along = belt;
            if (!trimmed.TrimMesh(along, polyline))
                continue;
            trimmed.SetBoundaryFlag(0, 0, 0);
            cvector<cvector<int>> loops, edges;
            trimmed.FindBLoop(loops, edges);
            TMeshBase flat = trimmed;
            if (loops.size() != 1 || cutcap::SealRim(flat, loops[0], trimmed.GetAverageELen()))
                continue;
            TMeshBase cut = part;
            MessageLog log;
            ASSERT_TRUE(cut.CutMesh(belt, axis));
            EXPECT_EQ(CutFault(cut, nullptr), "");
            return;
        }
    }
    FAIL() << "no belt in the run left a rim that folds seen flat";
}

// Planes a hair (1e-7 or 1e-8 of the part's size) beside a vertex of parts of
// every kind, cut and split: each must leave the volume the plane does, or be
// refused. Surface lines laid from a point that near a vertex took the faces
// around it as holding the point and skipped crossings, and the inside flooded
// through the gap: the trim kept up to the whole part, or lost a slab where one
// line walked another way round the vertex than its neighbours. A kept vertex a
// hair from the curve took its far-reaching faces with it and the band cut off
// a slab. Where the curve crosses an edge a hair from its kept end, the split
// along the curve read that end as lying on the curve, not left of it, and its
// pieces pinched the rim at the crossing; the band it fell back on chorded off
// up to a fifth of the kept side (globe, extruded and inflated rows). Where the
// split's cap passed through the surface, the cut kept a band that chorded
// off 2 % (the revolve at 16300034). Where the curve ran almost along an
// edge of a sliver lying nearly in the plane, both ends of the edge were read
// as outside, and the split lost the faces around the vertex beside the plane
// (the last row, 9 % too little). Each row is the part's kind, its seed and
// the plane's place in its run.
TEST(CutBattery, PlanesAHairBesideAVertex)
{
    using randomparts::Kind;
    struct Row {
        Kind kind;
        unsigned seed;
        int plane;
        bool cuts = false; // must be cut and split, not refused
    };
    const Row rows[] = {{Kind::Inflated, 7100, 2}, {Kind::Revolved, 7102, 1}, {Kind::Cut, 7103, 5},
                        {Kind::Pipe, 7104, 0},     {Kind::Pipe, 7104, 3},     {Kind::Pipe, 7104, 4},
                        {Kind::Cube, 7106, 2},     {Kind::Cone, 7108, 0},     {Kind::Sphere, 7109, 0},
                        {Kind::Torus, 7110, 0},    {Kind::Fanned, 7111, 3},   {Kind::Globe, 7112, 2},
                        {Kind::Globe, 7112, 0},    {Kind::Cut, 7103, 4},      {Kind::Sphere, 7109, 2},
                        {Kind::Extruded, 7133, 0}, {Kind::Inflated, 7116, 1}, {Kind::Fanned, 7143, 1},
                        {Kind::Revolved, 16300066, 5}, {Kind::Revolved, 16300034, 2}, {Kind::Fanned, 7111, 7},
                        // Beside the corner a prism's cap fans its slivers from, the
                        // curve's point lies on several slivers to rounding; one line
                        // ended on the first of them and the next began on the last,
                        // and the crossings between were lost: the cuts were refused.
                        {Kind::Fanned, 7127, 4, true}, {Kind::Fanned, 7143, 5, true},
                        {Kind::Fanned, 7159, 0, true},
                        // Bridged there too, the split along the curve fails, and the
                        // band laid across the thin faces chorded off 6 % of the part.
                        {Kind::Fanned, 7159, 1}};
    // Folded back onto a neighbour within rounding, a piece crossed nothing
    // where it was made and crossed once moved (the cut part's fifth plane).
    Battery battery;
    battery.judgeMoved = true;
    // Planes first to last of the part's run, each a hair beside a vertex.
    const auto hairPlanes = [&](TMeshBase& part, std::mt19937& rng, int first, int last, bool mustCut) {
        const referee::Soup soup = referee::FromMesh(part);
        const double size = randomparts::Size(part);
        std::uniform_int_distribution<int> vertex(0, part.GetVNum() - 1);
        for (int k = 0; k <= last; ++k) {
            cutfix::Plane pl = cutfix::RandomPlane(part, rng);
            const int v = vertex(rng);
            if (k < first)
                continue;
            const double hair = (k % 2 ? 1e-8 : 1e-7) * (k % 4 < 2 ? 1 : -1);
            pl.point = part.GetV(v).Pos() + pl.normal * (hair * size);
            cutfix::PlaneCurve curve;
            if (!cutfix::AlongPlane(part, pl.point, pl.normal, 12, k % 2 == 1, curve)) {
                EXPECT_LT(first, last) << "no curve along plane " << k;
                continue;
            }
            const Pnt3 p = curve.point, n = curve.removed;
            double kept = 0;
            ASSERT_TRUE(referee::ExactClippedVolume(soup, {p.x, p.y, p.z}, {n.x, n.y, n.z}, kept));
            const bool cut = Cut(battery, "cut beside a vertex", part, curve.spline, pl.view, &kept);
            const bool split = Trim(battery, "split beside a vertex", part, curve.spline, &kept);
            EXPECT_TRUE(!mustCut || (cut && split)) << "plane " << k << " refused";
            if ((!cut || !split) && std::getenv("QUILLON_BATTERY_SHOW"))
                std::printf("[ refused  ]%s%s plane %d\n", cut ? "" : " cut", split ? "" : " split", k);
        }
    };
    for (const Row& r : rows) {
        EXPECT_TRUE(randomparts::ForPart(r.kind, r.seed, [&](Kind, unsigned, TMeshBase& part, std::mt19937& rng) {
            hairPlanes(part, rng, r.plane, r.plane, r.cuts);
        })) << randomparts::Name(r.kind) << " " << r.seed;
    }
    // By hand (QUILLON_BATTERY_KINDS): eight planes on each part of the kinds.
    if (!randomparts::KindsByHand().empty())
        randomparts::ForEachPart(7100, 1, [&](Kind, unsigned seed, TMeshBase& part, std::mt19937& rng) {
            if (std::getenv("QUILLON_BATTERY_SHOW"))
                std::printf("[ part     ] seed %u\n", seed);
            hairPlanes(part, rng, 0, 7, false);
        });
}

// A coarse revolve a hundredth of its size, ten thousand units from the origin:
// its cut rim runs straight along a generator for several sides, and rounded
// to the coordinates there, each side read the next but one as touching it,
// beyond its own end. The flat cap was refused as crossing itself, the
// membrane over a disc crossed the part, and the cut said it failed (as it
// does at the origin, every cut must succeed).
TEST(CutBattery, FarFromTheOriginAStraightRunOfTheRim)
{
    using randomparts::Kind;
    Battery battery;
    EXPECT_TRUE(randomparts::ForPart(Kind::Revolved, 14470038, [&](Kind, unsigned, TMeshBase& unit, std::mt19937& rng) {
        const Pnt3 away = cutfix::RandomUnit(rng) * 1e4;
        for (int v = 0; v < unit.GetVNum(); ++v)
            unit.GetV(v).Pos() = unit.GetV(v).Pos() * 0.01 + away;
        TMeshBase part = trimfix::Ready(unit);
        for (int k = 0; k < 6; ++k) {
            const cutfix::Plane pl = cutfix::RandomPlane(part, rng);
            cutfix::PlaneCurve curve;
            if (!cutfix::AlongPlane(part, pl.point, pl.normal, 12, k % 2 == 1, curve))
                continue;
            EXPECT_TRUE(Cut(battery, "cut far off", part, curve.spline, pl.view, nullptr)) << k;
        }
    }));
}
