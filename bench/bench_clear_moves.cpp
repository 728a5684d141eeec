// The check that a drag's move keeps a part clear of itself, as a bend at a
// joint makes it at every frame: the part of the drawing benchmarks (9 800
// triangles), the vertices beyond a plane across it turned about a line
// through that plane, by angles taken in turn. Whole: the pass over every face
// of the part; Kept: the check kept across the drag's moves, which bins the
// faces that stay once. Arg: the share of the part moved, in percent (a bend
// at the bench's joint moves 82 %).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/painted_sphere.h"
#include "kernel/editing/clear_moves.h"
#include "kernel/geometry/axis_rotation.h"

namespace {

using gomb::Pnt3;

struct Drag {
    gomb::TMesh mesh;
    std::vector<Pnt3> rest;
    std::vector<char> moved;
    Pnt3 pivot;

    explicit Drag(int percent) : mesh(benchmesh::PaintedSphere(Pnt3(0, 0, 0), 100))
    {
        // A plane across the x axis that leaves `percent` of the surface beyond it.
        const double cut = 100.0 * (1.0 - 2.0 * percent / 100.0);
        pivot = Pnt3(cut, 0, 0);
        moved.assign(size_t(mesh.GetVNum()), 0);
        for (int v = 0; v < mesh.GetVNum(); ++v) {
            rest.push_back(mesh.GetV(v).Pos());
            moved[size_t(v)] = mesh.GetV(v).Pos().x > cut;
        }
    }

    void Turn(double angle)
    {
        for (int v = 0; v < mesh.GetVNum(); ++v)
            if (moved[size_t(v)])
                mesh.GetV(v).Pos() = pivot + RotatePointAroundAxis(rest[size_t(v)] - pivot, Pnt3(0, 0, 1), angle);
    }
};

void Run(benchmark::State& state, bool kept)
{
    Drag drag(int(state.range(0)));
    gomb::editing::MovedFacesCheck check;
    int move = 0;
    for (auto _ : state) {
        drag.Turn(0.01 * (move++ % 20));
        const bool clear = kept ? check.Clear(drag.mesh, drag.moved) : gomb::editing::MovedFacesClear(drag.mesh, drag.moved);
        benchmark::DoNotOptimize(clear);
    }
}

void BM_ClearMovesWhole(benchmark::State& state) { Run(state, false); }
void BM_ClearMovesKept(benchmark::State& state) { Run(state, true); }

} // namespace

BENCHMARK(BM_ClearMovesWhole)->Arg(10)->Arg(50)->Arg(80)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClearMovesKept)->Arg(10)->Arg(50)->Arg(80)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
