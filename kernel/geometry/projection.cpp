/*
 * Drops points onto lines, segments, planes and triangles and expresses them as triangle weights.
 * The segment versions first project onto the endless line and then check whether the foot lies
 * between the ends; the 2D one passes through the 3D one. The plane given by three points is
 * reduced to one point and a normal.
 */
#include "kernel/geometry/projection.h"

#include <cmath>

#include "kernel/geometry/plane_vec.h"

using gomb::Pnt2;
using gomb::Pnt3;
using geomx::Dist;
using geomx::Dot;

Pnt3 GetMappingVertOnLine(const Pnt3& P, const Pnt3& A, const Pnt3& B)
{
    if (Dist(P, A) < 0.0001)
        return A;
    if (Dist(P, B) < 0.0001)
        return B;
    const Pnt3 d = (B - A).Normalize();
    return A + d * Dot(P - A, d);
}

Pnt3 MapAVertexToASegment(const Pnt3& P, const Pnt3& A, const Pnt3& B)
{
    const Pnt3 M = GetMappingVertOnLine(P, A, B);
    // The way over M equals AB between the ends and exceeds it by twice the overshoot beyond them:
    // AB = 10 with M 2 past B gives 12 + 2 - 10 = 4.
    if (std::fabs(Dist(A, M) + Dist(M, B) - Dist(A, B)) <= 0.0001)
        return M;
    return Dist(M, A) < Dist(M, B) ? A : B;
}

bool MapAVertexToASegment(const Pnt3& P, const Pnt3& A, const Pnt3& B, Pnt3& out)
{
    const Pnt3 M = GetMappingVertOnLine(P, A, B);
    if (std::fabs(Dist(A, M) + Dist(M, B) - Dist(A, B)) <= 0.0001) {
        out = M;
        return true;
    }
    return false;
}

Pnt2 MapAVertexToA2DSegment(const Pnt2& P, const Pnt2& A, const Pnt2& B)
{
    return geomx::To2(MapAVertexToASegment(geomx::To3(P), geomx::To3(A), geomx::To3(B)));
}

Pnt3 GetPlumbPointAtLine(const Pnt3& A, const Pnt3& B, const Pnt3& P)
{
    const Pnt3 d = B - A;
    const double m = d.SquareMagnitude();
    if (m == 0)
        return A;
    return A + d * (Dot(d, P - A) / m);
}

Pnt3 GetMappingPointOnAPlane(Pnt3 P, Pnt3 Q, Pnt3 n)
{
    const double dP = Dot(P - Q, n);
    const double dN = Dot(P + n - Q, n);
    // dP - dN is minus the squared length of n: nothing to project onto when zero.
    if (dP - dN == 0)
        return P;
    const bool negP = dP < 0, negN = dN < 0;
    // P and P + n lie on different sides, so the foot divides n in the ratio of the two values. P
    // at z = -0.5, plane z = 0, n = (0,0,2): dP = -1, dN = 3, and a quarter of n reaches the
    // plane. Otherwise the line through both points is extended.
    if (negP != negN)
        return P + n * (std::fabs(dP) / (std::fabs(dP) + std::fabs(dN)));
    return ((P + n) * dP - P * dN) * (1.0 / (dP - dN));
}

Pnt3 GetMappingPointOnAPlane(Pnt3 P, Pnt3 A, Pnt3 B, Pnt3 C)
{
    const Pnt3 n = (B - A).Cross(C - A).Normalize();
    return GetMappingPointOnAPlane(P, A, n);
}

Pnt3 GetProjectPntOnTriangle(Pnt3 P, const Pnt3 tri[3])
{
    const Pnt3 n = (tri[1] - tri[0]).Cross(tri[2] - tri[0]).Normalize();
    return P - n * Dot(P - tri[0], n);
}

Pnt3 GetBaryCoordInATriangle(Pnt3 P, Pnt3 A, Pnt3 B, Pnt3 C)
{
    Pnt3 n = (B - A).Cross(C - A);
    n.unit();
    // Each value is the signed doubled area of P with the side opposite the named corner. It turns
    // negative beyond that side, which the inside tests rely on.
    const double a = Dot((P - B).Cross(P - C), n);
    const double b = Dot((P - C).Cross(P - A), n);
    const double c = Dot((P - A).Cross(P - B), n);
    const double L = a + b + c;
    if (L < 1e-6)
        return Pnt3(1.0 / 3, 1.0 / 3, 1.0 / 3);
    return Pnt3(a / L, b / L, c / L);
}

Pnt3 GetBaryCoordInATriangle(Pnt2 P, Pnt2 A, Pnt2 B, Pnt2 C)
{
    const Pnt2 ab = geomx::Sub(B, A), ac = geomx::Sub(C, A), ap = geomx::Sub(P, A);
    const double o = ab.x * ac.y - ab.y * ac.x;
    if (std::fabs(o) <= 1e-6)
        return Pnt3(1.0 / 3, 1.0 / 3, 1.0 / 3);
    // Dividing by the signed o makes the winding irrelevant. A (0,0), B (4,0), C (0,4), P (1,1): o
    // = 16, wB = wC = 4/16 and wA = 0.5.
    const double wB = (ac.y * ap.x - ac.x * ap.y) / o;
    const double wC = (ab.x * ap.y - ab.y * ap.x) / o;
    return Pnt3(1 - wB - wC, wB, wC);
}
