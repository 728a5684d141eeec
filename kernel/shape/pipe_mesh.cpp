#include "kernel/shape/pipe_mesh.h"

#include <cmath>
#include <utility>
#include <vector>

#include "kernel/geometry/angles_distances.h"
#include "kernel/mesh/mesh_append.h"
#include "kernel/mesh/mesh_base.h"
#include "kernel/shape/pipe_corners.h"
#include "kernel/shape/ring_tube.h"
#include "kernel/shape/self_crossing.h"

using gomb::cvector;
using gomb::Pnt3;

using meshappend::AddVertex;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kRingPoints = 12;
constexpr double kRadius = 10.0;

bool IsFinite(const Pnt3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// The rings before they are sampled: each the circle that start traces about
// the line through `through` along axis.
struct Ring {
    Pnt3 start, through, axis, centre;
    double radius;
};

// True when the tube would pass through itself. Near each other along the
// curve, the rings are discs that must follow one another: each ring (and the
// end tip) wholly ahead of the plane of the ring before it, each ring (and the
// start tip) wholly behind the plane of the ring after it; a bend tighter than
// the tube fails this. Farther apart along the curve than the widest ring is
// round, the line of ring centres must keep two of the widest radii between its
// pieces.
bool PassesThroughItself(const Pnt3& startTip, const std::vector<Ring>& rings, const Pnt3& endTip)
{
    // How far p lies ahead of ring r's plane (the axis points back along the curve).
    auto ahead = [](const Ring& r, const Pnt3& p) { return -r.axis.dotmultiple(p - r.centre); };
    // How far ring r's circle reaches either way from its centre, along of's axis.
    auto reach = [](const Ring& of, const Ring& r) {
        return r.radius * (of.axis - r.axis * r.axis.dotmultiple(of.axis)).Magnitude();
    };
    const size_t n = rings.size();
    if (!(ahead(rings[0], startTip) < 0.0) || !(ahead(rings[n - 1], endTip) > 0.0))
        return true;
    for (size_t i = 0; i + 1 < n; ++i) {
        const Ring &a = rings[i], &b = rings[i + 1];
        if (!(ahead(a, b.centre) - reach(a, b) > 0.0) || !(ahead(b, a.centre) + reach(b, a) < 0.0))
            return true;
    }

    std::vector<Pnt3> line;
    double widest = 0.0;
    line.push_back(startTip);
    for (const Ring& r : rings) {
        line.push_back(r.centre);
        widest = r.radius > widest ? r.radius : widest;
    }
    line.push_back(endTip);
    std::vector<double> along(line.size(), 0.0);
    for (size_t i = 1; i < line.size(); ++i)
        along[i] = along[i - 1] + (line[i] - line[i - 1]).Magnitude();
    const double apart = kPi * 2.0 * widest;
    for (size_t j = 0; j + 1 < line.size(); ++j)
        for (size_t k = j + 2; k + 1 < line.size(); ++k) {
            if (!(along[k] - along[j + 1] > apart))
                continue;
            Pnt3 onFirst, onSecond;
            if (GetDistanceBetweenTwoLineSeg(line[j], line[j + 1], line[k], line[k + 1], onFirst, onSecond) <
                2.0 * widest)
                return true;
        }
    return false;
}

bool SweepTube(const cvector<Pnt3>& curve, const Pnt3& side, gomb::TMeshBase& mesh);

} // namespace

bool CreatePipelineMeshByCurvePts(const cvector<Pnt3>& given, Pnt3 side, gomb::TMeshBase& mesh)
{
    if (given.size() < 3)
        return false;
    // A curve that does not move, or a side of no length, gives a tube of no
    // extent: every ring falls onto the curve.
    if (!IsFinite(side) || !(side.Magnitude() > 0.0))
        return false;
    for (unsigned i = 0; i < given.size(); ++i)
        if (!IsFinite(given[i]))
            return false;
    const cvector<Pnt3> curve = WithoutRepeatedPoints(given);
    if (curve.size() < 3)
        return false;
    double length = 0.0;
    for (unsigned i = 1; i < curve.size(); ++i)
        length += (curve[i] - curve[i - 1]).Magnitude();
    if (!std::isfinite(length))
        return false;
    // A drawn corner tighter than the tube folds it into itself on the inside
    // of the turn: round such corners, but leave lines the tube already
    // follows as they are.
    if (SweepTube(curve, side, mesh))
        return true;
    return SweepTube(WithoutRepeatedPoints(RoundPipeCorners(curve, kRadius * side.Magnitude())), side, mesh);
}

namespace {

bool SweepTube(const cvector<Pnt3>& curve, const Pnt3& side, gomb::TMeshBase& mesh)
{
    const int n = int(curve.size());
    if (n < 3)
        return false;

    std::vector<Ring> rings;
    for (int i = 1; i + 1 < n; ++i) {
        Ring r;
        r.through = curve[i - 1];
        r.start = curve[i] + side * kRadius;
        const Pnt3 chord = r.through - curve[i + 1];
        const double chordLength = chord.Magnitude();
        // A curve that turns straight back has no direction at its turn.
        if (!(chordLength >= kRingTubeSamePoint))
            return false;
        r.axis = chord * (1.0 / chordLength);
        const Pnt3 v = r.start - r.through;
        r.centre = r.through + r.axis * r.axis.dotmultiple(v);
        r.radius = (r.start - r.centre).Magnitude();
        // A side along the curve puts the start on the axis: a ring of no size.
        if (!(r.radius >= kRingTubeSamePoint))
            return false;
        rings.push_back(r);
    }
    if (PassesThroughItself(curve[0], rings, curve[n - 1]))
        return false;

    gomb::TMeshBase tube;
    AddVertex(tube, curve[0]);
    for (const Ring& r : rings) {
        const Pnt3 v = r.start - r.through;
        const Pnt3 av = r.axis.Cross(v);
        const double along = r.axis.dotmultiple(v);
        AddVertex(tube, r.start);
        for (int j = 1; j < kRingPoints; ++j) {
            const double t = j * kPi / 6.0;
            AddVertex(tube, r.through + v * std::cos(t) + av * std::sin(t) + r.axis * (along * (1.0 - std::cos(t))));
        }
    }
    AddVertex(tube, curve[n - 1]);
    AddRingTubeFaces(tube, kRingPoints, int(rings.size()));
    // Where the curve bends by more than the side's length across it, a ring's
    // start lies off the curve on the bend's side, and the next bend the other
    // way starts its ring half a turn round: the band between them is twisted
    // and its faces cross, though each ring lies ahead of the one before.
    if (shape::CrossesItself(tube))
        return false;
    mesh = std::move(tube);
    return true;
}

} // namespace
