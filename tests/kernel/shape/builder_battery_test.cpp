// The free mesh builders (revolve, pipe, torus and the other primitives) over a
// table of degenerate inputs and over random valid ones with a fixed seed:
// every result is a sound closed mesh, or a refusal that leaves the mesh as it
// was. Valid inputs are never refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "kernel/geometry/angles_distances.h"
#include "kernel/shape/pipe_mesh.h"
#include "kernel/shape/primitive_meshes.h"
#include "tests/kernel/shape/battery_tally.h"
#include "tests/kernel/shape/outline_part_fixtures.h"

using gomb::cvector;
using gomb::Pnt3;
using gomb::TMeshBase;

namespace {

constexpr double kPi = 3.14159265358979323846;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

cvector<Pnt3> Points(std::initializer_list<Pnt3> list)
{
    cvector<Pnt3> v;
    for (const Pnt3& p : list)
        v.push_back(p);
    return v;
}

struct CurveCase {
    std::string name;
    cvector<Pnt3> points;
    Pnt3 direction; // the revolve's axis direction or the pipe's side
};

// A revolve profile as the tool passes it: from a tip on the axis (the y axis,
// pointing from the last point to the first) through points off it to the
// other tip, heights falling.
cvector<Pnt3> Profile(std::initializer_list<double> radii, double step = 10)
{
    cvector<Pnt3> v;
    const int n = int(radii.size());
    int i = 0;
    for (double r : radii)
        v.push_back(Pnt3(r, (n - 1 - i++) * step, 0));
    return v;
}

bool Revolve(const CurveCase& c, TMeshBase& mesh)
{
    const Pnt3 last = c.points.size() > 0 ? c.points[c.points.size() - 1] : Pnt3();
    return CreateRevolveMeshByAxisAndPts(last, c.direction, c.points, mesh);
}

std::vector<CurveCase> RevolveTable()
{
    const Pnt3 up(0, 1, 0);
    cvector<Pnt3> repeated = Profile({0, 20, 30, 30, 20, 0});
    repeated[3] = repeated[2];
    cvector<Pnt3> flatTip = Profile({0, 20, 30, 0});
    flatTip[0] = Pnt3(5, flatTip[1].y, 0); // the tip off the axis, in the plane of the first ring
    return {
        {"three points", Profile({0, 20, 0}), up},
        {"axis from the first tip to the last", Profile({0, 20, 30, 10, 0}), Pnt3(0, -1, 0)},
        {"repeated point", repeated, up},
        {"repeated tip", Points({Pnt3(0, 30, 0), Pnt3(0, 30, 0), Pnt3(20, 15, 0), Pnt3(0, 0, 0)}), up},
        {"inner point on the axis", Profile({0, 20, 0, 20, 0}), up},
        {"all on the axis (zero radius)", Profile({0, 0, 0, 0}), up},
        {"one point", Points({Pnt3(1, 1, 1), Pnt3(1, 1, 1), Pnt3(1, 1, 1)}), up},
        {"zero axis", Profile({0, 20, 0}), Pnt3(0, 0, 0)},
        {"tip in the first ring's plane", flatTip, up},
        {"not a number", Points({Pnt3(0, 20, 0), Pnt3(kNaN, 10, 0), Pnt3(0, 0, 0)}), up},
        {"two points", Profile({0, 0}), up},
        {"tiny", Profile({0, 1e-4, 0}, 1e-4), up},
        {"crossing the axis", Profile({0, 20, -20, 0}), up},
        {"folding back over itself",
         Points({Pnt3(0, 40, 0), Pnt3(30, 10, 0), Pnt3(30, 35, 0), Pnt3(10, 20, 0), Pnt3(0, 0, 0)}), up},
    };
}

std::vector<CurveCase> PipeTable()
{
    const Pnt3 side(0, 0, 1);
    cvector<Pnt3> straight, repeated, hairpin, loop, zigzag;
    for (int i = 0; i < 8; ++i)
        straight.push_back(Pnt3(10 * i, 0, 0));
    repeated = straight;
    repeated[4] = repeated[3];
    for (int i = 0; i < 6; ++i)
        hairpin.push_back(Pnt3(10 * i, 0, 0));
    for (int i = 5; i >= 0; --i)
        hairpin.push_back(Pnt3(10 * i, 4, 0));
    // Bends far wider than the tube, alternating: each ring starts on its bend's side.
    for (int i = 0; i < 6; ++i)
        zigzag.push_back(Pnt3(500 * i, i % 2 == 1 ? 60 : 0, 0));
    for (int i = 0; i <= 12; ++i)
        loop.push_back(Pnt3(30 * std::cos(2 * kPi * i / 12), 30 * std::sin(2 * kPi * i / 12), 0));
    return {
        {"three points", Points({Pnt3(0, 0, 0), Pnt3(10, 0, 0), Pnt3(20, 0, 0)}), side},
        {"straight", straight, side},
        {"repeated point", repeated, side},
        {"repeated end", Points({Pnt3(0, 0, 0), Pnt3(10, 0, 0), Pnt3(20, 0, 0), Pnt3(20, 0, 0)}), side},
        {"side along the curve", straight, Pnt3(1, 0, 0)},
        {"side almost along the curve", straight, Pnt3(1, 0, 1e-9)},
        {"zero side", straight, Pnt3(0, 0, 0)},
        {"one point", Points({Pnt3(1, 1, 1), Pnt3(1, 1, 1), Pnt3(1, 1, 1)}), side},
        {"hairpin tighter than the tube", hairpin, side},
        {"closed loop", loop, side},
        {"zigzag of bends wider than the tube", zigzag, side},
        {"not a number", Points({Pnt3(0, 0, 0), Pnt3(kNaN, 0, 0), Pnt3(20, 0, 0)}), side},
    };
}

TEST(BuilderBattery, RevolveDegenerateAndRandomProfiles)
{
    battery::Tally tally("revolve");
    for (const CurveCase& c : RevolveTable()) {
        TMeshBase mesh = inflatetest::Marker(), before = mesh;
        tally.Judge(c.name, Revolve(c, mesh), mesh, before);
    }
    std::mt19937 rng(battery::Seed(53));
    std::uniform_real_distribution<double> radius(3, 60), step(2, 25);
    std::uniform_int_distribution<int> count(3, 30);
    for (int k = 0, rounds = battery::Cases(40); k < rounds; ++k) {
        // Tips on the axis, every inner point off it, heights falling: a simple
        // profile on one side of the axis.
        const int n = count(rng);
        cvector<Pnt3> p;
        double y = 0;
        for (int i = 0; i < n; ++i) {
            p.push_back(Pnt3(i == 0 || i == n - 1 ? 0.0 : radius(rng), -y, 0));
            y += step(rng);
        }
        TMeshBase mesh = inflatetest::Marker(), before = mesh;
        tally.JudgeBuilt("random " + std::to_string(k), Revolve({"", p, Pnt3(0, 1, 0)}, mesh), mesh, before);
    }
}

TEST(BuilderBattery, PipeDegenerateAndRandomCurves)
{
    battery::Tally tally("pipe");
    for (const CurveCase& c : PipeTable()) {
        TMeshBase mesh = inflatetest::Marker(), before = mesh;
        tally.Judge(c.name, CreatePipelineMeshByCurvePts(c.points, c.direction, mesh), mesh, before);
    }
    std::mt19937 rng(battery::Seed(530));
    std::uniform_real_distribution<double> turn(-0.15, 0.15), lift(-0.2, 0.2);
    std::uniform_int_distribution<int> count(3, 25);
    for (int k = 0, rounds = battery::Cases(40); k < rounds; ++k) {
        // Steps of 8 turning by at most 0.15 rad: bends of radius 50 and more
        // around a tube of radius 10, the side across the drawing plane.
        const int n = count(rng);
        cvector<Pnt3> p;
        Pnt3 at(0, 0, 0);
        double heading = 0, climb = 0;
        for (int i = 0; i < n; ++i) {
            p.push_back(at);
            heading += turn(rng);
            climb = 0.5 * climb + 0.5 * lift(rng);
            at += Pnt3(std::cos(heading), std::sin(heading), climb) * 8.0;
        }
        TMeshBase mesh = inflatetest::Marker(), before = mesh;
        tally.JudgeBuilt("random " + std::to_string(k), CreatePipelineMeshByCurvePts(p, Pnt3(0, 0, 1), mesh), mesh,
                         before);
    }
}

// A stroke along the corners given, with points every step as the pipe tool
// samples it; jitter moves each inner point up to that far across the drawing
// plane's axes, as a hand does.
cvector<Pnt3> Stroke(std::initializer_list<Pnt3> corners, double step, double jitter = 0, unsigned seed = 1)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> wobble(-jitter, jitter);
    const std::vector<Pnt3> c(corners);
    cvector<Pnt3> v;
    v.push_back(c[0]);
    for (size_t i = 1; i < c.size(); ++i) {
        const int pieces = std::max(1, int(std::lround((c[i] - c[i - 1]).Magnitude() / step)));
        for (int k = 1; k <= pieces; ++k)
            v.push_back(c[i - 1] + (c[i] - c[i - 1]) * (double(k) / pieces));
    }
    for (int i = 1; i + 1 < int(v.size()); ++i)
        v[i] += Pnt3(wobble(rng), wobble(rng), 0);
    return v;
}

// Two legs of 150 meeting at the origin, the second turned by turn radians.
cvector<Pnt3> Bent(double turnDegrees, double step = 4)
{
    const double t = turnDegrees * kPi / 180;
    return Stroke({Pnt3(-150, 0, 0), Pnt3(0, 0, 0), Pnt3(150 * std::cos(t), 150 * std::sin(t), 0)}, step);
}

TEST(BuilderBattery, PipeAlongSharpCorners)
{
    // A corner tighter than the tube (radius 10) folded it into itself on the
    // inside of the turn, and the tube was refused; legs closer together than
    // the tube is wide still cross.
    battery::Tally tally("pipe corners");
    const Pnt3 side(0, 0, 1);
    struct Case {
        std::string name;
        cvector<Pnt3> points;
        bool builds;
    };
    std::vector<Case> cases;
    for (double turn : {30.0, 60.0, 90.0, 120.0, 150.0, 165.0})
        cases.push_back({"turned by " + std::to_string(int(turn)) + " degrees", Bent(turn), true});
    cases.push_back({"L with points every 1.5", Bent(90, 1.5), true});
    cases.push_back({"L with points every 12", Bent(90, 12), true});
    cases.push_back({"L drawn by hand",
                     Stroke({Pnt3(0, 150, 0), Pnt3(0, 2, 0), Pnt3(2, 0, 0), Pnt3(150, 0, 0)}, 4, 0.8, 7), true});
    cases.push_back({"V with its tip cut short",
                     Stroke({Pnt3(-40, 150, 0), Pnt3(-1.5, 0, 0), Pnt3(1.5, 0, 0), Pnt3(40, 150, 0)}, 4), true});
    for (double apart : {24.0, 40.0, 60.0, 140.0})
        cases.push_back({"hairpin with legs " + std::to_string(int(apart)) + " apart",
                         Stroke({Pnt3(150, 0, 0), Pnt3(0, 0, 0), Pnt3(0, apart, 0), Pnt3(150, apart, 0)}, 4), true});
    cases.push_back({"hairpin drawn by hand",
                     Stroke({Pnt3(150, 0, 0), Pnt3(5, 0, 0), Pnt3(0, 20, 0), Pnt3(5, 50, 0), Pnt3(150, 50, 0)}, 3,
                            0.8, 11),
                     true});
    cases.push_back({"zigzag",
                     Stroke({Pnt3(0, 0, 0), Pnt3(60, 80, 0), Pnt3(120, 0, 0), Pnt3(180, 80, 0), Pnt3(240, 0, 0)}, 4),
                     true});
    cases.push_back({"square spiral", Stroke({Pnt3(0, 0, 0), Pnt3(200, 0, 0), Pnt3(200, 150, 0),
                                              Pnt3(50, 150, 0), Pnt3(50, 60, 0), Pnt3(140, 60, 0)},
                                             4),
                     true});
    cases.push_back({"hairpin with legs 12 apart",
                     Stroke({Pnt3(150, 0, 0), Pnt3(0, 0, 0), Pnt3(0, 12, 0), Pnt3(150, 12, 0)}, 4), false});
    cases.push_back({"legs that cross",
                     Stroke({Pnt3(0, 0, 0), Pnt3(150, 150, 0), Pnt3(150, 0, 0), Pnt3(0, 150, 0)}, 4), false});
    cases.push_back({"a turn straight back", Stroke({Pnt3(0, 0, 0), Pnt3(150, 0, 0), Pnt3(50, 0, 0)}, 4), false});
    for (const Case& c : cases) {
        for (bool reverse : {false, true}) {
            cvector<Pnt3> p;
            for (int i = 0; i < int(c.points.size()); ++i)
                p.push_back(c.points[reverse ? int(c.points.size()) - 1 - i : i]);
            const std::string name = c.name + (reverse ? ", drawn back" : "");
            TMeshBase mesh = inflatetest::Marker(), before = mesh;
            const bool built = CreatePipelineMeshByCurvePts(p, side, mesh);
            if (!c.builds) {
                EXPECT_FALSE(built) << name;
                tally.Judge(name, built, mesh, before);
                continue;
            }
            tally.JudgeBuilt(name, built, mesh, before);
            if (!built)
                continue;
            // The tube still runs from the first drawn point to the last and
            // keeps to the stroke: no vertex farther from it than the tube's
            // radius and the rounding of a corner.
            EXPECT_EQ((mesh.GetV(0).Pos() - p[0]).Magnitude(), 0.0) << name;
            EXPECT_EQ((mesh.GetV(mesh.GetVNum() - 1).Pos() - p[int(p.size()) - 1]).Magnitude(), 0.0) << name;
            double farthest = 0;
            for (int v = 0; v < mesh.GetVNum(); ++v) {
                int segment = 0;
                farthest = std::max(farthest, GetDistanceFromPtToPolyLine(mesh.GetV(v).Pos(), p, segment, -1));
            }
            EXPECT_LT(farthest, 25.0) << name;
        }
    }
}

// Curves as hands draw them, a seed each, without the care the random cases
// above take, at scales from a hundredth to a hundred, about a tilted axis and
// sometimes far from the origin: revolve profiles whose tips lie off the axis,
// some whose heights go back and forth and whose radii cross the axis; pipes
// along walks in three dimensions turning gently to wildly, a few with the
// side at any angle and steps from a hair to 40 units. Every result is sound
// or a refusal that leaves the mesh as it was.
TEST(BuilderBattery, WildProfilesAndPaths)
{
    battery::Tally revolve("revolve (wild)"), pipe("pipe (wild)");
    const unsigned first = battery::Seed(5420);
    for (int k = 0, rounds = battery::Cases(24); k < rounds; ++k) {
        std::mt19937 rng(first + unsigned(k));
        std::uniform_real_distribution<double> unit(0, 1);
        const double scale = std::pow(10.0, -2 + 4 * unit(rng)), far = unit(rng) < 0.3 ? 1e5 * unit(rng) : 0;
        const Pnt3 off = Pnt3(unit(rng) - 0.5, unit(rng) - 0.5, unit(rng) - 0.5) * far;
        Pnt3 axis(unit(rng) - 0.5, unit(rng) - 0.5, unit(rng) - 0.5);
        axis = axis.Magnitude() > 1e-3 ? axis.Normalize() : Pnt3(0, 1, 0);
        const Pnt3 across = (std::fabs(axis.x) < 0.9 ? Pnt3(1, 0, 0) : Pnt3(0, 0, 1)).Cross(axis).Normalize();
        const std::string name = "seed " + std::to_string(first + unsigned(k));
        {
            // One case in three draws back and forth across the axis; the others
            // wander only off the tips.
            const bool wild = unit(rng) < 0.3;
            const int n = 3 + int(unit(rng) * 30);
            cvector<Pnt3> p;
            double h = 0;
            int tipsOff = 0;
            for (int i = 0; i < n; ++i) {
                const bool tip = i == 0 || i == n - 1;
                double r = tip ? (unit(rng) < 0.7 ? 0 : 3 * unit(rng)) : 2 + 58 * unit(rng);
                tipsOff += tip && r > 0;
                if (wild && !tip && unit(rng) < 0.1)
                    r -= 70;
                p.push_back(off + (axis * (-h) + across * r) * scale);
                h += wild && unit(rng) < 0.15 ? -5 * unit(rng) : 20 * unit(rng);
            }
            TMeshBase mesh = inflatetest::Marker(), before = mesh;
            revolve.Judge(name + (wild ? " back and forth" : "") + " tips off " + std::to_string(tipsOff),
                          CreateRevolveMeshByAxisAndPts(p[p.size() - 1], axis, p, mesh), mesh, before);
        }
        {
            // A tube of radius 10 × scale along steps of 1.6 to 12 × scale,
            // drawn on the plane across its side and turning by up to 0.01 to
            // 1 radian a step; or, with the side drawn at random, a walk in
            // space of steps from a hair to 40.
            const int n = 3 + int(unit(rng) * 60);
            const double wildness = std::pow(10.0, -2 + 2 * unit(rng));
            const bool anySide = unit(rng) < 0.2;
            const double step = anySide ? std::pow(10.0, -3 + 4.6 * unit(rng)) : 8 * scale;
            cvector<Pnt3> p;
            Pnt3 at = off, heading = axis;
            for (int i = 0; i < n; ++i) {
                p.push_back(at);
                Pnt3 wobble = Pnt3(unit(rng) - 0.5, unit(rng) - 0.5, unit(rng) - 0.5);
                // Drawn on the plane across the side, as the tool draws it.
                if (!anySide)
                    wobble -= across * across.dotmultiple(wobble);
                const Pnt3 turned = heading + wobble * (2 * wildness);
                if (turned.Magnitude() > 1e-6)
                    heading = turned.Normalize();
                at += heading * (step * (0.2 + 1.3 * unit(rng)));
            }
            const Pnt3 side = anySide ? Pnt3(unit(rng) - 0.5, unit(rng) - 0.5, unit(rng) - 0.5) : across * scale;
            TMeshBase mesh = inflatetest::Marker(), before = mesh;
            pipe.Judge(name + " turning " + std::to_string(wildness) + (anySide ? " any side" : ""), CreatePipelineMeshByCurvePts(p, side, mesh), mesh, before);
        }
    }
}

TEST(BuilderBattery, TorusRadii)
{
    battery::Tally tally("torus");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* name;
        float R, r;
    } table[] = {
        {"tube equal to ring", 1.0f, 1.0f},   {"tube above ring", 1.0f, 1.5f},   {"tube a hair below ring", 1.0f, 0.9999999f},
        {"zero tube", 1.0f, 0.0f},            {"tiny tube", 1.0f, 1e-7f},        {"negative tube", 1.0f, -0.3f},
        {"zero ring", 0.0f, 0.3f},            {"negative ring", -1.0f, 0.3f},    {"not a number", nan, 0.3f},
        {"tube not a number", 1.0f, nan},     {"the document's torus", 1.0f, 0.3f}, {"the tool's thickest", 1.0f, 0.85f},
    };
    for (const auto& c : table) {
        TMeshBase mesh = inflatetest::Marker(), before = mesh;
        CreateTorusMesh(c.R, c.r, mesh);
        tally.Judge(c.name, !unionfix::SameMesh(mesh, before), mesh, before);
    }
    std::mt19937 rng(battery::Seed(5300));
    std::uniform_real_distribution<float> ring(0.1f, 100.0f), share(0.01f, 0.9f);
    for (int k = 0, n = battery::Cases(20); k < n; ++k) {
        const float R = ring(rng), r = R * share(rng);
        TMeshBase mesh = inflatetest::Marker(), before = mesh;
        CreateTorusMesh(R, r, mesh);
        tally.JudgeBuilt("random " + std::to_string(k), !unionfix::SameMesh(mesh, before), mesh, before);
    }
}

TEST(BuilderBattery, PrimitiveCounts)
{
    battery::Tally tally("sphere, cube, cylinder, cone");
    const std::pair<std::string, std::function<void(TMeshBase&)>> table[] = {
        {"sphere level 0", [](TMeshBase& m) { CreateIcoSphereMesh(0, m); }},
        {"sphere level 1", [](TMeshBase& m) { CreateIcoSphereMesh(1, m); }},
        {"sphere level 5", [](TMeshBase& m) { CreateIcoSphereMesh(5, m); }},
        {"cube 0 0 0", [](TMeshBase& m) { CreateCubeMesh(0, 0, 0, m); }},
        {"cube 1 1 1", [](TMeshBase& m) { CreateCubeMesh(1, 1, 1, m); }},
        {"cube 7 1 3", [](TMeshBase& m) { CreateCubeMesh(7, 1, 3, m); }},
        {"cube 10 10 10", [](TMeshBase& m) { CreateCubeMesh(10, 10, 10, m); }},
        {"cylinder 0 0", [](TMeshBase& m) { CreateCylinderMesh(0, 0, m); }},
        {"cylinder 1 1", [](TMeshBase& m) { CreateCylinderMesh(1, 1, m); }},
        {"cylinder 5 15", [](TMeshBase& m) { CreateCylinderMesh(5, 15, m); }},
        {"cylinder 40 1", [](TMeshBase& m) { CreateCylinderMesh(40, 1, m); }},
        {"cone 0 0", [](TMeshBase& m) { CreateConeMesh(0, 0, m); }},
        {"cone 1 1", [](TMeshBase& m) { CreateConeMesh(1, 1, m); }},
        {"cone 5 15", [](TMeshBase& m) { CreateConeMesh(5, 15, m); }},
        {"cone 1 40", [](TMeshBase& m) { CreateConeMesh(1, 40, m); }},
    };
    for (const auto& c : table) {
        TMeshBase mesh, before;
        c.second(mesh);
        tally.JudgeBuilt(c.first, mesh.GetFNum() > 0, mesh, before);
    }
}

} // namespace
