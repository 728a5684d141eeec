// Inflation of a drawn outline into a closed part, against its extrusion into a
// prism (the same outline preparation and triangulations, no lifting or
// smoothing) and the quality triangulation of the same outline alone, for outlines of about 100, 400, 1600 and
// 6400 points (a wavy circle in model units, one unit per pixel, sampled at the
// inflation's own 3-unit spacing and used as drawn).
#include <benchmark/benchmark.h>

#include <cmath>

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
using benchsupport::ThreadSeconds;

using Part = gomb::XSubToy;

bool Inflate(Part& part, cvector<Pnt3>& outline)
{
    part.unitLen = 1.0f;
    return part.Create3dSubToyBy2DInput(outline, Pnt3(0, 0, 1), Pnt3(), 1.0, true);
}

// The reference: the quality triangulation of the outline as the builders
// resample it, with the area bound the inflation derives from it.
class Reference {
public:
    explicit Reference(const cvector<Pnt3>& drawn)
    {
        Part probe;
        cvector<Pnt3> outline = drawn;
        if (!Inflate(probe, outline))
            return;
        for (int i = 0; i + 1 < int(outline.size()); ++i)
            m_loop.push_back(Pnt2(outline[i].x, outline[i].y));
        m_refArea = probe.refArea;
    }

    // The face count of the triangulation, 0 when it failed.
    int Triangulate() const
    {
        gomb::TMesh mesh;
        return shape::Triangulation(m_loop, mesh, shape::kTriQuality, m_refArea) ? mesh.GetFNum() : 0;
    }

private:
    cvector<Pnt2> m_loop;
    float m_refArea = 0.0f;
};

// The CPU time of the reference run the given number of times.
double ReferenceSeconds(const cvector<Pnt3>& drawn, benchmark::IterationCount times)
{
    const Reference reference(drawn);
    const double t0 = ThreadSeconds();
    for (benchmark::IterationCount i = 0; i < times; ++i)
        benchmark::DoNotOptimize(reference.Triangulate());
    return ThreadSeconds() - t0;
}

// The inflation, then the reference as many times, each in a loop of its own
// as for the extrusion. The counter "per_face_ratio" is the inflation's CPU
// time per face of its mesh over the reference's per face of its own: the
// inflation's mesh has several times the faces of the triangulation.
int InflatedFaces(const cvector<Pnt3>& drawn)
{
    Part part;
    cvector<Pnt3> outline = drawn;
    return Inflate(part, outline) ? part.mesh3D.GetFNum() : 0;
}

void BM_InflateOutline(benchmark::State& state)
{
    const cvector<Pnt3> drawn = WavyOutline(int(state.range(0)));
    // One inflation before the loop, untimed, as for the extrusion.
    InflatedFaces(drawn);
    int faces = 0;
    const long f0 = benchsupport::MinorFaults();
    const double t0 = ThreadSeconds();
    for (auto _ : state) {
        faces = InflatedFaces(drawn);
        if (faces == 0) {
            state.SkipWithError("inflation failed");
            break;
        }
        benchmark::DoNotOptimize(faces);
    }
    const double inflating = ThreadSeconds() - t0;
    state.counters["faults"] = double(benchsupport::MinorFaults() - f0) / double(state.iterations());
    state.counters["faces"] = faces;
    const int referenceFaces = Reference(drawn).Triangulate();
    if (faces > 0 && referenceFaces > 0)
        state.counters["per_face_ratio"] =
            (inflating / faces) / (ReferenceSeconds(drawn, state.iterations()) / referenceFaces);
}
BENCHMARK(BM_InflateOutline)->Arg(100)->Arg(400)->Arg(1600)->Arg(6400)->Unit(benchmark::kMillisecond);

// The extrusion, then the reference as many times; the counter "ratio" is the
// extrusion's CPU time over the reference's. Each runs in a loop of its own, as
// it does alone: taking turns, each would find the heap in the state the other
// left it and pay for it.
int Extrude(const cvector<Pnt3>& drawn)
{
    Part part;
    part.unitLen = 1.0f;
    cvector<Pnt3> outline = drawn;
    return part.CreateExtrudeBy2DInput(outline, Pnt3(0, 0, 1), Pnt3(), 1.0, true) ? part.mesh3D.GetFNum() : 0;
}

void BM_ExtrudeOutline(benchmark::State& state)
{
    const cvector<Pnt3> drawn = WavyOutline(int(state.range(0)));
    // One extrusion before the loop, untimed: the first in the process pays for
    // touching fresh memory (on a loaded virtual machine several times the work
    // itself), and the reference is timed warm as well.
    Extrude(drawn);
    int faces = 0;
    const long f0 = benchsupport::MinorFaults();
    const double t0 = ThreadSeconds();
    for (auto _ : state) {
        faces = Extrude(drawn);
        if (faces == 0) {
            state.SkipWithError("extrusion failed");
            break;
        }
        benchmark::DoNotOptimize(faces);
    }
    const double extruding = ThreadSeconds() - t0;
    state.counters["faults"] = double(benchsupport::MinorFaults() - f0) / double(state.iterations());
    state.counters["faces"] = faces;
    state.counters["ratio"] = extruding / ReferenceSeconds(drawn, state.iterations());
}
BENCHMARK(BM_ExtrudeOutline)->Arg(100)->Arg(400)->Arg(1600)->Arg(6400)->Unit(benchmark::kMillisecond);

// The quality triangulation of the same outline alone.
void BM_QualityTriangulation(benchmark::State& state)
{
    const Reference reference(WavyOutline(int(state.range(0))));
    int faces = 0;
    const long f0 = benchsupport::MinorFaults();
    for (auto _ : state) {
        faces = reference.Triangulate();
        if (faces == 0) {
            state.SkipWithError("triangulation failed");
            break;
        }
        benchmark::DoNotOptimize(faces);
    }
    state.counters["faults"] = double(benchsupport::MinorFaults() - f0) / double(state.iterations());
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

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
