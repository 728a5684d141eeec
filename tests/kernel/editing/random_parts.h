#pragma once
// Random parts of the kinds users build, for the batteries of the operations
// that work on a finished part: inflated and extruded star outlines, revolved
// profiles, and inflated parts cut along a plane (the cut capped); by hand also pipes,
// stretched spheres, the placed primitives (sharp edges, flat caps, tips),
// meshes as other programs write them (slivers, vertices of high valence), and
// parts as whole-part commands leave them (smoothed, refined, decimated, two
// united, slivered, scaled by a thousandth to ten thousand), and parts far
// from the origin, squashed thin, or united with a copy of themselves moved
// by a hair (faces nearly on faces), and boxes of quads as other programs
// export them (each quad split along a diagonal of its own, rows crowded).
// Each comes ready for surface curves (edges, normals, mean edge length).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "kernel/editing/mesh_union.h"
#include "kernel/editing/part_smoothing.h"
#include "kernel/shape/pipe_mesh.h"
#include "kernel/shape/primitive_meshes.h"
#include "kernel/shape/xsubtoy.h"
#include "tests/kernel/editing/cut_fixtures.h"
#include "tests/kernel/editing/sliver_parts.h"
#include "tests/kernel/editing/trim_fixtures.h"
#include "tests/kernel/mesh/mesh_fixtures.h"
#include "tests/kernel/shape/battery_tally.h"
#include "tests/kernel/shape/inflate_fixtures.h"
#include "tests/kernel/shape/sweep_fixtures.h"
#include "tests/referee/mesh_referee_kernel.h"

namespace randomparts {

using gomb::C3DSpline;
using gomb::cvector;
using gomb::Pnt3;
using gomb::TMeshBase;

// The length of the part's bounding box diagonal.
inline double Size(const TMeshBase& m)
{
    Pnt3 lo = m.GetV(0).Pos(), hi = lo;
    for (int v = 1; v < m.GetVNum(); ++v)
        for (int i = 0; i < 3; ++i) {
            lo[i] = std::min(lo[i], m.GetV(v).Pos()[i]);
            hi[i] = std::max(hi[i], m.GetV(v).Pos()[i]);
        }
    return (hi - lo).Magnitude();
}

enum class Kind {
    Inflated, Extruded, Revolved, Cut, Pipe, Swept, Cube, Cylinder, Cone, Sphere, Torus, Fanned, Globe,
    Smoothed, Refined, Decimated, Merged, Slivered, Scaled, Distant, Thin, Doubled, Quadded
};
// The kinds a battery runs in the suite; the others by hand (QUILLON_BATTERY_KINDS).
constexpr Kind kKinds[] = {Kind::Inflated, Kind::Extruded, Kind::Revolved, Kind::Cut};
constexpr Kind kEveryKind[] = {Kind::Inflated, Kind::Extruded, Kind::Revolved, Kind::Cut,   Kind::Pipe,
                               Kind::Swept,    Kind::Cube,     Kind::Cylinder, Kind::Cone,  Kind::Sphere,
                               Kind::Torus,    Kind::Fanned,   Kind::Globe,    Kind::Smoothed, Kind::Refined,
                               Kind::Decimated, Kind::Merged,  Kind::Slivered, Kind::Scaled,
                               Kind::Distant,  Kind::Thin,     Kind::Doubled,  Kind::Quadded};

inline const char* Name(Kind k)
{
    switch (k) {
    case Kind::Inflated: return "inflated";
    case Kind::Extruded: return "extruded";
    case Kind::Revolved: return "revolved";
    case Kind::Cut: return "cut";
    case Kind::Pipe: return "pipe";
    case Kind::Swept: return "swept";
    case Kind::Cube: return "cube";
    case Kind::Cylinder: return "cylinder";
    case Kind::Cone: return "cone";
    case Kind::Sphere: return "sphere";
    case Kind::Torus: return "torus";
    case Kind::Fanned: return "fanned";
    case Kind::Globe: return "globe";
    case Kind::Smoothed: return "smoothed";
    case Kind::Refined: return "refined";
    case Kind::Decimated: return "decimated";
    case Kind::Merged: return "merged";
    case Kind::Slivered: return "slivered";
    case Kind::Scaled: return "scaled";
    case Kind::Distant: return "distant";
    case Kind::Thin: return "thin";
    case Kind::Doubled: return "doubled";
    case Kind::Quadded: return "quadded";
    }
    return "";
}

// A revolve profile from a tip on the y axis through 4 to 12 points off it to
// the other tip, the radii wandering between 5 and 60.
inline bool RevolvedPart(std::mt19937& rng, TMeshBase& out)
{
    std::uniform_int_distribution<int> count(4, 12);
    std::uniform_real_distribution<double> radius(5, 60), step(4, 20);
    const int n = count(rng);
    cvector<Pnt3> pts;
    double y = 0;
    pts.push_back(Pnt3(0, y, 0));
    for (int i = 0; i < n; ++i) {
        y -= step(rng);
        pts.push_back(Pnt3(radius(rng), y, 0));
    }
    y -= step(rng);
    pts.push_back(Pnt3(0, y, 0));
    return CreateRevolveMeshByAxisAndPts(pts[pts.size() - 1], Pnt3(0, 1, 0), pts, out);
}

inline bool OutlinePart(std::mt19937& rng, bool extrude, TMeshBase& out)
{
    inflatetest::MessageLog quiet;
    gomb::XSubToy part;
    part.unitLen = 1.0f;
    cvector<Pnt3> outline = inflatetest::RandomStar(rng);
    std::uniform_real_distribution<double> thickness(0.3, 2.0);
    const double t = thickness(rng);
    const bool built = extrude ? part.CreateExtrudeBy2DInput(outline, Pnt3(0, 0, 1), Pnt3(), t, false)
                               : part.Create3dSubToyBy2DInput(outline, Pnt3(0, 0, 1), Pnt3(), t, false);
    if (built)
        out = part.mesh3D;
    return built;
}

// An inflated part cut along a random plane, the section closed by the cut's cap.
inline bool CutPart(std::mt19937& rng, TMeshBase& out)
{
    TMeshBase part;
    if (!cutfix::StarPart(rng, part))
        return false;
    for (int attempt = 0; attempt < 4; ++attempt) {
        const cutfix::Plane pl = cutfix::RandomPlane(part, rng);
        cutfix::PlaneCurve curve;
        if (!cutfix::AlongPlane(part, pl.point, pl.normal, 12, false, curve))
            continue;
        TMeshBase m = part;
        inflatetest::MessageLog quiet;
        if (!m.CutMesh(curve.spline, pl.view))
            continue;
        out = m;
        return true;
    }
    return false;
}

// A pipe along a stroke of steps of 8 that turns gently, or (one in three) along
// two straight legs meeting at a corner of up to 150 degrees.
inline bool PipePart(std::mt19937& rng, TMeshBase& out)
{
    std::uniform_real_distribution<double> turn(-0.15, 0.15), lift(-0.2, 0.2), corner(-2.6, 2.6);
    std::uniform_int_distribution<int> count(3, 25), third(0, 2);
    cvector<Pnt3> p;
    Pnt3 at(0, 0, 0);
    if (third(rng) == 0) {
        const double t = corner(rng);
        for (int i = -20; i <= 20; ++i)
            p.push_back(i <= 0 ? Pnt3(4.0 * i, 0, 0) : Pnt3(4.0 * i * std::cos(t), 4.0 * i * std::sin(t), 0));
    } else {
        double heading = 0, climb = 0;
        for (int i = 0, n = count(rng); i < n; ++i) {
            p.push_back(at);
            heading += turn(rng);
            climb = 0.5 * climb + 0.5 * lift(rng);
            at += Pnt3(std::cos(heading), std::sin(heading), climb) * 8.0;
        }
    }
    return CreatePipelineMeshByCurvePts(p, Pnt3(0, 0, 1), out);
}

// A sphere stretched by one of the three sweeps over an arch of random height
// and lean.
inline bool SweptPart(std::mt19937& rng, TMeshBase& out)
{
    std::uniform_real_distribution<double> foot(5, 20), height(2, 50), lean(-10, 10);
    std::uniform_int_distribution<int> sweep(0, 2), coin(0, 1);
    gomb::XSubToy part = sweepfix::PaintedSphere(3);
    C3DSpline footprint = sweepfix::Footprint(part.mesh3D, coin(rng) == 1, 0, foot(rng));
    cvector<Pnt3> arch;
    cvector<CPoint> screen;
    sweepfix::ArchOver(footprint, arch, screen, height(rng));
    const Pnt3 a = arch[0], b = arch[arch.size() - 1];
    const Pnt3 side = Pnt3(0, 0, 1).Cross(b - a).Normalize() * lean(rng);
    for (unsigned i = 0; i < arch.size(); ++i) {
        arch[i] += side * std::sin(M_PI * i / (arch.size() - 1));
        screen[i] = sweepfix::ToScreen(arch[i]);
    }
    TMeshBase swept;
    if (!sweepfix::RunSweep(sweepfix::Sweep(sweep(rng)), part, swept, footprint, arch, screen))
        return false;
    out = part.mesh3D;
    return true;
}

// A primitive as the tool places it: the unit template (the tool's own counts)
// mapped onto two axes across each other of 15 to 60 and a depth axis as long
// as the first, turned at random.
inline bool PlacedPrimitive(Kind kind, std::mt19937& rng, TMeshBase& out)
{
    TMeshBase t;
    switch (kind) {
    case Kind::Cube: CreateCubeMesh(10, 10, 10, t); break;
    case Kind::Cylinder: CreateCylinderMesh(5, 15, t); break;
    case Kind::Cone: CreateConeMesh(5, 15, t); break;
    case Kind::Sphere: CreateIcoSphereMesh(4, t); break;
    default: CreateTorusMesh(1.0f, 0.3f, t); break;
    }
    std::uniform_real_distribution<double> length(15, 60), unit(-1, 1);
    Pnt3 x(unit(rng), unit(rng), unit(rng)), y(unit(rng), unit(rng), unit(rng));
    x = x.Normalize();
    y = (y - x * x.dotmultiple(y)).Normalize();
    if (!(x.Magnitude() > 0.5 && y.Magnitude() > 0.5))
        return false;
    x = x * length(rng);
    y = y * (kind == Kind::Sphere || kind == Kind::Torus ? x.Magnitude() : length(rng));
    const Pnt3 z = x.Cross(y).Normalize() * x.Magnitude();
    for (int v = 0; v < t.GetVNum(); ++v) {
        const Pnt3 q = t.GetV(v).Pos();
        t.GetV(v).Pos() = x * q.x + y * q.y + z * q.z;
    }
    out = t;
    return true;
}

// Closed meshes as other programs write them. A prism over a convex polygon of
// 16 to 200 sides, each cap a fan from one rim corner (long slivers, one corner
// of high valence) and each side one quad of two triangles (tall ones thin).
inline bool FannedPrism(std::mt19937& rng, TMeshBase& out)
{
    std::uniform_int_distribution<int> sides(16, 200);
    std::uniform_real_distribution<double> radius(10, 80), height(2, 200), squash(0.2, 1);
    const int n = sides(rng);
    const double r = radius(rng), h = height(rng), q = squash(rng);
    std::vector<Pnt3> p;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        p.push_back(Pnt3(r * std::cos(a), q * r * std::sin(a), 0));
    }
    for (int i = 0; i < n; ++i)
        p.push_back(p[size_t(i)] + Pnt3(0, 0, h));
    std::vector<meshfix::Tri> t;
    for (int i = 1; i + 1 < n; ++i) {
        t.push_back({0, i + 1, i});
        t.push_back({n, n + i, n + i + 1});
    }
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        t.push_back({i, j, n + j});
        t.push_back({i, n + j, n + i});
    }
    out = meshfix::Make(p, t);
    return true;
}

// A globe of radius r about the origin, squashed by q along z: `parallels`
// rings of `meridians` vertices and each pole one vertex of every meridian
// (on +z and -z), faces pointing out.
inline TMeshBase GlobeOf(int meridians, int parallels, double r, double q)
{
    std::vector<Pnt3> p = {Pnt3(0, 0, q * r), Pnt3(0, 0, -q * r)};
    for (int j = 1; j <= parallels; ++j) {
        const double lat = M_PI * j / (parallels + 1);
        for (int i = 0; i < meridians; ++i) {
            const double lon = 2 * M_PI * i / meridians;
            p.push_back(Pnt3(r * std::sin(lat) * std::cos(lon), r * std::sin(lat) * std::sin(lon), q * r * std::cos(lat)));
        }
    }
    const auto at = [&](int j, int i) { return 2 + (j - 1) * meridians + (i % meridians); };
    std::vector<meshfix::Tri> t;
    for (int i = 0; i < meridians; ++i) {
        t.push_back({0, at(1, i), at(1, i + 1)});
        t.push_back({1, at(parallels, i + 1), at(parallels, i)});
        for (int j = 1; j < parallels; ++j) {
            t.push_back({at(j, i), at(j + 1, i), at(j + 1, i + 1)});
            t.push_back({at(j, i), at(j + 1, i + 1), at(j, i + 1)});
        }
    }
    return meshfix::Make(p, t);
}

// A globe of 16 to 128 meridians and 3 to 20 parallels, squashed along one axis.
inline bool Globe(std::mt19937& rng, TMeshBase& out)
{
    std::uniform_int_distribution<int> meridians(16, 128), parallels(3, 20);
    std::uniform_real_distribution<double> radius(20, 80), squash(0.1, 1);
    const int m = meridians(rng), k = parallels(rng);
    const double r = radius(rng), q = squash(rng);
    out = GlobeOf(m, k, r, q);
    return true;
}

// A box of quads as another program exports a subdivided box: 1 to 12 rows a
// side, the rows' spacing uneven (some rows a hundredth of the others: long
// slivers), each quad split along a diagonal drawn at random, the box rounded
// part of the way to a ball and stretched along its axes.
inline bool QuaddedBox(std::mt19937& rng, TMeshBase& out)
{
    std::uniform_int_distribution<int> rows(1, 12), coin(0, 1), crowd(0, 5);
    std::uniform_real_distribution<double> unit(0, 1), half(5, 60);
    int n[3];
    std::vector<double> at[3];
    for (int a = 0; a < 3; ++a) {
        n[a] = rows(rng);
        std::vector<double> w;
        double sum = 0;
        for (int i = 0; i < n[a]; ++i) {
            w.push_back(crowd(rng) == 0 ? 0.01 : 0.5 + unit(rng));
            sum += w.back();
        }
        at[a].push_back(-1);
        for (int i = 0; i < n[a]; ++i)
            at[a].push_back(at[a].back() + 2 * w[size_t(i)] / sum);
        at[a].back() = 1;
    }
    const double round = unit(rng);
    const Pnt3 size(half(rng), half(rng), half(rng));
    std::vector<Pnt3> p;
    std::vector<int> index(size_t((n[0] + 1) * (n[1] + 1) * (n[2] + 1)), -1);
    const auto vertex = [&](int i, int j, int k) {
        int& slot = index[size_t((i * (n[1] + 1) + j) * (n[2] + 1) + k)];
        if (slot < 0) {
            const Pnt3 c(at[0][size_t(i)], at[1][size_t(j)], at[2][size_t(k)]);
            const Pnt3 s = c.Normalize() * std::max({std::fabs(c.x), std::fabs(c.y), std::fabs(c.z)});
            const Pnt3 q = c * (1 - round) + s * round;
            slot = int(p.size());
            p.push_back(Pnt3(q.x * size.x, q.y * size.y, q.z * size.z));
        }
        return slot;
    };
    std::vector<meshfix::Tri> t;
    for (int a = 0; a < 3; ++a) {
        const int u = (a + 1) % 3, v = (a + 2) % 3;
        for (const int side : {0, n[a]})
            for (int i = 0; i < n[u]; ++i)
                for (int j = 0; j < n[v]; ++j) {
                    int q[4];
                    const int du[4] = {0, 1, 1, 0}, dv[4] = {0, 0, 1, 1};
                    for (int c = 0; c < 4; ++c) {
                        int g[3];
                        g[a] = side;
                        g[u] = i + du[c];
                        g[v] = j + dv[c];
                        q[c] = vertex(g[0], g[1], g[2]);
                    }
                    if (side == 0)
                        std::swap(q[1], q[3]);
                    if (coin(rng) == 0) {
                        t.push_back({q[0], q[1], q[2]});
                        t.push_back({q[0], q[2], q[3]});
                    } else {
                        t.push_back({q[0], q[1], q[3]});
                        t.push_back({q[1], q[2], q[3]});
                    }
                }
    }
    out = meshfix::Make(p, t);
    return true;
}

bool Part(Kind kind, std::mt19937& rng, TMeshBase& out);

inline void Move(TMeshBase& m, const Pnt3& by)
{
    for (int v = 0; v < m.GetVNum(); ++v)
        m.GetV(v).Pos() += by;
}

// m united with `other` moved by `by`; false, m unchanged, when the union refuses.
inline bool UnitedWithMoved(TMeshBase& m, TMeshBase other, const Pnt3& by)
{
    Move(other, by);
    other = trimfix::Ready(other);
    TMeshBase united;
    gomb::cvector<gomb::C3DLine> la, lb;
    if (!MeshBoolOperator(united, m, other, 0, la, lb))
        return false;
    m = united;
    return true;
}

// A part of one of the suite's kinds as a whole-part command leaves it: the
// whole part smoothed, refined or decimated to a fifth to four fifths of its
// vertices, two such parts overlapping united, some edges split a hair from an
// end or off their middle, the part scaled by 1e-3 to 1e4, moved 1e3 to 1e5
// from the origin, squashed along a random axis to a hundredth to a tenth of
// its depth, or united with a copy of itself moved a millionth to a
// thousandth of its size.
inline bool WorkedPart(Kind kind, std::mt19937& rng, TMeshBase& out)
{
    std::uniform_int_distribution<int> base(0, 3);
    std::uniform_real_distribution<double> unit(0, 1);
    TMeshBase m;
    if (!Part(kKinds[base(rng)], rng, m))
        return false;
    inflatetest::MessageLog quiet;
    switch (kind) {
    case Kind::Smoothed: gomb::editing::SmoothWholePart(m); break;
    case Kind::Refined: {
        if (m.GetVNum() > 20000)
            return false;
        gomb::cvector<int> flags(unsigned(m.GetVNum()), 1);
        if (!m.RefineLocalMesh(flags, false))
            return false;
        break;
    }
    case Kind::Decimated: {
        TMeshBase reduced;
        if (!m.Simplification(reduced, int(m.GetVNum() * (0.2 + 0.6 * unit(rng))), true))
            return false;
        m = reduced;
        break;
    }
    case Kind::Merged: {
        TMeshBase other;
        if (!Part(kKinds[base(rng)], rng, other))
            return false;
        const Pnt3 by = cutfix::RandomUnit(rng) * ((0.15 + 0.3 * unit(rng)) * (Size(m) + Size(other)));
        if (!UnitedWithMoved(m, other, by))
            return false;
        break;
    }
    case Kind::Slivered: m = sliverparts::Slivered(m, rng, 0.05 + 0.35 * unit(rng), std::pow(10.0, -3 - 6 * unit(rng))); break;
    case Kind::Distant: {
        Move(m, cutfix::RandomUnit(rng) * std::pow(10.0, 3 + 2 * unit(rng)));
        break;
    }
    case Kind::Thin: {
        const Pnt3 axis = cutfix::RandomUnit(rng);
        const double keep = std::pow(10.0, -2 + unit(rng));
        for (int v = 0; v < m.GetVNum(); ++v) {
            const Pnt3 p = m.GetV(v).Pos();
            m.GetV(v).Pos() = p - axis * ((1 - keep) * axis.dotmultiple(p));
        }
        break;
    }
    case Kind::Doubled: {
        const Pnt3 by = cutfix::RandomUnit(rng) * (std::pow(10.0, -6 + 3 * unit(rng)) * Size(m));
        if (!UnitedWithMoved(m, m, by))
            return false;
        break;
    }
    default: {
        const double scale = std::pow(10.0, -3 + 7 * unit(rng));
        for (int v = 0; v < m.GetVNum(); ++v)
            m.GetV(v).Pos() = m.GetV(v).Pos() * scale;
        break;
    }
    }
    out = m;
    return true;
}

// A random part of the kind that the referee finds sound and closed; false when none came in a few tries (the builders' own batteries answer
// for their unsound results).
inline bool Part(Kind kind, std::mt19937& rng, TMeshBase& out)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        TMeshBase m;
        bool built = false;
        switch (kind) {
        case Kind::Inflated: built = OutlinePart(rng, false, m); break;
        case Kind::Extruded: built = OutlinePart(rng, true, m); break;
        case Kind::Revolved: built = RevolvedPart(rng, m); break;
        case Kind::Cut: built = CutPart(rng, m); break;
        case Kind::Pipe: built = PipePart(rng, m); break;
        case Kind::Swept: built = SweptPart(rng, m); break;
        case Kind::Fanned: built = FannedPrism(rng, m); break;
        case Kind::Globe: built = Globe(rng, m); break;
        case Kind::Quadded: built = QuaddedBox(rng, m); break;
        case Kind::Cube:
        case Kind::Cylinder:
        case Kind::Cone:
        case Kind::Sphere:
        case Kind::Torus: built = PlacedPrimitive(kind, rng, m); break;
        default: built = WorkedPart(kind, rng, m); break;
        }
        if (!built)
            continue;
        const referee::Verdict v = referee::Judge(m);
        if (!v.SoundClosed())
            continue;
        out = trimfix::Ready(m);
        return true;
    }
    return false;
}

// How a result on a part of the kind is judged: every kind is closed, the cut
// one by its cap, so a result must enclose a positive volume too.
inline battery::Shape ShapeOf(Kind) { return battery::Shape::Closed; }

inline std::string Label(Kind k, unsigned seed) { return std::string(Name(k)) + " seed " + std::to_string(seed); }

// Makes the part of the kind from the seed and hands it to each(kind, seed,
// part, rng) with the generator that made it, for the case's other draws;
// false when no part came.
template <class Each>
bool ForPart(Kind kind, unsigned seed, Each each)
{
    std::mt19937 rng(seed);
    TMeshBase part;
    if (!Part(kind, rng, part))
        return false;
    each(kind, seed, part, rng);
    return true;
}

// The kinds named in QUILLON_BATTERY_KINDS (names, commas between; "all" for
// every kind), or none.
inline std::vector<Kind> KindsByHand()
{
    std::vector<Kind> kinds;
    const char* s = std::getenv("QUILLON_BATTERY_KINDS");
    if (!s)
        return kinds;
    const std::string list = std::string(",") + s + ",";
    for (const Kind k : kEveryKind)
        if (list == ",all," || list.find(std::string(",") + Name(k) + ",") != std::string::npos)
            kinds.push_back(k);
    return kinds;
}

// The parts of a battery: `suiteRounds` of each kind (QUILLON_BATTERY_CASES by
// hand), each from a seed of its own, the battery's first seed
// (QUILLON_BATTERY_SEED by hand) + 4 × round + kind, so that any case can be
// run again alone with ForPart. Kinds chosen by hand take seeds first +
// 16 × round + kind instead (32 × round once a kind past the sixteenth is
// chosen).
template <class Each>
void ForEachPart(unsigned suiteSeed, int suiteRounds, Each each)
{
    const unsigned first = battery::Seed(suiteSeed);
    const std::vector<Kind> byHand = KindsByHand();
    unsigned stride = 16;
    for (const Kind kind : byHand)
        if (int(kind) >= 16)
            stride = 32;
    for (int i = 0, n = battery::Cases(suiteRounds); i < n; ++i) {
        if (byHand.empty())
            for (const Kind kind : kKinds)
                ForPart(kind, first + unsigned(4 * i + int(kind)), each);
        for (const Kind kind : byHand)
            ForPart(kind, first + stride * unsigned(i) + unsigned(kind), each);
    }
}

} // namespace randomparts
