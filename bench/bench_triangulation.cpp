// Triangulation of a resampled outline, as the inflation of a drawn part does it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

#include "foundation/triangulateio.h"

static void BM_TriangulateCircle(benchmark::State& state)
{
    const int n = int(state.range(0));
    for (auto _ : state) {
        // Allocating and filling the input happens inside the timed loop, so the result includes
        // it.
        triangulateio in, out;
        in.numberofpoints = n;
        in.pointlist = triangulateio::Alloc<float>(2 * size_t(n));
        in.numberofsegments = n;
        in.segmentlist = triangulateio::Alloc<int>(2 * size_t(n));
        for (int i = 0; i < n; ++i) {
            double a = 2 * M_PI * i / n;
            in.pointlist[2 * i] = float(100 * std::cos(a));
            in.pointlist[2 * i + 1] = float(100 * std::sin(a));
            in.segmentlist[2 * i] = i;
            // The modulo closes the outline: for n = 64 the last segment joins point 63 to point
            // 0.
            in.segmentlist[2 * i + 1] = (i + 1) % n;
        }
        double edge = 2 * M_PI * 100 / n;
        char sw[64];
        // The area limit is half the squared point spacing: n = 64 gives an edge of about 9.82 and
        // the switches "pq30a48.19Yesz". The z matches the zero-based segment indices above.
        std::snprintf(sw, sizeof sw, "pq30a%.2fYesz", edge * edge * 0.5);
        benchmark::DoNotOptimize(DoTriangulation(sw, &in, &out));
        benchmark::DoNotOptimize(out.numberoftriangles);
    }
}
BENCHMARK(BM_TriangulateCircle)->Arg(64)->Arg(256)->Arg(1024);

BENCHMARK_MAIN();
