// Both union routes on two overlapping 65k-triangle spheres, beside CGAL's
// corefinement union on the same pair (each route's counter vs_cgal is its time
// over CGAL's, best of three runs of CGAL's union); the union of the placements
// that the general case does not meet; and the search for crossing face pairs
// among slivers whose centres crowd towards one point.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <vector>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Surface_mesh.h>

#include "kernel/curves/c3dline.h"
#include "kernel/editing/face_intersect.h"
#include "kernel/editing/intersect_merge.h"
#include "kernel/editing/mesh_union.h"
#include "kernel/shape/primitive_meshes.h"
#include "platform/prompter.h"
#include "bench/bench_support.h"

namespace {

using gomb::Pnt3;
using gomb::TMeshBase;

// A latitude-longitude sphere: 128 bands of 256 sectors, 65 024 triangles,
// faces counter-clockwise seen from outside.
TMeshBase LatLongSphere(double r, const Pnt3& c)
{
    const int bands = 128, sectors = 256;
    TMeshBase m;
    auto add = [&m](const Pnt3& p) {
        gomb::TVert v;
        v.Pos() = p;
        m.SetV(v);
    };
    add(c + Pnt3(0, 0, r));
    for (int k = 1; k < bands; ++k) {
        const double theta = M_PI * k / bands;
        for (int i = 0; i < sectors; ++i) {
            const double phi = 2 * M_PI * (i + 0.5 * (k % 2)) / sectors;
            const double ring = r * std::sin(theta);
            add(c + Pnt3(ring * std::cos(phi), ring * std::sin(phi), r * std::cos(theta)));
        }
    }
    add(c + Pnt3(0, 0, -r));
    const int south = m.GetVNum() - 1;
    auto id = [&](int k, int i) { return 1 + (k - 1) * sectors + (i % sectors); };
    auto face = [&m](int a, int b, int d) {
        gomb::TFace f;
        f.SetIndex(a, b, d);
        m.SetF(f);
    };
    for (int i = 0; i < sectors; ++i)
        face(0, id(1, i), id(1, i + 1));
    for (int k = 1; k + 1 < bands; ++k)
        for (int i = 0; i < sectors; ++i) {
            face(id(k, i), id(k + 1, i), id(k + 1, i + 1));
            face(id(k, i), id(k + 1, i + 1), id(k, i + 1));
        }
    for (int i = 0; i < sectors; ++i)
        face(id(bands - 1, i), south, id(bands - 1, i + 1));
    m.CreateMeshEdges();
    m.ComputeNormals(false, true);
    m.SetBoundaryFlag(0, 0, 0);
    return m;
}

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using SurfaceMesh = CGAL::Surface_mesh<Kernel::Point_3>;

SurfaceMesh ToCgal(const TMeshBase& m)
{
    SurfaceMesh s;
    std::vector<SurfaceMesh::Vertex_index> v;
    for (int i = 0; i < m.GetVNum(); ++i) {
        const Pnt3& p = m.GetV(i).Pos();
        v.push_back(s.add_vertex(Kernel::Point_3(p.x, p.y, p.z)));
    }
    for (int f = 0; f < m.GetFNum(); ++f)
        s.add_face(v[m.GetF(f).GetIndex(0)], v[m.GetF(f).GetIndex(1)], v[m.GetF(f).GetIndex(2)]);
    return s;
}

const TMeshBase& SphereA()
{
    static const TMeshBase m = LatLongSphere(50, Pnt3(0, 0, 0));
    return m;
}
const TMeshBase& SphereB()
{
    static const TMeshBase m = LatLongSphere(50, Pnt3(50, 7, 3));
    return m;
}

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

double CgalSeconds()
{
    static const double best = [] {
        const SurfaceMesh a0 = ToCgal(SphereA()), b0 = ToCgal(SphereB());
        double t = 1e300;
        for (int i = 0; i < 3; ++i) {
            SurfaceMesh a = a0, b = b0, out;
            const auto t0 = Clock::now();
            CGAL::Polygon_mesh_processing::corefine_and_compute_union(a, b, out);
            t = std::min(t, Seconds(t0));
        }
        return t;
    }();
    return best;
}

// Runs one union route per iteration on fresh copies; failures would show a
// message: they are counted instead.
template <typename Unite>
void RunRoute(benchmark::State& state, Unite unite)
{
    int failures = 0;
    const platform::Prompter old = platform::SetPrompter([&failures](const platform::MsgRequest&) {
        ++failures;
        return platform::MsgAnswer::OK;
    });
    const double cgal = CgalSeconds();
    {
        // One union before the loop, untimed, as CGAL's best run is warm: the
        // first in the process takes its memory fresh from the system, which
        // a slow machine may let be the only run timed.
        TMeshBase a = SphereA(), b = SphereB();
        unite(a, b);
    }
    int faces = 0;
    double total = 0.0;
    long faults = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TMeshBase a = SphereA(), b = SphereB();
        state.ResumeTiming();
        const long f0 = benchsupport::MinorFaults();
        const auto t0 = Clock::now();
        faces = unite(a, b);
        total += Seconds(t0);
        faults += benchsupport::MinorFaults() - f0;
        benchmark::DoNotOptimize(faces);
    }
    platform::SetPrompter(old);
    state.counters["faces"] = faces;
    state.counters["failures"] = failures;
    state.counters["vs_cgal"] = total / static_cast<double>(state.iterations()) / cgal;
    state.counters["faults"] = double(faults) / static_cast<double>(state.iterations());
}

void BM_MeshBoolOperator(benchmark::State& state)
{
    RunRoute(state, [](TMeshBase& a, TMeshBase& b) {
        TMeshBase out;
        gomb::cvector<gomb::C3DLine> la, lb;
        return MeshBoolOperator(out, a, b, 0, la, lb) ? out.GetFNum() : 0;
    });
}
BENCHMARK(BM_MeshBoolOperator)->Unit(benchmark::kMillisecond);

void BM_IntersectAndMergeMesh(benchmark::State& state)
{
    RunRoute(state, [](TMeshBase& a, TMeshBase& b) { return IntersectAndMergeMesh(&a, &b) ? a.GetFNum() : 0; });
}
BENCHMARK(BM_IntersectAndMergeMesh)->Unit(benchmark::kMillisecond);

void BM_CgalCorefineUnion(benchmark::State& state)
{
    const SurfaceMesh a0 = ToCgal(SphereA()), b0 = ToCgal(SphereB());
    int faces = 0;
    long faults = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SurfaceMesh a = a0, b = b0, out;
        state.ResumeTiming();
        const long f0 = benchsupport::MinorFaults();
        CGAL::Polygon_mesh_processing::corefine_and_compute_union(a, b, out);
        faults += benchsupport::MinorFaults() - f0;
        faces = static_cast<int>(out.number_of_faces());
        benchmark::DoNotOptimize(faces);
    }
    state.counters["faces"] = faces;
    state.counters["faults"] = double(faults) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CgalCorefineUnion)->Unit(benchmark::kMillisecond);

// A 1280-triangle icosphere.
TMeshBase IcoSphere(double radius, const Pnt3& centre)
{
    TMeshBase m;
    CreateIcoSphereMesh(4, m);
    for (int v = 0; v < m.GetVNum(); ++v)
        m.GetV(v).Pos() = m.GetV(v).Pos() * radius + centre;
    m.ComputeNormals(false, true);
    m.SetBoundaryFlag(0, 0, 0);
    return m;
}

// A second sphere against one of radius 50 at the origin, placed where the
// union's general case does not reach: a bare touch, a barely crossing pair, the
// same sphere twice, one moved by a thousandth, one wholly inside.
struct Placement {
    const char* name;
    double radius;
    Pnt3 centre;
};
const Placement kPlacements[] = {
    {"bare touch", 50, Pnt3(100, 0, 0)},     {"barely crossing", 50, Pnt3(99, 0, 0)},
    {"coincident", 50, Pnt3(0, 0, 0)},       {"a thousandth apart", 50, Pnt3(1e-3, 0, 0)},
    {"nested", 20, Pnt3(0, 0, 0)},
};

void BM_MeshBoolOperatorPlacement(benchmark::State& state)
{
    const Placement& p = kPlacements[state.range(0)];
    const platform::Prompter old = platform::SetPrompter([](const platform::MsgRequest&) {
        return platform::MsgAnswer::OK;
    });
    const TMeshBase a0 = IcoSphere(50, Pnt3(0, 0, 0)), b0 = IcoSphere(p.radius, p.centre);
    for (auto _ : state) {
        state.PauseTiming();
        TMeshBase a = a0, b = b0, out;
        gomb::cvector<gomb::C3DLine> la, lb;
        state.ResumeTiming();
        const bool ok = MeshBoolOperator(out, a, b, 0, la, lb);
        benchmark::DoNotOptimize(ok);
    }
    platform::SetPrompter(old);
    state.SetLabel(p.name);
}
BENCHMARK(BM_MeshBoolOperatorPlacement)
    ->DenseRange(0, int(std::size(kPlacements)) - 1)
    ->Unit(benchmark::kMillisecond);

// 3000 slivers, each sized to its distance from the origin, whose centres crowd
// towards it (each half as far out as the one before, 200 times over), all
// crossed by one plate: the box tree must stay shallow for the search to stay fast.
void BM_SplitGroupCrowdedSlivers(benchmark::State& state)
{
    TMeshBase slivers, plate;
    auto add = [](TMeshBase& m, const Pnt3& p) {
        gomb::TVert v;
        v.Pos() = p;
        m.SetV(v);
    };
    auto face = [](TMeshBase& m, int a, int b, int c) {
        gomb::TFace f;
        f.SetIndex(a, b, c);
        m.SetF(f);
    };
    for (int i = 0; i < 3000; ++i) {
        const double x = std::ldexp(1.0, -(i % 200));
        add(slivers, Pnt3(x, 0, -x / 100));
        add(slivers, Pnt3(x, 0, x / 100));
        add(slivers, Pnt3(x, x / 100, 0));
        face(slivers, 3 * i, 3 * i + 1, 3 * i + 2);
    }
    add(plate, Pnt3(-1, -1, 0));
    add(plate, Pnt3(3, -1, 0));
    add(plate, Pnt3(-1, 3, 0));
    face(plate, 0, 1, 2);
    int pieces = 0;
    for (auto _ : state) {
        TBBoxTree ts, tp;
        BuildTree(slivers, ts);
        BuildTree(plate, tp);
        InterLineSegLists segsS, segsP;
        BuildSplitGroup(slivers, plate, ts, tp, segsP, segsS);
        pieces = static_cast<int>(segsP[0].size());
        benchmark::DoNotOptimize(pieces);
    }
    state.counters["pieces"] = pieces;
}
BENCHMARK(BM_SplitGroupCrowdedSlivers)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
