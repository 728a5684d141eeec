#include "app/tools/shared/face_hit.h"

#include <cmath>

#include "kernel/geometry/angles_distances.h"
#include "kernel/geometry/projection.h"
#include "kernel/geometry/side_tests.h"

using gomb::Pnt3;

namespace facehit {

namespace {

float Dot(const Pnt3& a, const Pnt3& b)
{
    return float(a.x * b.x + a.y * b.y + a.z * b.z);
}

bool Finite(const Pnt3& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

Pnt3 Towards(const Pnt3& from, const Pnt3& to, double share)
{
    return from + (to - from) * share;
}

// Steps 1 to 4 shared by both rules: the point on the plane, inside or not.
// False for a line parallel to the plane (no point), or one that gives no number.
bool PointOnPlane(const Pnt3 c[3], const Pnt3& n, const Pnt3& a, const Pnt3& b, Pnt3& q)
{
    const float d1 = Dot(n, a - c[0]);
    const float d2 = Dot(n, b - c[0]);
    if ((d1 < 0) != (d2 < 0)) {
        const float sum = std::fabs(d1) + std::fabs(d2);
        const double t = sum > 0 ? std::fabs(d1) / sum : 0.0;
        q = a + (b - a) * t;
    } else {
        const float den = d1 - d2;
        // Parallel to the plane (or lying in it): the line has no single point there.
        if (den == 0.0f)
            return false;
        q = (b * double(d1) - a * double(d2)) * (1.0 / double(den));
    }
    q = q - n * double(Dot(n, q - c[0]));
    return Finite(q);
}

// The edge whose line is nearest to q and the foot of q on it; -1 when none.
int NearestEdge(const Pnt3 c[3], const Pnt3& q, Pnt3& foot)
{
    double best = 1e6;
    int edge = -1;
    for (int i = 0; i < 3; ++i) {
        const double d = GetDistOfPntToLn(q, c[i], c[(i + 1) % 3]);
        if (d < best) {
            best = d;
            edge = i;
        }
    }
    if (edge >= 0)
        foot = GetMappingVertOnLine(q, c[edge], c[(edge + 1) % 3]);
    return edge;
}

bool FootOnEdge(const Pnt3 c[3], int edge, const Pnt3& m)
{
    const Pnt3& ci = c[edge];
    const Pnt3& cj = c[(edge + 1) % 3];
    const double len = (cj - ci).Magnitude();
    if (!(len > 0))
        return false;
    return std::fabs(len - ((m - ci).Magnitude() + (m - cj).Magnitude())) / len <= 0.01;
}

int NearestCorner(const Pnt3 c[3], const Pnt3& q)
{
    double best = 1e6;
    int corner = -1;
    for (int i = 0; i < 3; ++i) {
        const double d = (q - c[i]).Magnitude();
        if (d < best) {
            best = d;
            corner = i;
        }
    }
    return corner;
}

// The two rules for a point outside the triangle differ only in where it goes.
enum class Outside {
    Strict, // onto the edge towards corner 1, else the nearest corner; a miss when neither is found
    Lenient // onto the edge towards the opposite corner, else into the corner's angle; never a miss
};

bool KeepOnTriangle(const Pnt3 corners[3], const Pnt3& n, const Pnt3& a, const Pnt3& b, Outside rule, Hit& hit)
{
    const bool lenient = rule == Outside::Lenient;
    Pnt3 q;
    if (!PointOnPlane(corners, n, a, b, q))
        return false;
    if (IsPointInTriangle(q, corners[0], corners[1], corners[2])) {
        hit.point = q;
        hit.onFace = true;
        return true;
    }
    Pnt3 m;
    const int edge = NearestEdge(corners, q, m);
    if (edge < 0 && !lenient)
        return false;
    if (edge >= 0 && FootOnEdge(corners, edge, m)) {
        hit.point = Towards(m, corners[lenient ? (edge + 2) % 3 : 1], 0.01);
        return true;
    }
    int corner = NearestCorner(corners, q);
    if (corner < 0) {
        if (!lenient)
            return false;
        corner = 0;
    }
    hit.point = Towards(corners[corner], corners[(corner + 1) % 3], 0.01);
    if (lenient)
        hit.point = Towards(hit.point, corners[(corner + 2) % 3], 0.01);
    return true;
}

} // namespace

bool IntersectLineWithTriangle(const Pnt3 corners[3], const Pnt3& n, const Pnt3& a, const Pnt3& b, Hit& hit)
{
    return KeepOnTriangle(corners, n, a, b, Outside::Strict, hit);
}

bool HitTrianglePlane(const Pnt3 corners[3], const Pnt3& n, const Pnt3& a, const Pnt3& b, Hit& hit)
{
    return KeepOnTriangle(corners, n, a, b, Outside::Lenient, hit);
}

Pnt3 RayDepthReference(const Pnt3& viewDir)
{
    if (std::fabs(viewDir.z) > 0.5)
        return Pnt3(0, 0, 1);
    if (std::fabs(viewDir.y) <= 0.5)
        return Pnt3(1, 0, 0);
    return Pnt3(0, 1, 0);
}

void SeparateRayPoints(const Pnt3& first, Pnt3& second)
{
    if (!(first.x == second.x && first.y == second.y && first.z == second.z))
        return;
    if (std::fabs(first.x) < 1e-6)
        second.x = 1;
    else if (std::fabs(first.y) < 1e-6)
        second.y = 1;
}

} // namespace facehit
