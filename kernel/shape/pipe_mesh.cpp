#include "kernel/shape/pipe_mesh.h"

#include <cmath>

#include "kernel/mesh/mesh_append.h"
#include "kernel/mesh/mesh_base.h"
#include "kernel/shape/ring_tube.h"

using gomb::cvector;
using gomb::Pnt3;

using meshappend::AddVertex;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kRingPoints = 12;
constexpr double kRadius = 10.0;

bool IsFinite(const Pnt3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

} // namespace

bool CreatePipelineMeshByCurvePts(const cvector<Pnt3>& curve, Pnt3 side, gomb::TMeshBase& mesh)
{
    const int n = int(curve.size());
    if (n < 3)
        return false;
    // A curve that does not move, or a side of no length, gives a tube of no
    // extent: every ring falls onto the curve.
    if (!IsFinite(side) || !(side.Magnitude() > 0.0))
        return false;
    double length = 0.0;
    for (int i = 0; i < n; ++i) {
        if (!IsFinite(curve[i]))
            return false;
        if (i > 0)
            length += (curve[i] - curve[i - 1]).Magnitude();
    }
    if (!(length > 0.0) || !std::isfinite(length))
        return false;

    const int rings = n - 2;
    mesh.clear();
    AddVertex(mesh, curve[0]);
    for (int i = 1; i + 1 < n; ++i) {
        const Pnt3& previous = curve[i - 1];
        const Pnt3 start = curve[i] + side * kRadius;
        const Pnt3 chord = previous - curve[i + 1];
        const double chordLength = chord.Magnitude();
        const Pnt3 a = chordLength > 0.0 ? chord * (1.0 / chordLength) : Pnt3(0, 0, 0);
        const Pnt3 v = start - previous;
        const Pnt3 av = a.Cross(v);
        const double along = a.dotmultiple(v);
        AddVertex(mesh, start);
        for (int j = 1; j < kRingPoints; ++j) {
            const double t = j * kPi / 6.0;
            AddVertex(mesh, previous + v * std::cos(t) + av * std::sin(t) + a * (along * (1.0 - std::cos(t))));
        }
    }
    AddVertex(mesh, curve[n - 1]);
    AddRingTubeFaces(mesh, kRingPoints, rings);
    return true;
}
