#include "kernel/shape/plane_turns.h"

#include <cmath>

#include "kernel/mesh/mesh_base.h"

using gomb::cvector;
using gomb::Pnt3;

namespace {

constexpr double kPi = 3.14159265358979323846;

bool Finite(const Pnt3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Turns about y by a: (x, y, z) -> (cos a·x + sin a·z, y, cos a·z − sin a·x).
Pnt3 TurnY(const Pnt3& p, double a)
{
    const double c = std::cos(a), s = std::sin(a);
    return Pnt3(c * p.x + s * p.z, p.y, c * p.z - s * p.x);
}

// Turns about x by a: (x, y, z) -> (x, cos a·y − sin a·z, cos a·z + sin a·y).
Pnt3 TurnX(const Pnt3& p, double a)
{
    const double c = std::cos(a), s = std::sin(a);
    return Pnt3(p.x, c * p.y - s * p.z, c * p.z + s * p.y);
}

// The two angles of the horizontal frame of n: ay about y, then ax' about x.
bool FrameAngles(const Pnt3& n, float& ay, float& axTurned)
{
    float ax = 0, az = 0;
    if (!ComputeGlbAngNew(n, &ax, &ay, &az))
        return false;
    const Pnt3 turned = TurnY(n, -double(ay));
    float ay2 = 0, az2 = 0;
    return ComputeGlbAngNew(turned, &axTurned, &ay2, &az2) != 0;
}

} // namespace

int ComputeGlbAngNew(Pnt3 n, float* ax, float* ay, float* az)
{
    if (!Finite(n))
        return 0;
    const float x = float(n.x), y = float(n.y), z = float(n.z);
    auto small = [](float v) { return std::fabs(v) < 1e-6f; };
    const float halfPi = 1.5707964f;
    // The angle of (u, w) from +w towards +u, moved by pi into the right half turn
    // when w is negative.
    auto angle = [&](float u, float w) -> float {
        if (small(w) && small(u))
            return 0.0f;
        if (small(w))
            return u > 0 ? halfPi : -halfPi;
        double a = std::atan(double(u / w));
        if (w < 0)
            a += u > 0 ? kPi : -kPi;
        return float(a);
    };
    if (ax)
        *ax = angle(y, z);
    if (ay)
        *ay = angle(x, z);
    if (az)
        *az = angle(y, x);
    return 1;
}

bool RotatePlaneToHorizontal(cvector<Pnt3>& points, Pnt3 n)
{
    float ax = 0, ay = 0, az = 0;
    if (points.empty() || !ComputeGlbAngNew(n, &ax, &ay, &az))
        return false;
    for (unsigned i = 0; i < points.size(); ++i)
        points[i] = TurnY(points[i], -double(ay));
    const Pnt3 turned = TurnY(n, -double(ay));
    float ax2 = 0, ay2 = 0, az2 = 0;
    if (!ComputeGlbAngNew(turned, &ax2, &ay2, &az2))
        return false;
    for (unsigned i = 0; i < points.size(); ++i)
        points[i] = TurnX(points[i], double(ax2));
    return true;
}

void RotatePlane(cvector<Pnt3>& points, Pnt3 n)
{
    float ay = 0, ax2 = 0;
    if (points.empty() || !FrameAngles(n, ay, ax2))
        return;
    for (unsigned i = 0; i < points.size(); ++i)
        points[i] = TurnY(TurnX(points[i], -double(ax2)), double(ay));
}

void RotateTMeshFromHoriToPlane(gomb::TMeshBase& mesh, Pnt3 n)
{
    float ay = 0, ax2 = 0;
    if (mesh.GetVNum() == 0 || !FrameAngles(n, ay, ax2))
        return;
    for (int i = 0; i < mesh.GetVNum(); ++i) {
        Pnt3& p = mesh.GetV(i).Pos();
        p = TurnY(TurnX(p, -double(ax2)), double(ay));
    }
}
