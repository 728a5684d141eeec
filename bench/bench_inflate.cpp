// Inflation of a drawn outline into a closed part, against its extrusion into a
// prism (the same outline preparation and triangulations, no lifting or
// smoothing) and the quality triangulation of the same outline alone, for outlines of about 100, 400, 1600 and
// 6400 points (a wavy circle in model units, one unit per pixel, sampled at the
// inflation's own 3-unit spacing and used as drawn).
#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>

#include "foundation/cvector.h"
#include "foundation/points.h"
#include "kernel/mesh/tmesh.h"
#include "kernel/shape/outline_triangulation.h"
#include "kernel/shape/xsubtoy.h"
#include "platform/prompter.h"
#include "bench/bench_support.h"

using gomb::cvector;
using gomb::Pnt2;
using gomb::Pnt3;

namespace {

using benchsupport::WavyOutline;
using benchsupport::AnswerOk;

using Part = gomb::XSubToy;

bool Inflate(Part& part, cvector<Pnt3>& outline)
{
    part.unitLen = 1.0f;
    return part.Create3dSubToyBy2DInput(outline, Pnt3(0, 0, 1), Pnt3(), 1.0, true);
}

// The CPU time of this thread in seconds: the other builders on the machine
// do not count.
double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// The quality triangulation of a part's resampled outline with the area bound
// the inflation derived from it (the reference of the inflation's speed).
struct Reference {
    explicit Reference(const cvector<Pnt3>& drawn)
    {
        Part probe;
        cvector<Pnt3> outline = drawn;
        if (!Inflate(probe, outline))
            return;
        for (int i = 0; i + 1 < int(outline.size()); ++i)
            loop.push_back(Pnt2(outline[i].x, outline[i].y));
        area = probe.refArea;
        ok = true;
    }
    // The faces made, or -1 when the triangulation failed.
    int Triangulate() const
    {
        gomb::TMesh mesh;
        return shape::Triangulation(loop, mesh, shape::kTriQuality, area) ? mesh.GetFNum() : -1;
    }
    cvector<Pnt2> loop;
    float area = 0.0f;
    bool ok = false;
};

// Each iteration also runs the reference, untimed, so that the per_face_ratio
// counter (the inflation's CPU time per face of its mesh over the reference's
// per face of its own) compares the two under the same load. The reference is
// run three times and its fastest run counts, as in its own benchmark, where
// the memory it takes has been taken before.
void BM_InflateOutline(benchmark::State& state)
{
    const cvector<Pnt3> drawn = WavyOutline(int(state.range(0)));
    const Reference reference(drawn);
    if (!reference.ok) {
        state.SkipWithError("inflation failed");
        return;
    }
    int faces = 0, referenceFaces = 0;
    double ours = 0.0, theirs = 0.0;
    for (auto _ : state) {
        const double t0 = ThreadSeconds();
        {
            Part part;
            cvector<Pnt3> outline = drawn;
            if (!Inflate(part, outline)) {
                state.SkipWithError("inflation failed");
                break;
            }
            faces = part.mesh3D.GetFNum();
            benchmark::DoNotOptimize(faces);
        }
        const double t1 = ThreadSeconds();
        state.PauseTiming();
        double best = 0.0;
        for (int run = 0; run < 3; ++run) {
            const double t2 = ThreadSeconds();
            referenceFaces = reference.Triangulate();
            const double t = ThreadSeconds() - t2;
            best = run == 0 || t < best ? t : best;
        }
        theirs += best;
        ours += t1 - t0;
        state.ResumeTiming();
        if (referenceFaces <= 0) {
            state.SkipWithError("triangulation failed");
            break;
        }
    }
    state.counters["faces"] = faces;
    if (faces > 0 && referenceFaces > 0 && theirs > 0.0)
        state.counters["per_face_ratio"] = (ours / faces) / (theirs / referenceFaces);
    state.counters["reference_ms"] = 1e3 * theirs / double(state.iterations());
}
BENCHMARK(BM_InflateOutline)->Arg(100)->Arg(400)->Arg(1600)->Arg(6400)->Unit(benchmark::kMillisecond);

void BM_ExtrudeOutline(benchmark::State& state)
{
    const cvector<Pnt3> drawn = WavyOutline(int(state.range(0)));
    int faces = 0;
    for (auto _ : state) {
        Part part;
        part.unitLen = 1.0f;
        cvector<Pnt3> outline = drawn;
        if (!part.CreateExtrudeBy2DInput(outline, Pnt3(0, 0, 1), Pnt3(), 1.0, true)) {
            state.SkipWithError("extrusion failed");
            break;
        }
        faces = part.mesh3D.GetFNum();
        benchmark::DoNotOptimize(faces);
    }
    state.counters["faces"] = faces;
}
BENCHMARK(BM_ExtrudeOutline)->Arg(100)->Arg(400)->Arg(1600)->Arg(6400)->Unit(benchmark::kMillisecond);

// The quality triangulation of the same outline with the area bound the
// inflation derives from it.
void BM_QualityTriangulation(benchmark::State& state)
{
    const Reference reference(WavyOutline(int(state.range(0))));
    if (!reference.ok) {
        state.SkipWithError("inflation failed");
        return;
    }
    int faces = 0;
    for (auto _ : state) {
        faces = reference.Triangulate();
        if (faces <= 0) {
            state.SkipWithError("triangulation failed");
            break;
        }
        benchmark::DoNotOptimize(faces);
    }
    state.counters["faces"] = faces;
}
BENCHMARK(BM_QualityTriangulation)->Arg(100)->Arg(400)->Arg(1600)->Arg(6400)->Unit(benchmark::kMillisecond);

// An outline that crosses itself far along (one point pulled over to the other
// side) is refused before any triangulation.
void BM_RefusedOutline(benchmark::State& state)
{
    const int n = int(state.range(0));
    cvector<Pnt3> drawn = WavyOutline(n);
    drawn[n / 4] = drawn[n / 4] * -1.5;
    const AnswerOk quiet;
    for (auto _ : state) {
        Part part;
        cvector<Pnt3> outline = drawn;
        if (Inflate(part, outline)) {
            state.SkipWithError("a crossing outline was inflated");
            break;
        }
    }
}
BENCHMARK(BM_RefusedOutline)->Arg(1600)->Arg(6400)->Unit(benchmark::kMillisecond);

// An outline of 209000 points at the 3-pixel spacing (a circle of radius 10^5 at
// pixel length 1), far beyond what the inflation builds, is refused as fast.
void BM_RefusedEnormousOutline(benchmark::State& state)
{
    const double r = 100000.0;
    cvector<Pnt3> drawn;
    for (int i = 0; i < 4000; ++i) {
        const double t = 2 * M_PI * i / 4000;
        drawn.push_back(Pnt3(r * std::cos(t), r * std::sin(t), 0));
    }
    const AnswerOk quiet;
    for (auto _ : state) {
        Part part;
        cvector<Pnt3> outline = drawn;
        if (Inflate(part, outline)) {
            state.SkipWithError("an enormous outline was inflated");
            break;
        }
    }
}
BENCHMARK(BM_RefusedEnormousOutline)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
