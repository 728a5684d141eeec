/*
 * Turns a cursor step into a move or a scale factor held to one handle, builds the matrices for
 * scaling and turning, and applies such a matrix to the geometry a part carries. Nothing is kept
 * between calls: the caller hands in the step, the view direction and the centre, and only
 * TransformPart writes to a part. The matrices hold no centre of their own, so it is subtracted
 * before the product and added back after it.
 */
#include "app/tools/select/part_transform.h"

#include <algorithm>
#include <cmath>

#include "foundation/node.h"
#include "kernel/shape/xsubtoy.h"

using gomb::Pnt3;

namespace parttransform {

namespace {

// Limits the gain of an axis seen nearly end on to 10: a step of 0.05 over a sine of 0.02 gives
// 0.5 instead of 2.5.
constexpr double kMinSine = 0.1;

void MapMesh(gomb::TMeshBase& mesh, const Pnt3& c, const gomb::MatX4& M)
{
    for (int i = 0; i < mesh.GetVNum(); ++i) {
        Pnt3& p = mesh.GetV(i).Pos();
        p = (p - c) * M + c;
    }
    mesh.ComputeNormals(false, true);
}

} // namespace

Pnt3 AxisSines(const Pnt3& v)
{
    const float x = float(v.x), y = float(v.y), z = float(v.z);
    // Rounding can leave a component slightly over 1 in size, and without the floor at 0 the root
    // would be NaN. A direction of (0.6, 0, 0.8) gives (0.8, 1, 0.6).
    return Pnt3(std::sqrt(std::max(0.0f, 1.0f - x * x)), std::sqrt(std::max(0.0f, 1.0f - y * y)),
        std::sqrt(std::max(0.0f, 1.0f - z * z)));
}

Pnt3 ConstrainMove(const Pnt3& d, int handle, const Pnt3& viewDir)
{
    const Pnt3 s = AxisSines(viewDir);
    switch (handle) {
    case 0: return Pnt3(d.x / std::max(s.x, kMinSine), 0, 0);
    case 1: return Pnt3(0, d.y / std::max(s.y, kMinSine), 0);
    case 2: return Pnt3(0, 0, d.z / std::max(s.z, kMinSine));
    default: return d;
    }
}

Pnt3 StepScale(int handle, const Pnt3& d, const CPoint& pixelStep, double k, const Pnt3& viewDir)
{
    const Pnt3 s = AxisSines(viewDir);
    double f = 0;
    switch (handle) {
    case 0: f = k * 2 * d.x / std::max(s.x, kMinSine); break;
    case 1: f = k * 2 * d.y / std::max(s.y, kMinSine); break;
    case 2: f = k * 2 * d.z / std::max(s.z, kMinSine); break;
    default: {
        // The length has no sign, so the window step supplies it: (3, -5) goes by y and enlarges.
        // A tie also goes by y.
        const double m = k * d.Magnitude();
        if (std::abs(pixelStep.y) < std::abs(pixelStep.x))
            f = pixelStep.x > 0 ? m : -m;
        else
            f = pixelStep.y > 0 ? -m : m;
    }
    }
    // NaN (a view without size) scales nothing.
    const double g = std::isfinite(f) ? std::clamp(1 + f, kMinStepScale, kMaxStepScale) : 1.0;
    switch (handle) {
    case 0: return Pnt3(g, 1, 1);
    case 1: return Pnt3(1, g, 1);
    case 2: return Pnt3(1, 1, g);
    default: return Pnt3(g, g, g);
    }
}

gomb::MatX4 ScaleMatrix(const Pnt3& s)
{
    gomb::TNode node;
    node.SetIdentity();
    node.Scale(&node, s);
    return node.GetGlobalMatrix();
}

gomb::MatX4 TurnMatrix(const Pnt3& axis, double angle)
{
    gomb::TNode node;
    node.SetIdentity();
    node.Rotate(&node, axis, angle);
    return node.GetGlobalMatrix();
}

void TransformPart(gomb::XSubToy& part, const Pnt3& c, const gomb::MatX4& M)
{
    auto map = [&](Pnt3& p) { p = (p - c) * M + c; };
    gomb::TMesh& mesh = part.mesh3D;
    MapMesh(mesh, c, M);
    mesh.MapPencilPoints(map);
    // The cached box still describes the old vertices; PickMeshBox recomputes it only when this
    // flag is false.
    mesh.BoxValid = false;
    mesh.AverageELenValid = false;
    for (unsigned k = 0; k < part.extraMeshes.size(); ++k)
        MapMesh(part.extraMeshes[int(k)], c, M);
    for (unsigned i = 0; i < part.boundCtrlPts.size(); ++i)
        map(part.boundCtrlPts[int(i)]);
    for (int i = 0; i < part.outline.size(); ++i) {
        Pnt3 p = part.outline.p(i);
        map(p);
        part.outline.SetCtrlPoint(i, p);
    }
    part.surfSpline.Rotate(c, M);
    for (unsigned i = 0; i < part.sweepPts.size(); ++i)
        map(part.sweepPts[int(i)]);
    map(part.center);
    map(part.pivot);
    part.meshChanged = true;
}

bool LinesUp(const Pnt3& a, const Pnt3& b)
{
    // Depth is ignored, so parts far apart along the view can still line up.
    return std::fabs(a.x - b.x) < 2 || std::fabs(a.y - b.y) < 2;
}

Pnt3 SnapOffset(const Pnt3& c, const gomb::cvector<Pnt3>& centres, double tolerance)
{
    Pnt3 shift(0, 0, 0);
    bool done[3] = {false, false, false};
    for (unsigned i = 0; i < centres.size(); ++i) {
        const Pnt3& q = centres[int(i)];
        for (int a = 0; a < 3; ++a) {
            // An axis once set stays, even if a later centre is nearer. From c (0, 0, 0) with
            // tolerance 2, centres (1, 1, 9) and (5, 1, 9) give x from the first and y from the
            // second: (1, 1, 0).
            if (!done[a] && std::fabs(q[a] - c[a]) < tolerance) {
                shift[a] = q[a] - c[a];
                done[a] = true;
                break;
            }
        }
    }
    return shift;
}

} // namespace parttransform
