// A cut across a dense ball, the whole kernel edit of the cut tool: the curve
// laid along a slanted plane's section, the side beyond it removed and the
// opening capped. The ball is an icosphere of 20 * 4^(level - 1) faces.
#include <benchmark/benchmark.h>


#include "kernel/mesh/mesh_base.h"
#include "kernel/shape/primitive_meshes.h"
#include "tests/kernel/editing/plane_curve.h"

namespace {

using gomb::Pnt3;
using gomb::TMeshBase;

TMeshBase Ball(int level)
{
    TMeshBase s;
    CreateIcoSphereMesh(level, s);
    for (int v = 0; v < s.GetVNum(); ++v)
        s.GetV(v).Pos() = s.GetV(v).Pos() * 50.0;
    s.ComputeNormals(false, true);
    s.SetBoundaryFlag(0, 0, 0);
    s.InitEdgeLen();
    s.AverageLenCalculation();
    return s;
}

void BM_Cut(benchmark::State& state)
{
    TMeshBase ball = Ball(static_cast<int>(state.range(0)));
    cutfix::PlaneCurve curve;
    if (!cutfix::AlongPlane(ball, Pnt3(0, 0, 20), Pnt3(0.3, 0.2, 1), 12, false, curve)) {
        state.SkipWithError("no curve along the plane");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        TMeshBase part = ball;
        gomb::C3DSpline spline = curve.spline;
        state.ResumeTiming();
        if (!part.CutMesh(spline, Pnt3(0, 1, 0))) {
            state.SkipWithError("the cut failed");
            return;
        }
        benchmark::DoNotOptimize(part.GetFNum());
    }
    state.counters["faces"] = ball.GetFNum();
}

} // namespace

BENCHMARK(BM_Cut)->Arg(7)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
