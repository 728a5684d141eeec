// A dab of the flattening brush, as a drag makes one at every move: the part of
// the drawing benchmarks (9 800 triangles), dabs of a pointer's reach walking
// from face to face across it. Whole: each dab's check that it leaves the part
// clear of itself passes over every face; Kept: the check kept across the
// drag's dabs looks at the faces the dab moves.
#include <benchmark/benchmark.h>

#include "bench/painted_sphere.h"
#include "kernel/editing/dab_clear_check.h"
#include "kernel/editing/flatten_dab.h"

namespace {

using gomb::Pnt3;

void Run(benchmark::State& state, bool kept)
{
    gomb::TMesh mesh = benchmesh::PaintedSphere(Pnt3(0, 0, 0), 100);
    gomb::editing::DabClearCheck check;
    int f = 0, turn = 0;
    for (auto _ : state) {
        // Each dab gathers its region afresh, as a drag's first dab there does.
        for (int v = 0; v < mesh.GetVNum(); ++v)
            mesh.GetV(v).Marked = 0;
        Pnt3 centre;
        for (int k = 0; k < 3; ++k)
            centre += mesh.GetV(mesh.GetF(f).p(k)).Pos();
        gomb::editing::FlattenDab(mesh, f, centre * (1.0 / 3), 3.0, kept ? &check : nullptr);
        const int next = mesh.GetF(f).GetAdjacent(turn++ % 3);
        if (next >= 0)
            f = next;
    }
}

void BM_FlattenDabWhole(benchmark::State& state) { Run(state, false); }
void BM_FlattenDabKept(benchmark::State& state) { Run(state, true); }

} // namespace

BENCHMARK(BM_FlattenDabWhole)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlattenDabKept)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
