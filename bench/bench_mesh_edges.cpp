// Building a mesh's edges and adjacency from its faces (CreateMeshEdges), the
// step every union, opening, merge and inflation ends with. Closed grids on a
// torus of 20 000 to 320 000 faces, with the faces in rows (neighbours close
// in the arrays, as a triangulation makes them) and shuffled (as after a
// refinement or a merge); built on fresh vertices, whose lists are still to
// be made, and again on vertices that already hold them; and a fan, whose
// middle vertex holds every edge.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "bench/bench_support.h"
#include "kernel/mesh/mesh_base.h"

using gomb::Pnt3;
using gomb::TMeshBase;

namespace {

using benchsupport::ThreadSeconds;

// The counter "ns_per_face": the CPU time of the builds alone per face.
void CountPerFace(benchmark::State& state, double seconds, int faces)
{
    state.counters["ns_per_face"] = seconds * 1e9 / (double(state.iterations()) * faces);
}

// An n x n grid closed into a torus, two faces a cell, no edges built.
TMeshBase Torus(int n, bool shuffled)
{
    TMeshBase m;
    m.SetVNum(n * n);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const double a = 2 * M_PI * i / n, b = 2 * M_PI * j / n;
            m.GetV(j * n + i).Pos() = Pnt3((3 + std::cos(b)) * std::cos(a), (3 + std::cos(b)) * std::sin(a), std::sin(b));
        }
    auto id = [n](int i, int j) { return (j % n) * n + (i % n); };
    m.SetFNum(2 * n * n);
    int f = 0;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            m.GetF(f++).SetIndex(id(i, j), id(i + 1, j), id(i + 1, j + 1));
            m.GetF(f++).SetIndex(id(i, j), id(i + 1, j + 1), id(i, j + 1));
        }
    if (shuffled) {
        std::mt19937 rng(1);
        for (int g = m.GetFNum() - 1; g > 0; --g) {
            const int h = int(rng() % unsigned(g + 1));
            const gomb::TFace t = m.GetF(g);
            m.GetF(g) = m.GetF(h);
            m.GetF(h) = t;
        }
    }
    return m;
}

// Builds the edges of a fresh copy of bare at each iteration; the copying and
// the freeing are outside the timing.
void BuildOnFreshCopies(benchmark::State& state, const TMeshBase& bare)
{
    double building = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        TMeshBase m = bare;
        state.ResumeTiming();
        const double t0 = ThreadSeconds();
        m.CreateMeshEdges();
        building += ThreadSeconds() - t0;
        benchmark::DoNotOptimize(m.GetENum());
        state.PauseTiming();
        m.clear();
        state.ResumeTiming();
    }
    CountPerFace(state, building, bare.GetFNum());
}

// Each build on a fresh copy of the bare mesh, copied outside the timing.
void BM_EdgesOnFreshVertices(benchmark::State& state)
{
    BuildOnFreshCopies(state, Torus(int(state.range(0)), state.range(1) != 0));
}
BENCHMARK(BM_EdgesOnFreshVertices)
    ->Args({100, 0})
    ->Args({400, 0})
    ->Args({400, 1})
    ->ArgNames({"n", "shuffled"})
    ->Unit(benchmark::kMillisecond);

// The same mesh built again and again: the vertices keep their lists' room.
void BM_EdgesRebuilt(benchmark::State& state)
{
    TMeshBase m = Torus(int(state.range(0)), state.range(1) != 0);
    m.CreateMeshEdges();
    const double t0 = ThreadSeconds();
    for (auto _ : state) {
        m.CreateMeshEdges();
        benchmark::DoNotOptimize(m.GetENum());
    }
    CountPerFace(state, ThreadSeconds() - t0, m.GetFNum());
}
BENCHMARK(BM_EdgesRebuilt)
    ->Args({100, 0})
    ->Args({400, 0})
    ->Args({400, 1})
    ->ArgNames({"n", "shuffled"})
    ->Unit(benchmark::kMillisecond);

// A closed fan of n faces around its first vertex, as an imported polygon of
// n corners is cut: the middle vertex holds n edges.
void BM_EdgesOfAFan(benchmark::State& state)
{
    const int n = int(state.range(0));
    TMeshBase bare;
    bare.SetVNum(n + 1);
    for (int i = 0; i < n; ++i)
        bare.GetV(i + 1).Pos() = Pnt3(std::cos(2 * M_PI * i / n), std::sin(2 * M_PI * i / n), 0);
    bare.SetFNum(n);
    for (int i = 0; i < n; ++i)
        bare.GetF(i).SetIndex(0, i + 1, (i + 1) % n + 1);
    BuildOnFreshCopies(state, bare);
}
BENCHMARK(BM_EdgesOfAFan)->Arg(1000)->Arg(100000)->ArgNames({"n"})->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
