// Operations in a row, as a user works a part: cut, union with a ball, the
// whole part smoothed, cut again, mirrored and decimated, each step on what the
// last one left, over random parts at a hundredth, at or a hundred times
// their usual size. Every step ends sound (closed, oriented, nothing crossing,
// a positive volume) or refuses and leaves its input as it was; a refused step
// passes the part on unchanged. In a second test the parts lie far from the
// origin and are saved and read back between steps.
#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <string>
#include <utility>

#include "foundation/scene.h"
#include "foundation/stream_mem.h"
#include "kernel/editing/mesh_union.h"
#include "kernel/editing/part_smoothing.h"
#include "kernel/mesh/tmesh.h"
#include "kernel/shape/undo_snapshots.h"
#include "tests/kernel/editing/random_parts.h"
#include "tests/kernel/editing/union_fixtures.h"
#include "tests/kernel/shape/battery_tally.h"

using gomb::C3DLine;
using gomb::cvector;
using gomb::Pnt3;
using gomb::TMeshBase;
using randomparts::Kind;

namespace {

struct Tallies {
    battery::Tally cut{"chain: cut"}, unite{"chain: union with a ball"}, smooth{"chain: smoothing"},
        recut{"chain: cut again"}, mirror{"chain: mirror"}, decimate{"chain: decimation"};
};

TMeshBase Scaled(const TMeshBase& part, double scale)
{
    TMeshBase m = part;
    for (int v = 0; v < m.GetVNum(); ++v)
        m.GetV(v).Pos() = m.GetV(v).Pos() * scale;
    return trimfix::Ready(m);
}

TMeshBase Moved(const TMeshBase& part, const Pnt3& by)
{
    TMeshBase m = part;
    for (int v = 0; v < m.GetVNum(); ++v)
        m.GetV(v).Pos() += by;
    return trimfix::Ready(m);
}

// The part's mesh saved as a project holds it and read back: it must come
// back with the very points and faces it had.
void Reopen(const std::string& name, TMeshBase& part)
{
    const gomb::TMesh saved(part);
    gomb::TScene scene;
    // Room for the whole record: the memory stream grows to the exact size at
    // each write.
    gomb::CStreamMem out(4096 + 256u * unsigned(part.GetVNum() + part.GetFNum()));
    out.set_ascii(false);
    ASSERT_TRUE(saved.SaveToyFreeVersion(out, scene)) << name;
    gomb::CStreamMem in(out.get_buffer().size());
    in.set_ascii(false);
    in.write(out.get_buffer().begin(), out.get_buffer().size());
    gomb::TMesh read;
    gomb::TScene readScene;
    ASSERT_TRUE(read.LoadToyFreeVersion(in, readScene, 12100, ".toy", true)) << name;
    ASSERT_TRUE(unionfix::SameMesh(read, part)) << name << ": read back otherwise than saved";
    part = trimfix::Ready(read);
}

// A cut along a random plane across the part; false when the plane gives no
// curve or the cut refuses (judged either way when it was tried).
bool CutAcross(battery::Tally& tally, const std::string& name, TMeshBase& part, std::mt19937& rng)
{
    for (int attempt = 0; attempt < 4; ++attempt) {
        const cutfix::Plane pl = cutfix::RandomPlane(part, rng);
        cutfix::PlaneCurve curve;
        if (!cutfix::AlongPlane(part, pl.point, pl.normal, 12, attempt % 2 == 1, curve))
            continue;
        TMeshBase m = part;
        inflatetest::MessageLog quiet;
        const bool cut = m.CutMesh(curve.spline, pl.view);
        tally.Judge(name, cut, m, part);
        if (cut)
            part = trimfix::Ready(m);
        return cut;
    }
    return false;
}

// A ball about a third of the part's size, centred on one of its vertices,
// united with the part.
bool UniteBall(battery::Tally& tally, const std::string& name, TMeshBase& part, std::mt19937& rng)
{
    std::uniform_int_distribution<int> vertex(0, part.GetVNum() - 1);
    std::uniform_real_distribution<double> share(0.15, 0.4);
    TMeshBase ball =
        trimfix::Ready(unionfix::Sphere(share(rng) * randomparts::Size(part), part.GetV(vertex(rng)).Pos(), 3));
    TMeshBase a = part, out;
    const TMeshBase before;
    cvector<C3DLine> la, lb;
    inflatetest::MessageLog quiet;
    const bool united = MeshBoolOperator(out, a, ball, 0, la, lb);
    tally.Judge(name, united, out, before);
    if (united)
        part = trimfix::Ready(out);
    return united;
}

bool SmoothWhole(battery::Tally& tally, const std::string& name, TMeshBase& part, std::mt19937&)
{
    TMeshBase m = part;
    gomb::editing::SmoothWholePart(m);
    tally.Judge(name, true, m, part);
    part = trimfix::Ready(m);
    return true;
}

// The part made symmetric about a random plane through the middle of its box.
bool Mirror(battery::Tally& tally, const std::string& name, TMeshBase& part, std::mt19937& rng)
{
    part.ComputeMeshBox3D();
    const Pnt3 mid = (part.MeshBox.pmin + part.MeshBox.pmax) * 0.5;
    std::uniform_real_distribution<double> unit(-1, 1);
    const Pnt3 normal(unit(rng), unit(rng), unit(rng));
    TMeshBase m = part;
    inflatetest::MessageLog quiet;
    const bool mirrored = m.CreateSymMesh(mid, normal);
    tally.Judge(name, mirrored, m, part);
    if (mirrored)
        part = trimfix::Ready(m);
    return mirrored;
}

bool Decimate(battery::Tally& tally, const std::string& name, TMeshBase& part, std::mt19937& rng)
{
    TMeshBase out;
    std::uniform_real_distribution<double> keep(0.2, 0.8);
    inflatetest::MessageLog quiet;
    const bool done = part.Simplification(out, int(part.GetVNum() * keep(rng)), true);
    // A refusal hands back the part as it was.
    tally.Judge(name, done, out, done ? TMeshBase() : part);
    if (done)
        part = trimfix::Ready(out);
    return done;
}

// Every face of the part split once (parts past 20,000 vertices are left).
bool Refine(battery::Tally& tally, const std::string& name, TMeshBase& part, std::mt19937&)
{
    if (part.GetVNum() > 20000)
        return false;
    TMeshBase m = part;
    gomb::cvector<int> flags(unsigned(m.GetVNum()), 1);
    inflatetest::MessageLog quiet;
    const bool done = m.RefineLocalMesh(flags, false);
    tally.Judge(name, done, m, part);
    if (done)
        part = trimfix::Ready(m);
    return done;
}

// The chain; true when its mirror was made.
bool Chain(Tallies& t, const std::string& name, TMeshBase part, std::mt19937& rng, bool reopen = false)
{
    const auto step = [&]() {
        if (reopen)
            Reopen(name, part);
    };
    CutAcross(t.cut, name, part, rng);
    step();
    UniteBall(t.unite, name, part, rng);
    step();
    SmoothWhole(t.smooth, name, part, rng);
    step();
    CutAcross(t.recut, name, part, rng);
    step();
    const bool mirrored = Mirror(t.mirror, name, part, rng);
    step();
    Decimate(t.decimate, name, part, rng);
    return mirrored;
}

} // namespace

TEST(ChainBattery, CutUniteSmoothCutMirrorDecimateAtEveryScale)
{
    Tallies t;
    // Each part at one of the three sizes, by its seed.
    const auto each = [&](Kind kind, unsigned seed, TMeshBase& part, std::mt19937& rng) {
        const double scale = seed % 3 == 0 ? 0.01 : seed % 3 == 1 ? 1.0 : 100.0;
        Chain(t, randomparts::Label(kind, seed) + " at " + std::to_string(scale), Scaled(part, scale), rng);
    };
    randomparts::ForEachPart(5460, 1, each);
    // A fanned prism cut, united, smoothed, cut and mirrored folds at its cut
    // rims, far from the corners its long slivers fan from: the decimation
    // judged only changes near the folds, and one beside a sliver pushed a face
    // through it.
    EXPECT_TRUE(randomparts::ForPart(Kind::Fanned, 17100155, each));
    // A slivered part at a hundred times its size, cut, united, smoothed and
    // cut again into long faces slanting across the mirror plane: faces a third
    // of the part from the plane came out through each other on the mirrored
    // side, where only the seam's faces were checked.
    EXPECT_TRUE(randomparts::ForPart(Kind::Slivered, 19500401, each));
    // A fanned prism a hundred times its size, cut, united, smoothed and cut
    // again, kept a sliver flat within rounding: the mirror took the part for
    // an open one, checked nothing, and handed back an edge of four faces.
    EXPECT_TRUE(randomparts::ForPart(Kind::Fanned, 23100107, each));
}

// The same chain on parts ten thousand units from the origin in a random
// direction, at each of the three sizes, saved and read back after every step
// as a user saving between edits would. A cut through a tiny revolve and cone
// there left slivers flat within the rounding of their coordinates, which
// the mirror turned over through their neighbours.
namespace {

// The chain on the part at the size its seed gives, ten thousand units off in
// a random direction, saved and read back after every step.
bool FarOff(Tallies& t, Kind kind, unsigned seed, TMeshBase& part, std::mt19937& rng)
{
    const double scale = seed % 3 == 0 ? 0.01 : seed % 3 == 1 ? 1.0 : 100.0;
    const Pnt3 away = cutfix::RandomUnit(rng) * 1e4;
    return Chain(t, randomparts::Label(kind, seed) + " at " + std::to_string(scale) + " far off",
                 Moved(Scaled(part, scale), away), rng, true);
}

} // namespace

TEST(ChainBattery, FarFromTheOriginSavedAndReadBackBetweenSteps)
{
    Tallies t;
    const auto farOff = [&](Kind kind, unsigned seed, TMeshBase& part, std::mt19937& rng) {
        FarOff(t, kind, seed, part, rng);
    };
    randomparts::ForEachPart(5470, 1, farOff);
    EXPECT_TRUE(randomparts::ForPart(Kind::Revolved, 14470038, farOff));
    EXPECT_TRUE(randomparts::ForPart(Kind::Cone, 15470088, farOff));
    // A part with slivers, cut where its rim seen along the cut folds: the rim
    // laid round a disc put the sliver's ends closer than single precision
    // tells apart, and the triangulator, given one point twice, crashed.
    EXPECT_TRUE(randomparts::ForPart(Kind::Slivered, 18100049, farOff));
}

// Parts a hundredth of their size far off, worked by the chain up to its
// mirror across long faces: the flattened mirror folds them, and the clipped
// one, welding only twin points, left its seam open, the twins apart by the
// rounding of coordinates ten thousand units off (the same parts at the
// origin are mirrored). The mirror must be made.
TEST(ChainBattery, TinyPartsFarOffAreMirrored)
{
    Tallies t;
    const std::pair<Kind, unsigned> parts[] = {{Kind::Extruded, 22100001u}, {Kind::Revolved, 23100042u},
                                               {Kind::Inflated, 23100036u}};
    for (const auto& [kind, seed] : parts)
        EXPECT_TRUE(randomparts::ForPart(kind, seed, [&](Kind k, unsigned s, TMeshBase& part, std::mt19937& rng) {
            EXPECT_TRUE(FarOff(t, k, s, part, rng)) << randomparts::Label(k, s) << ": the mirror was refused";
        }));
}

namespace {

using Step = bool (*)(battery::Tally&, const std::string&, TMeshBase&, std::mt19937&);

// Three to six steps drawn from the cut, the union with a ball, whole
// smoothing, the mirror, decimation and refinement. After one in three steps
// that changed the part the step is taken back as the undo takes it back: the
// snapshot recorded before it put back into the changed mesh, nothing else
// made ready again, and the next step works on what came back.
struct RandomOrder {
    struct Op {
        const char* name;
        Step run;
    };
    const Op ops[6] = {{"cut", CutAcross},        {"union with a ball", UniteBall}, {"smoothing", SmoothWhole},
                       {"mirror", Mirror},        {"decimation", Decimate},         {"refinement", Refine}};
    std::deque<battery::Tally> tallies;
    battery::Tally restored{"random order: taken back"};

    RandomOrder()
    {
        for (const Op& op : ops)
            tallies.emplace_back(std::string("random order: ") + op.name);
    }

    void Run(const std::string& name, TMeshBase part, std::mt19937& rng)
    {
        std::uniform_int_distribution<int> count(3, 6), pick(0, 5), third(0, 2);
        for (int s = 0, n = count(rng); s < n; ++s) {
            const int o = pick(rng);
            const std::string what = name + ", step " + std::to_string(s + 1) + " " + ops[o].name;
            gomb::MeshSnapshot snap;
            snap.Record(part);
            const TMeshBase before = part;
            if (!ops[o].run(tallies[size_t(o)], what, part, rng) || third(rng) != 0)
                continue;
            part.AverageELenValid = false;
            snap.Restore(part);
            EXPECT_TRUE(unionfix::SameMesh(part, before)) << what << ": taken back otherwise than it was";
            restored.Judge(what, true, part, before);
        }
    }
};

} // namespace

// A user trying things: random parts at a hundredth, at or a hundred times
// their size worked by steps in random order, some taken back.
TEST(ChainBattery, StepsInRandomOrderSomeTakenBack)
{
    RandomOrder chain;
    const auto each = [&](Kind kind, unsigned seed, TMeshBase& part, std::mt19937& rng) {
        const double scale = seed % 3 == 0 ? 0.01 : seed % 3 == 1 ? 1.0 : 100.0;
        chain.Run(randomparts::Label(kind, seed) + " at " + std::to_string(scale), Scaled(part, scale), rng);
    };
    randomparts::ForEachPart(5480, 1, each);
    // A slivered part a hundredth of its size, united, cut and mirrored, then
    // refined whole: the midpoints, each a rounding off its edge, split the
    // faces beside a sliver flat within rounding through their neighbours.
    // Its needles' short sides are about a rounding of the part moved far
    // off: the first cut, and later a union with a ball, crossed needles near
    // their tips and kept pieces of the needle's shape a hundredth as wide,
    // which rounded flat and crossed their neighbours once the part was moved.
    // The union refuses such pieces; the cut closes them up (below).
    EXPECT_TRUE(randomparts::ForPart(Kind::Slivered, 26100177, each));
}

// The first step of the slivered part's chain above, a cut by a plane across
// a fan of needles a rounding wide near their tips: the crossings on each
// needle's two long sides lay as little as a hundredth of a rounding apart,
// and the tip between them was kept as a piece a hundredth as tall as its
// needle, the cap laid on the two points as thin. Placed as below, two of
// them rounded flat and six pairs crossed. The cut closes such a piece up
// (the two crossings made one) and must stand wherever it is placed.
TEST(ChainBattery, ACutAcrossNeedleTipsStandsWherePlaced)
{
    const referee::Placement placed[] = {
        {0.016944860727517694, Pnt3(-78905.555705232604, 36055.335105116566, -23388.734503604079)},
        {0.01046982887900931, Pnt3(105523.26426290334, -33813.349476547926, 91948.69938970251)}};
    EXPECT_TRUE(randomparts::ForPart(Kind::Slivered, 26100177, [&](Kind, unsigned, TMeshBase& unit, std::mt19937& rng) {
        TMeshBase part = Scaled(unit, 0.01);
        // The draws of the chain's first step.
        std::uniform_int_distribution<int> count(3, 6), pick(0, 5);
        count(rng);
        ASSERT_EQ(pick(rng), 0);
        const cutfix::Plane pl = cutfix::RandomPlane(part, rng);
        cutfix::PlaneCurve curve;
        ASSERT_TRUE(cutfix::AlongPlane(part, pl.point, pl.normal, 12, false, curve));
        inflatetest::MessageLog quiet;
        ASSERT_TRUE(part.CutMesh(curve.spline, pl.view));
        EXPECT_TRUE(referee::Judge(part).SoundClosed());
        for (const referee::Placement& at : placed)
            EXPECT_EQ(referee::PlacedFault(part, {at}, true), "");
    }));
}
