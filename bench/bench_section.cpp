// The section of a closed 5120-triangle sphere by a plane as one ordered loop,
// for planes through its centre, through a vertex and in general position.
#include <benchmark/benchmark.h>

#include "foundation/cvector.h"
#include "foundation/points.h"
#include "kernel/mesh/mesh_base.h"
#include "kernel/shape/primitive_meshes.h"

namespace {

using gomb::Pnt3;
using gomb::TMeshBase;

const TMeshBase& Sphere()
{
    // The lambda runs once, on the first call; later calls return the same mesh, so building it is
    // paid for once per process.
    static const TMeshBase m = [] {
        TMeshBase s;
        CreateIcoSphereMesh(5, s);
        // Scaling comes before ComputeNormals, so the normals are taken from the final positions.
        for (int v = 0; v < s.GetVNum(); ++v)
            s.GetV(v).Pos() = s.GetV(v).Pos() * 50.0;
        s.ComputeNormals(false, true);
        s.SetBoundaryFlag(0, 0, 0);
        return s;
    }();
    return m;
}

struct Plane {
    const char* name;
    Pnt3 point, normal;
};

void BM_OrderedSection(benchmark::State& state)
{
    // Reading vertex 7's position from the mesh itself puts the second plane exactly through a
    // vertex.
    const Plane planes[] = {
        {"through the centre", Pnt3(0, 0, 0), Pnt3(0, 0, 1)},
        {"through a vertex", Sphere().GetV(7).Pos(), Pnt3(0.3, -1, 0.2)},
        {"general", Pnt3(3, 7, 11), Pnt3(1, 2, 3)},
    };
    const Plane& plane = planes[state.range(0)];
    // The section runs on a local copy, leaving the shared const sphere untouched.
    TMeshBase m = Sphere();
    int points = 0;
    for (auto _ : state) {
        // Fresh containers for each pass keep results from piling up; their allocation is part of
        // the measured time.
        gomb::cvector<Pnt3> pts;
        gomb::cvector<int> edges;
        bool closed = false;
        m.GetOrderedIntersectPts(plane.point, plane.normal, pts, edges, closed);
        points = static_cast<int>(pts.size());
        benchmark::DoNotOptimize(points);
    }
    state.SetLabel(plane.name);
    state.counters["points"] = points;
}
// Both ends are included: 0, 1 and 2 index planes, so the range must change with that array.
BENCHMARK(BM_OrderedSection)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
