// Both union routes over random overlapping pairs of parts, each result judged
// by the referee: a sound closed mesh whose volume is within 0.1 % of the exact
// union of the same two meshes, or the refusal message with both inputs left
// exactly as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "kernel/editing/intersect_merge.h"
#include "kernel/editing/mesh_union.h"
#include "kernel/mesh/tmesh.h"
#include "kernel/shape/inflate.h"
#include "kernel/shape/primitive_meshes.h"
#include "tests/kernel/editing/editing_fixtures.h"
#include "tests/kernel/editing/random_parts.h"
#include "tests/kernel/editing/union_fixtures.h"
#include "tests/kernel/shape/inflate_fixtures.h"
#include "tests/kernel/shape/battery_tally.h"
#include "tests/kernel/shape/outline_part_fixtures.h"
#include "tests/referee/mesh_referee_kernel.h"

using gomb::C3DLine;
using gomb::cvector;
using gomb::Pnt3;
using gomb::TMeshBase;

namespace {

constexpr double kPi = 3.14159265358979323846;

// A star-shaped outline around the origin: radius `r` varied by a few random
// harmonics, 120 points.
cvector<Pnt3> StarOutline(std::mt19937& rng, double r)
{
    std::uniform_real_distribution<double> amp(0.0, 0.12), phase(0, 2 * kPi);
    std::vector<std::pair<double, double>> waves(4);
    for (auto& w : waves) {
        w.first = amp(rng);
        w.second = phase(rng);
    }
    return inflatetest::StarOutline(r, waves, 120);
}

// The outline inflated into a closed part (as the free-hand tool builds it).
TMeshBase Inflated(cvector<Pnt3> outline)
{
    inflatetest::PartMembers part;
    shape::InflationParts parts = part.Parts();
    unionfix::MessageLog log;
    if (!shape::InflateOutline(parts, outline, Pnt3(0, 0, 1), Pnt3(), 1.0, false))
        return TMeshBase();
    TMeshBase m = part.mesh3D;
    return m;
}

// Rotation about a random axis by a random angle, then a shift.
TMeshBase Placed(TMeshBase m, std::mt19937& rng, const Pnt3& shift)
{
    std::uniform_real_distribution<double> unit(-1, 1), angle(0, 2 * kPi);
    Pnt3 axis;
    do
        axis = Pnt3(unit(rng), unit(rng), unit(rng));
    while (axis.Magnitude() < 0.1 || axis.Magnitude() > 1);
    axis = axis.Normalize();
    const double t = angle(rng), c = std::cos(t), s = std::sin(t);
    for (int v = 0; v < m.GetVNum(); ++v) {
        const Pnt3 p = m.GetV(v).Pos();
        const Pnt3 r = p * c + axis.Cross(p) * s + axis * (axis.dotmultiple(p) * (1 - c));
        m.GetV(v).Pos() = r + shift;
    }
    m.ComputeNormals(false, true);
    m.SetBoundaryFlag(0, 0, 0);
    return m;
}

Pnt3 RandomShift(std::mt19937& rng, double lo, double hi)
{
    std::uniform_real_distribution<double> unit(-1, 1), dist(lo, hi);
    Pnt3 d;
    do
        d = Pnt3(unit(rng), unit(rng), unit(rng));
    while (d.Magnitude() < 0.1 || d.Magnitude() > 1);
    return d.Normalize() * dist(rng);
}

// A box of the given half sizes, turned about z by `turn` and shifted.
TMeshBase Box(const Pnt3& half, double turn, const Pnt3& shift)
{
    TMeshBase m;
    CreateCubeMesh(4, 4, 4, m);
    const double c = std::cos(turn), s = std::sin(turn);
    for (int v = 0; v < m.GetVNum(); ++v) {
        const Pnt3 p = m.GetV(v).Pos();
        const Pnt3 q(p.x * half.x, p.y * half.y, p.z * half.z);
        m.GetV(v).Pos() = Pnt3(c * q.x - s * q.y, s * q.x + c * q.y, q.z) + shift;
    }
    m.ComputeNormals(false, true);
    m.SetBoundaryFlag(0, 0, 0);
    return m;
}

struct Pair {
    std::string name;
    TMeshBase a, b;
};

std::vector<Pair> Pairs()
{
    std::vector<Pair> out;
    std::mt19937 rng(53);
    for (int i = 0; i < 10; ++i) {
        TMeshBase a = Inflated(StarOutline(rng, 100));
        TMeshBase b = Inflated(StarOutline(rng, 80));
        a = Placed(a, rng, Pnt3());
        b = Placed(b, rng, RandomShift(rng, 30, 90));
        out.push_back({"parts " + std::to_string(i), a, b});
    }
    for (int i = 0; i < 8; ++i) {
        std::uniform_int_distribution<int> level(3, 4);
        std::uniform_real_distribution<double> radius(30, 60);
        const double ra = radius(rng), rb = radius(rng);
        TMeshBase a = unionfix::Sphere(ra, Pnt3(), level(rng));
        TMeshBase b = unionfix::Sphere(rb, RandomShift(rng, std::fabs(ra - rb) + 5, ra + rb - 5), level(rng));
        out.push_back({"spheres " + std::to_string(i), a, b});
    }
    for (int i = 0; i < 6; ++i) {
        TMeshBase a = Placed(editfix::Torus(60, 20, 48, 16), rng, Pnt3());
        TMeshBase b = unionfix::Sphere(35, RandomShift(rng, 50, 70), 4);
        out.push_back({"torus and sphere " + std::to_string(i), a, b});
    }
    // Boxes turned about z: with equal heights their tops and bottoms share a
    // plane (sides of one lie in the other's face planes); raised, they cross
    // through every side.
    for (int i = 0; i < 4; ++i) {
        std::uniform_real_distribution<double> turn(0.2, 1.3), offset(-45, 45);
        TMeshBase a = Box(Pnt3(40, 40, 40), 0, Pnt3());
        TMeshBase b = Box(Pnt3(30, 30, 40), turn(rng), Pnt3(offset(rng), offset(rng), i % 2 == 0 ? 0 : 10));
        out.push_back({"boxes " + std::to_string(i), a, b});
    }
    return out;
}

enum class Route { Bool, Merge };

struct Result {
    bool ok = false;
    int messages = 0;
    bool inputsKept = true;
    TMeshBase united;
    // What the referee finds wrong with a sound union once placed as a user
    // may place it (at two placements drawn from a stream seeded by its face
    // count); empty when it stays sound or is not sound where made.
    std::string placed;
};

Result Unite(Route route, const TMeshBase& a0, const TMeshBase& b0)
{
    Result r;
    TMeshBase a = a0, b = b0;
    unionfix::MessageLog log;
    if (route == Route::Bool) {
        cvector<C3DLine> la, lb;
        r.ok = MeshBoolOperator(r.united, a, b, 0, la, lb);
        r.inputsKept = unionfix::SameMesh(a, a0) && unionfix::SameMesh(b, b0);
    } else {
        r.ok = IntersectAndMergeMesh(&a, &b);
        r.united = a;
        r.inputsKept = r.ok || (unionfix::SameMesh(a, a0) && unionfix::SameMesh(b, b0));
    }
    r.messages = static_cast<int>(log.texts.size());
    if (r.ok && referee::Judge(r.united).SoundClosed()) {
        std::mt19937 placing(battery::Seed(8082) + unsigned(r.united.GetFNum()));
        r.placed = battery::PlacedAtRandom(r.united, placing);
    }
    return r;
}

} // namespace

// The crossed faces are split along the crossing curve, so the union differs
// from the exact one only by the rounding of the curve's points.
constexpr double kVolumeSlack = 1e-3;

TEST(UnionBattery, RandomPairsUniteSoundlyOrAreRefused)
{
    const std::vector<Pair> pairs = Pairs();
    struct Tally {
        int cases = 0, sound = 0, refused = 0, faults = 0, within = 0;
    } tally[2];
    for (const Pair& p : pairs) {
        const referee::Soup sa = referee::FromMesh(p.a), sb = referee::FromMesh(p.b);
        ASSERT_TRUE(referee::Judge(sa).SoundClosed()) << p.name;
        ASSERT_TRUE(referee::Judge(sb).SoundClosed()) << p.name;
        double exact = 0;
        ASSERT_TRUE(referee::ExactUnionVolume(sa, sb, exact)) << p.name;
        for (Route route : {Route::Bool, Route::Merge}) {
            for (bool swapped : {false, true}) {
                Tally& t = tally[route == Route::Bool ? 0 : 1];
                ++t.cases;
                const Result r = swapped ? Unite(route, p.b, p.a) : Unite(route, p.a, p.b);
                const std::string what = p.name + (route == Route::Bool ? " MeshBoolOperator" : " IntersectAndMerge") +
                    (swapped ? " b+a" : " a+b");
                if (!r.ok) {
                    ++t.refused;
                    const bool clean = r.messages == 1 && r.inputsKept;
                    t.faults += clean ? 0 : 1;
                    EXPECT_TRUE(clean) << what << ": messages " << r.messages;
                    continue;
                }
                const referee::Verdict v = referee::Judge(r.united);
                const double err = std::fabs(v.volume - exact) / exact;
                const bool good = r.messages == 0 && v.SoundClosed() && err <= kVolumeSlack && r.placed.empty();
                t.sound += good ? 1 : 0;
                t.faults += good ? 0 : 1;
                t.within += good && err <= 1e-3 ? 1 : 0;
                EXPECT_TRUE(good) << what << ": " << v.Describe() << ", volume off by " << 100 * err << " %" << r.placed;
            }
        }
    }
    for (int k = 0; k < 2; ++k)
        std::printf("%-22s cases %d, sound %d (within 0.1 %%: %d), refused %d, faults %d\n",
            k == 0 ? "MeshBoolOperator" : "IntersectAndMergeMesh", tally[k].cases, tally[k].sound, tally[k].within,
            tally[k].refused, tally[k].faults);
    // Every pair unites, the boxes whose flat sides are split along straight
    // crossings too.
    EXPECT_EQ(tally[0].sound, tally[0].cases);
    EXPECT_EQ(tally[1].sound, tally[1].cases);
}

namespace {

// The parts users merge: balls (stretched icospheres), inflated and extruded
// outlines, revolved profiles; each moved so that its box is centred on the
// origin.
enum class PartKind { Ball, Inflated, Extruded, Revolved };
const char* const kPartNames[] = {"ball", "inflated", "extruded", "revolved"};

bool UserPart(PartKind kind, std::mt19937& rng, TMeshBase& out)
{
    if (kind == PartKind::Ball) {
        std::uniform_real_distribution<double> radius(20, 80);
        const Pnt3 r(radius(rng), radius(rng), radius(rng));
        CreateIcoSphereMesh(4, out);
        for (int v = 0; v < out.GetVNum(); ++v) {
            const Pnt3 p = out.GetV(v).Pos();
            out.GetV(v).Pos() = Pnt3(p.x * r.x, p.y * r.y, p.z * r.z);
        }
    } else {
        const randomparts::Kind k = kind == PartKind::Inflated ? randomparts::Kind::Inflated
            : kind == PartKind::Extruded                        ? randomparts::Kind::Extruded
                                                                : randomparts::Kind::Revolved;
        if (!randomparts::Part(k, rng, out))
            return false;
    }
    Pnt3 lo = out.GetV(0).Pos(), hi = lo;
    for (int v = 1; v < out.GetVNum(); ++v)
        for (int i = 0; i < 3; ++i) {
            lo[i] = std::min(lo[i], out.GetV(v).Pos()[i]);
            hi[i] = std::max(hi[i], out.GetV(v).Pos()[i]);
        }
    const Pnt3 mid = (lo + hi) * 0.5;
    for (int v = 0; v < out.GetVNum(); ++v)
        out.GetV(v).Pos() -= mid;
    out.ComputeNormals(false, true);
    out.SetBoundaryFlag(0, 0, 0);
    return true;
}

double Reach(const TMeshBase& m)
{
    double r = 0;
    for (int v = 0; v < m.GetVNum(); ++v)
        r = std::max(r, m.GetV(v).Pos().Magnitude());
    return r;
}

// How the second part is laid against the first: turned at random; drawn in
// the same view plane (both outlines in z = 0, so rims meet edge on edge and
// flat caps may share a plane); lifted and tilted out of that plane by 1e-9 to
// 1e-3 of its size; or laid in the view plane with one of its corners moved
// onto the nearest corner of the first part; or made a fifth to half as large,
// turned at random and laid almost wholly inside the first, its farthest corner
// towards the first's outermost corner laid on that corner. Both are then
// scaled by 1e-2 to 1e2 and moved up to a thousand times that from the origin.
enum class Placing { Turned, OneViewPlane, NearlyOneViewPlane, CornerOnCorner, InsideCornerOnCorner };
const char* const kPlacingNames[] = {"turned at random", "one view plane", "nearly one view plane",
    "corner on corner", "inside, corner on corner"};

TMeshBase TurnedAboutZ(TMeshBase m, double t, const Pnt3& shift)
{
    const double c = std::cos(t), s = std::sin(t);
    for (int v = 0; v < m.GetVNum(); ++v) {
        const Pnt3 p = m.GetV(v).Pos();
        m.GetV(v).Pos() = Pnt3(c * p.x - s * p.y, s * p.x + c * p.y, p.z) + shift;
    }
    m.ComputeNormals(false, true);
    return m;
}

void Lay(Placing placing, const TMeshBase& a, TMeshBase& b, std::mt19937& rng)
{
    std::uniform_real_distribution<double> angle(0, 2 * kPi), share(0.2, 0.9), power(-9, -3);
    const double reach = Reach(a) + Reach(b);
    if (placing == Placing::Turned) {
        b = Placed(b, rng, RandomShift(rng, 0.1 * reach, 0.6 * reach));
        return;
    }
    if (placing == Placing::InsideCornerOnCorner) {
        std::uniform_real_distribution<double> size(0.2, 0.5);
        const double shrink = size(rng) * Reach(a) / Reach(b);
        b = Placed(b, rng, Pnt3());
        int va = 0, vb = 0;
        for (int v = 1; v < a.GetVNum(); ++v)
            if (a.GetV(v).Pos().SquareMagnitude() > a.GetV(va).Pos().SquareMagnitude())
                va = v;
        const Pnt3 out = a.GetV(va).Pos().Normalize();
        for (int v = 1; v < b.GetVNum(); ++v)
            if (b.GetV(v).Pos().dotmultiple(out) > b.GetV(vb).Pos().dotmultiple(out))
                vb = v;
        const Pnt3 move = a.GetV(va).Pos() - b.GetV(vb).Pos() * shrink;
        for (int v = 0; v < b.GetVNum(); ++v)
            b.GetV(v).Pos() = b.GetV(v).Pos() * shrink + move;
        b.GetV(vb).Pos() = a.GetV(va).Pos();
        b.ComputeNormals(false, true);
        return;
    }
    const double t = angle(rng), d = share(rng) * 0.6 * reach, heading = angle(rng);
    b = TurnedAboutZ(b, t, Pnt3(d * std::cos(heading), d * std::sin(heading), 0));
    if (placing == Placing::NearlyOneViewPlane) {
        const double lift = std::pow(10.0, power(rng)) * Reach(b), tilt = std::pow(10.0, power(rng));
        const double c = std::cos(tilt), s = std::sin(tilt);
        for (int v = 0; v < b.GetVNum(); ++v) {
            const Pnt3 p = b.GetV(v).Pos();
            b.GetV(v).Pos() = Pnt3(p.x, c * p.y - s * p.z, s * p.y + c * p.z + lift);
        }
        b.ComputeNormals(false, true);
    }
    if (placing == Placing::CornerOnCorner) {
        int va = 0, vb = 0;
        double best = 1e300;
        for (int i = 0; i < a.GetVNum(); ++i)
            for (int j = 0; j < b.GetVNum(); ++j) {
                const double d2 = (a.GetV(i).Pos() - b.GetV(j).Pos()).SquareMagnitude();
                if (d2 < best) {
                    best = d2;
                    va = i;
                    vb = j;
                }
            }
        const Pnt3 move = a.GetV(va).Pos() - b.GetV(vb).Pos();
        for (int v = 0; v < b.GetVNum(); ++v)
            b.GetV(v).Pos() += move;
        b.GetV(vb).Pos() = a.GetV(va).Pos();
        b.ComputeNormals(false, true);
    }
}

struct Count {
    int cases = 0, sound = 0, refused = 0, faults = 0, apart = 0;
};

// The case of the seed: two parts of random kinds laid as `placing` says, united by the merge command's route and judged. Pairs that
// do not pass through each other (apart, one inside the other) are counted
// aside; a case that `mustUnite` may not be refused.
void LayAndUnite(unsigned seed, Count count[5], bool mustUnite, Placing placing)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> kind(0, 3);
    const PartKind ka = PartKind(kind(rng)), kb = PartKind(kind(rng));
    TMeshBase a, b;
    if (!UserPart(ka, rng, a) || !UserPart(kb, rng, b))
        return;
    Lay(placing, a, b, rng);
    // Drawn zoomed in or out, anywhere in the scene.
    std::uniform_real_distribution<double> power(-2, 2), unit(-1, 1);
    const double scale = std::pow(10.0, power(rng));
    const Pnt3 offset = Pnt3(unit(rng), unit(rng), unit(rng)) * (1000 * scale);
    for (TMeshBase* m : {&a, &b}) {
        for (int v = 0; v < m->GetVNum(); ++v)
            m->GetV(v).Pos() = m->GetV(v).Pos() * scale + offset;
        m->ComputeNormals(false, true);
    }
    const std::string name = std::string(kPartNames[int(ka)]) + " and " + kPartNames[int(kb)] + ", " +
        kPlacingNames[int(placing)] + ", seed " + std::to_string(seed);
    Count& c = count[int(placing)];
    const referee::Soup sa = referee::FromMesh(a), sb = referee::FromMesh(b);
    double shared = 0, exact = 0;
    if (!referee::ExactIntersectionVolume(sa, sb, shared) || !referee::ExactUnionVolume(sa, sb, exact))
        return;
    const double smaller = std::min(referee::Judge(sa).volume, referee::Judge(sb).volume);
    if (shared <= 0 || shared >= smaller * (1 - 1e-9)) {
        ++c.apart;
        EXPECT_FALSE(mustUnite) << name << " does not pass through";
        return;
    }
    ++c.cases;
    const Result r = Unite(Route::Bool, a, b);
    if (!r.ok) {
        const bool clean = r.messages == 1 && r.inputsKept;
        ++(clean ? c.refused : c.faults);
        EXPECT_TRUE(clean) << name << ": refused with " << r.messages << " messages, inputs kept " << r.inputsKept;
        EXPECT_FALSE(mustUnite) << name << " was refused";
        if (std::getenv("QUILLON_BATTERY_SHOW"))
            std::printf("refused: %s\n", name.c_str());
        return;
    }
    const referee::Verdict v = referee::Judge(r.united);
    const double err = std::fabs(v.volume - exact) / exact;
    const bool good = r.messages == 0 && v.SoundClosed() && err <= kVolumeSlack && r.placed.empty();
    ++(good ? c.sound : c.faults);
    EXPECT_TRUE(good) << name << ": " << v.Describe() << ", volume off by " << 100 * err << " %" << r.placed;
}

} // namespace

// Two parts of the kinds users build, overlapping as a user lays them: the
// merge command's union must be sound (within 0.1 % of the exact union's
// volume) or refused with its message and both parts as they were. The kept
// seeds were refused once: the tip of a revolve through the middle of one
// face, and corners laid on corners whose millionth move still left flat
// slivers or a union that failed its checks.
TEST(UnionBattery, PartsLaidAsUsersLayThem)
{
    Count count[5];
    const unsigned first = battery::Seed(5410);
    for (int i = 0, n = battery::Cases(4); i < n; ++i)
        LayAndUnite(first + unsigned(i), count, false, Placing((first + unsigned(i)) % 4));
    for (const unsigned kept : {80040u, 80303u, 80515u})
        LayAndUnite(kept, count, true, Placing(kept % 4));
    for (int k = 0; k < 4; ++k)
        std::printf("[ battery  ] union, %-22s cases %4d  sound %4d  refused %4d  faults %d  (apart %d)\n",
            kPlacingNames[k], count[k].cases, count[k].sound, count[k].refused, count[k].faults, count[k].apart);
}

// A smaller part laid almost wholly inside a larger one, a corner of each on
// the other's. The kept seeds were refused or unsound once: the split point
// inside a crossing curve that stays in one face fell outside that curve,
// corners on corners that the crossing search did not list were left touching,
// and (5441, 6861) a piece of a split face beside the shared corner, with a
// curve point on the line through two others, that clipping ears one by one
// left with only a flat triangle.
TEST(UnionBattery, SmallPartsLaidInsideCornerOnCorner)
{
    Count count[5];
    const unsigned first = battery::Seed(5420);
    for (int i = 0, n = battery::Cases(4); i < n; ++i)
        LayAndUnite(first + unsigned(i), count, false, Placing::InsideCornerOnCorner);
    for (const unsigned kept : {91173u, 91244u, 92072u, 5441u, 6861u})
        LayAndUnite(kept, count, true, Placing::InsideCornerOnCorner);
    const int k = int(Placing::InsideCornerOnCorner);
    std::printf("[ battery  ] union, %-22s cases %4d  sound %4d  refused %4d  faults %d  (apart %d)\n",
        kPlacingNames[k], count[k].cases, count[k].sound, count[k].refused, count[k].faults, count[k].apart);
}

namespace {

// Two bodies in one part, as a symmetric copy leaves a part that does not reach
// its mirror plane.
TMeshBase TwoBodies(const TMeshBase& first, const TMeshBase& second)
{
    TMeshBase m = first;
    const int base = m.GetVNum();
    for (int v = 0; v < second.GetVNum(); ++v)
        m.SetV(second.GetV(v));
    for (int f = 0; f < second.GetFNum(); ++f) {
        gomb::TFace face;
        face.SetIndex(second.GetF(f).GetIndex(0) + base, second.GetF(f).GetIndex(1) + base,
                      second.GetF(f).GetIndex(2) + base);
        m.SetF(face);
    }
    m.CreateMeshEdges();
    m.ComputeNormals(false, true);
    m.SetBoundaryFlag(0, 0, 0);
    return m;
}

} // namespace

// A part of two bodies united with a part that crosses only one of them: the
// body the crossing never reaches is kept when it lies outside the other part
// and dropped when inside it (it was refused, the body having no side). Both
// routes, either part first; the union must be sound and within 0.1 % of the
// exact volume.
TEST(UnionBattery, APartOfTwoBodiesCrossedAtOne)
{
    struct Case {
        const char* name;
        Pnt3 secondBody; // centre of the second body (radius 15)
        bool crossed;    // the other part crosses the second body too
    };
    const Case cases[] = {
        {"second body outside", Pnt3(-120, 10, 0), false},
        {"second body inside the other part", Pnt3(60, 5, -3), false},
        {"both bodies crossed", Pnt3(95, 0, 8), true},
    };
    for (const Case& c : cases) {
        const TMeshBase twoBodies = TwoBodies(unionfix::Sphere(40, Pnt3(), 3), unionfix::Sphere(15, c.secondBody, 3));
        const TMeshBase other = unionfix::Sphere(45, Pnt3(65, 0, 0), 3);
        double exact = 0;
        ASSERT_TRUE(referee::ExactUnionVolume(referee::FromMesh(twoBodies), referee::FromMesh(other), exact)) << c.name;
        for (Route route : {Route::Bool, Route::Merge})
            for (bool swapped : {false, true}) {
                const Result r = swapped ? Unite(route, other, twoBodies) : Unite(route, twoBodies, other);
                const std::string what = std::string(c.name) + (route == Route::Bool ? " bool" : " merge") +
                    (swapped ? " b+a" : " a+b");
                ASSERT_TRUE(r.ok) << what;
                const referee::Verdict v = referee::Judge(r.united);
                EXPECT_TRUE(v.SoundClosed()) << what << ": " << v.Describe();
                EXPECT_EQ(r.placed, "") << what;
                EXPECT_LE(std::fabs(v.volume - exact) / exact, kVolumeSlack) << what;
            }
    }
}

namespace {

// A placed primitive in its unit frame scaled along the axes and moved: its
// flat faces lie exactly where the numbers say.
TMeshBase Placed(int kind, const Pnt3& scale, const Pnt3& centre)
{
    TMeshBase t;
    if (kind == 0)
        CreateCubeMesh(10, 10, 10, t);
    else if (kind == 1)
        CreateCylinderMesh(5, 15, t);
    else
        CreateConeMesh(5, 15, t);
    for (int v = 0; v < t.GetVNum(); ++v) {
        const Pnt3 q = t.GetV(v).Pos();
        t.GetV(v).Pos() = Pnt3(q.x * scale.x, q.y * scale.y, q.z * scale.z) + centre;
    }
    return trimfix::Ready(t);
}

} // namespace

// Parts stacked by hand: one resting on another face to face, or beside it,
// meeting in a shared plane without passing through it. They were refused (no
// crossing curve); the union now presses the second a hair into the first
// across the face they share, and must come out sound and within 0.1 % of the
// two volumes together, whichever of the two is named first.
TEST(UnionBattery, PartsStackedFaceToFace)
{
    enum { Cube, Cylinder, Cone };
    struct Case {
        const char* name;
        int lower;
        Pnt3 lowerScale;
        int upper;
        Pnt3 upperScale, upperCentre;
    };
    const Case cases[] = {
        {"cube centred on a cube", Cube, Pnt3(20, 20, 20), Cube, Pnt3(10, 10, 10), Pnt3(0, 30, 0)},
        {"cube overhanging a cube", Cube, Pnt3(20, 20, 20), Cube, Pnt3(10, 10, 10), Pnt3(15, 30, 0)},
        {"cube beside a cube", Cube, Pnt3(20, 20, 20), Cube, Pnt3(10, 10, 10), Pnt3(30, 0, 0)},
        {"cylinder standing on a cube", Cube, Pnt3(20, 20, 20), Cylinder, Pnt3(10, 10, 10), Pnt3(0, 30, 0)},
        {"cube on a cylinder", Cylinder, Pnt3(20, 20, 20), Cube, Pnt3(10, 10, 10), Pnt3(0, 30, 0)},
        {"cone on a flat box", Cube, Pnt3(40, 5, 30), Cone, Pnt3(12, 25, 12), Pnt3(-6, 30, 4)},
    };
    for (const Case& c : cases) {
        const TMeshBase a = Placed(c.lower, c.lowerScale, Pnt3()), b = Placed(c.upper, c.upperScale, c.upperCentre);
        // They share no volume.
        const double exact = referee::Judge(a).volume + referee::Judge(b).volume;
        for (const bool swapped : {false, true}) {
            const std::string name = std::string(c.name) + (swapped ? ", named second" : "");
            const Result r = swapped ? Unite(Route::Bool, b, a) : Unite(Route::Bool, a, b);
            ASSERT_TRUE(r.ok) << name;
            EXPECT_TRUE(r.inputsKept) << name;
            const referee::Verdict v = referee::Judge(r.united);
            EXPECT_TRUE(v.SoundClosed()) << name << ": " << v.Describe();
            EXPECT_EQ(r.placed, "") << name;
            EXPECT_LE(std::fabs(v.volume - exact), kVolumeSlack * exact) << name;
        }
    }
}

namespace {

// The placed primitive turned a quarter about z (a cylinder or cone lying on
// its side) before it is scaled and moved.
TMeshBase PlacedLying(int kind, const Pnt3& scale, const Pnt3& centre)
{
    TMeshBase m = Placed(kind, Pnt3(1, 1, 1), Pnt3());
    for (int v = 0; v < m.GetVNum(); ++v) {
        const Pnt3 q = m.GetV(v).Pos();
        m.GetV(v).Pos() = Pnt3(-q.y * scale.x, q.x * scale.y, q.z * scale.z) + centre;
    }
    return trimfix::Ready(m);
}

} // namespace

// Cubes, cylinders and cones stacked on cubes and cylinders as users stack
// them: flush (the same width, so their walls run on in one another's
// planes), lying on their sides on the other's top (touching along a line or
// at a point) and beside it. Each pair meets without passing through; the
// union must come out sound within the slack of the two volumes together.
// Flush boxes, parts touching along a line or at a point, and cylinders or
// cones beside a cylinder (curved walls touching only up to the rounding of
// their trigonometry) were refused.
TEST(UnionBattery, PrimitivesStackedFlushLyingAndBeside)
{
    enum { Cube, Cylinder, Cone };
    const char* const names[] = {"cube", "cylinder", "cone"};
    for (int lower = Cube; lower <= Cylinder; ++lower)
        for (int upper = Cube; upper <= Cone; ++upper)
            for (int placing = 1; placing < 4; ++placing) {
                const double up = 1;
                const TMeshBase a = Placed(lower, Pnt3(20, 20, 20), Pnt3());
                TMeshBase b;
                const char* how = "";
                switch (placing) {
                case 1: how = "flush"; b = Placed(upper, Pnt3(20, 10, 20), Pnt3(0, up * 30, 0)); break;
                case 2: how = "lying"; b = PlacedLying(upper, Pnt3(10, 10, 10), Pnt3(0, up * 30, 0)); break;
                default: how = "beside"; b = Placed(upper, Pnt3(10, 20, 10), Pnt3(30, 0, 0)); break;
                }
                // They share no volume.
                const double exact = referee::Judge(a).volume + referee::Judge(b).volume;
                for (const bool swapped : {false, true}) {
                    const std::string name = std::string(names[upper]) + " " + how + " on a " + names[lower] +
                        (swapped ? ", named second" : "");
                    const Result r = swapped ? Unite(Route::Bool, b, a) : Unite(Route::Bool, a, b);
                    EXPECT_TRUE(r.ok) << name << " was refused";
                    EXPECT_TRUE(r.inputsKept) << name;
                    if (!r.ok)
                        continue;
                    const referee::Verdict v = referee::Judge(r.united);
                    const bool good =
                        v.SoundClosed() && std::fabs(v.volume - exact) <= kVolumeSlack * exact && r.placed.empty();
                    EXPECT_TRUE(good) << name << ": " << v.Describe() << ", volume " << v.volume << " against "
                                      << exact << r.placed;
                }
            }
}

// A cone lying on its side over a standing cone of twice its size. Laid at the
// height the other stacked parts take, its slant passes 4.5 units above the
// apex: the parts do not meet, and the union refuses them (as for any two
// parts apart) with both kept. Lowered by 5 its slant rests on the apex (a
// single point of contact) and, slid along its slant or sunk a hair into the
// apex (a ten-millionth to a hundred-thousandth: too small a crossing to follow,
// refused once), the two unite; a thousandth above it they are apart again.
TEST(UnionBattery, AConeLyingOnAConesApex)
{
    enum { Cone = 2 };
    struct Case {
        const char* name;
        Pnt3 centre;
        bool meets;
    };
    const Case cases[] = {
        {"at the stacking height", Pnt3(0, 30, 0), false},
        {"its slant on the apex", Pnt3(0, 25, 0), true},
        {"slid along its slant", Pnt3(0.5, 24.75, 0), true},
        {"a ten-millionth into the apex", Pnt3(0, 25 - 1e-7, 0), true},
        {"a millionth into the apex", Pnt3(0, 25 - 1e-6, 0), true},
        {"a hundred-thousandth into the apex", Pnt3(0, 25 - 1e-5, 0), true},
        {"a thousandth above the apex", Pnt3(0, 25.001, 0), false},
    };
    const TMeshBase a = Placed(Cone, Pnt3(20, 20, 20), Pnt3());
    for (const Case& c : cases) {
        const TMeshBase b = PlacedLying(Cone, Pnt3(10, 10, 10), c.centre);
        const double exact = referee::Judge(a).volume + referee::Judge(b).volume;
        for (const bool swapped : {false, true}) {
            const std::string name = std::string(c.name) + (swapped ? ", named second" : "");
            const Result r = swapped ? Unite(Route::Bool, b, a) : Unite(Route::Bool, a, b);
            EXPECT_EQ(r.ok, c.meets) << name;
            EXPECT_TRUE(r.inputsKept) << name;
            if (!r.ok)
                continue;
            const referee::Verdict v = referee::Judge(r.united);
            EXPECT_TRUE(v.SoundClosed()) << name << ": " << v.Describe();
            EXPECT_EQ(r.placed, "") << name;
            EXPECT_LE(std::fabs(v.volume - exact), kVolumeSlack * exact) << name;
        }
    }
}
