// Halving the vertex count of a 25 000-vertex torus, of a 40 962-vertex
// icosphere (radius 50) and of a 24 578-vertex box (side 100: collapses along
// its edges and at its corners join faces at right angles), beside
// meshoptimizer's edge-collapse simplifier on the same meshes with the
// matching triangle target.
//
// The counter vs_meshopt is the median CPU time of one decimation over the
// median of meshoptimizer's, both timed in the same iterations, one call of each
// in turn: the two see the same load and the same state of the heap. The
// program keeps freed memory for reuse as the application does, so neither pays
// for faulting its working memory in afresh on every call.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include <meshoptimizer.h>

#include "kernel/mesh/mesh_base.h"
#include "bench/bench_support.h"
#include "kernel/shape/primitive_meshes.h"

namespace {

using gomb::Pnt3;
using gomb::TMeshBase;

// A torus around the z axis: 250 steps around, 100 around the tube.
TMeshBase Torus()
{
    const int around = 250, tube = 100;
    const double big = 50, small = 20;
    TMeshBase m;
    for (int i = 0; i < around; ++i)
        for (int j = 0; j < tube; ++j) {
            const double u = 2 * M_PI * i / around, v = 2 * M_PI * j / tube;
            gomb::TVert vert;
            vert.Pos() = Pnt3((big + small * std::cos(v)) * std::cos(u), (big + small * std::cos(v)) * std::sin(u),
                              small * std::sin(v));
            m.SetV(vert);
        }
    auto id = [&](int i, int j) { return (i % around) * tube + (j % tube); };
    for (int i = 0; i < around; ++i)
        for (int j = 0; j < tube; ++j) {
            gomb::TFace a, b;
            a.SetIndex(id(i, j), id(i + 1, j), id(i + 1, j + 1));
            b.SetIndex(id(i, j), id(i + 1, j + 1), id(i, j + 1));
            m.SetF(a);
            m.SetF(b);
        }
    m.CreateMeshEdges();
    m.ComputeNormals(false, true);
    return m;
}

TMeshBase Icosphere()
{
    TMeshBase m;
    CreateIcoSphereMesh(7, m);
    for (int v = 0; v < m.GetVNum(); ++v)
        m.GetV(v).Pos() = m.GetV(v).Pos() * 50.0;
    m.CreateMeshEdges();
    m.ComputeNormals(false, true);
    return m;
}

TMeshBase Box()
{
    TMeshBase m;
    CreateCubeMesh(64, 64, 64, m);
    for (int v = 0; v < m.GetVNum(); ++v)
        m.GetV(v).Pos() = m.GetV(v).Pos() * 50.0;
    m.CreateMeshEdges();
    m.ComputeNormals(false, true);
    return m;
}

const TMeshBase& Mesh(int which)
{
    static const TMeshBase torus = Torus();
    static const TMeshBase sphere = Icosphere();
    static const TMeshBase box = Box();
    return which == 0 ? torus : which == 1 ? sphere : box;
}

// meshoptimizer's input: float positions and the face corners, and the target
// triangle count for halving the vertices (halving the vertices of a closed mesh
// halves its triangles).
struct MeshoptInput {
    explicit MeshoptInput(const TMeshBase& in)
    {
        for (int v = 0; v < in.GetVNum(); ++v) {
            const Pnt3& p = in.GetV(v).Pos();
            positions.insert(positions.end(),
                             {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)});
        }
        for (int f = 0; f < in.GetFNum(); ++f)
            for (int i = 0; i < 3; ++i)
                indices.push_back(static_cast<unsigned>(in.GetF(f).p(i)));
        out.resize(indices.size());
    }
    size_t Simplify()
    {
        return meshopt_simplify(out.data(), indices.data(), indices.size(), positions.data(), positions.size() / 3,
                                3 * sizeof(float), indices.size() / 2, 1.0f, 0, nullptr);
    }
    std::vector<float> positions;
    std::vector<unsigned> indices;
    std::vector<unsigned> out;
};

void BM_Simplification(benchmark::State& state)
{
    const int which = static_cast<int>(state.range(0));
    const TMeshBase& in = Mesh(which);
    MeshoptInput reference(in);
    std::vector<double> times, referenceTimes;
    int verts = 0, faces = 0;
    long faults = 0, referenceFaults = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const long g0 = benchsupport::MinorFaults();
        const double r0 = benchsupport::ThreadSeconds();
        benchmark::DoNotOptimize(reference.Simplify());
        referenceTimes.push_back(benchsupport::ThreadSeconds() - r0);
        referenceFaults += benchsupport::MinorFaults() - g0;
        state.ResumeTiming();
        const long f0 = benchsupport::MinorFaults();
        const double t0 = benchsupport::ThreadSeconds();
        TMeshBase out;
        in.Simplification(out, in.GetVNum() / 2, true);
        verts = out.GetVNum();
        faces = out.GetFNum();
        benchmark::DoNotOptimize(verts);
        times.push_back(benchsupport::ThreadSeconds() - t0);
        faults += benchsupport::MinorFaults() - f0;
    }
    state.counters["faults"] = double(faults) / double(state.iterations());
    state.counters["meshopt_faults"] = double(referenceFaults) / double(state.iterations());
    state.counters["input vertices"] = in.GetVNum();
    state.counters["vertices"] = verts;
    state.counters["triangles"] = faces;
    state.counters["vs_meshopt"] = benchsupport::Median(times) / benchsupport::Median(referenceTimes);
}
BENCHMARK(BM_Simplification)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_MeshoptSimplify(benchmark::State& state)
{
    const TMeshBase& in = Mesh(static_cast<int>(state.range(0)));
    MeshoptInput input(in);
    size_t kept = 0;
    for (auto _ : state) {
        kept = input.Simplify();
        benchmark::DoNotOptimize(kept);
    }
    state.counters["input vertices"] = in.GetVNum();
    state.counters["triangles"] = static_cast<double>(kept / 3);
}
BENCHMARK(BM_MeshoptSimplify)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
