// Merging meshes and welding their seams, as every trim, mirror, union and
// inflation does. The merge of two halves, up to 500 000 vertices a sheet,
// shows its CPU time per input vertex (ns_per_vertex, flat when the merge is
// linear) and its time over that of copying both input meshes (vs_copy).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/bench_support.h"
#include "kernel/editing/mesh_merge.h"
#include "kernel/editing/vertex_weld.h"

namespace {

// An n x n sheet of unit squares at (ox, oy), each square split in two.
gomb::TMeshBase Sheet(int n, double ox, double oy)
{
    gomb::TMeshBase m;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            gomb::TVert v;
            v.Pos() = gomb::Pnt3(ox + i, oy + j, 0.01 * std::sin(0.3 * (ox + i) + 0.2 * (oy + j)));
            m.SetV(v);
        }
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const int a = j * (n + 1) + i;
            gomb::TFace f, g;
            f.SetIndex(a, a + 1, a + n + 2);
            g.SetIndex(a, a + n + 2, a + n + 1);
            m.SetF(f);
            m.SetF(g);
        }
    m.CreateMeshEdges();
    m.SetBoundaryFlag(0, 0, 0);
    return m;
}

// k x k sheets of 20 x 20 squares meeting along their rims, merged into one.
void BM_MergeMeshNewTiles(benchmark::State& state)
{
    const int k = static_cast<int>(state.range(0));
    const int n = 20;
    std::vector<gomb::TMeshBase> tiles;
    for (int j = 0; j < k; ++j)
        for (int i = 0; i < k; ++i)
            tiles.push_back(Sheet(n, i * n, j * n));
    std::vector<gomb::TMeshBase*> in;
    for (gomb::TMeshBase& t : tiles)
        in.push_back(&t);
    int vertices = 0;
    for (auto _ : state) {
        gomb::TMeshBase out;
        MergeMeshNew(&out, in.data(), static_cast<int>(in.size()));
        vertices = out.GetVNum();
        benchmark::DoNotOptimize(vertices);
    }
    state.counters["vertices"] = vertices;
}
BENCHMARK(BM_MergeMeshNewTiles)->Arg(2)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond);

// Two sheets whose every vertex may weld, as the halves of an inflated outline.
void BM_MergeTMeshesHalves(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    gomb::TMesh front(Sheet(n, 0, 0)), back(Sheet(n, 0, 0));
    for (gomb::TMesh* m : {&front, &back})
        for (int v = 0; v < m->GetVNum(); ++v)
            m->GetV(v).BoundaryMark = m->GetV(v).IsOnBoundary() ? 1 : 0;
    gomb::TMesh* in[] = {&front, &back};
    const double copy = benchsupport::MedianSeconds(3, [&front, &back] {
        gomb::TMeshBase a(front), b(back);
        benchmark::DoNotOptimize(a.GetVNum() + b.GetVNum());
    });
    {
        // One merge before the loop, untimed, as the copies are timed warm.
        gomb::TMesh out;
        MergeTMeshes(&out, in, 2);
    }
    std::vector<double> times;
    long faults = 0;
    for (auto _ : state) {
        const long f0 = benchsupport::MinorFaults();
        const double t0 = benchsupport::ThreadSeconds();
        {
            gomb::TMesh out;
            MergeTMeshes(&out, in, 2);
            benchmark::DoNotOptimize(out.GetVNum());
        }
        times.push_back(benchsupport::ThreadSeconds() - t0);
        faults += benchsupport::MinorFaults() - f0;
    }
    const double merge = benchsupport::Median(times);
    const int vertices = front.GetVNum() + back.GetVNum();
    state.counters["vertices per sheet"] = front.GetVNum();
    state.counters["ns_per_vertex"] = 1e9 * merge / vertices;
    state.counters["vs_copy"] = merge / copy;
    state.counters["faults"] = double(faults) / double(state.iterations());
}
BENCHMARK(BM_MergeTMeshesHalves)->Arg(50)->Arg(200)->Arg(283)->Arg(425)->Arg(600)->Arg(707)->Unit(
    benchmark::kMillisecond);

// The weld alone over a cloud where every position occurs twice, 1e-4 apart.
void BM_WeldVertices(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    gomb::cvector<gomb::Pnt3> pos;
    for (int i = 0; i < n; ++i)
        pos.push_back(gomb::Pnt3(std::fmod((i / 2) * 0.618, 100.0), std::fmod((i / 2) * 0.414, 100.0), (i % 2) * 1e-4));
    gomb::cvector<char> all(pos.size(), 1);
    gomb::cvector<int> target;
    for (auto _ : state) {
        gomb::WeldVertices(pos, all, all, 0.001, target);
        benchmark::DoNotOptimize(target[0]);
    }
}
BENCHMARK(BM_WeldVertices)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
