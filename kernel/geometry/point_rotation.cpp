#include "kernel/geometry/point_rotation.h"

#include <cmath>

#include "foundation/matrix.h"
#include "kernel/geometry/axis_rotation.h"
#include "kernel/geometry/plane_vec.h"

using gomb::Pnt3;

Pnt3 RotateX(Pnt3 p, double a)
{
    double c = std::cos(a), s = std::sin(a);
    return Pnt3(p.x, p.y * c - p.z * s, p.y * s + p.z * c);
}

Pnt3 RotateY(Pnt3 p, double a)
{
    double c = std::cos(a), s = std::sin(a);
    return Pnt3(p.x * c + p.z * s, p.y, p.z * c - p.x * s);
}

Pnt3 RotateZ(Pnt3 p, double a)
{
    double c = std::cos(a), s = std::sin(a);
    return Pnt3(p.x * c - p.y * s, p.x * s + p.y * c, p.z);
}

Pnt3 RotAxis(Pnt3 p, Pnt3 axis, double a)
{
    double ax = 0, ay = 0;
    GetRotAnglesToZAxis(axis, ax, ay);
    Pnt3 q = RotateY(RotateX(p, ax), ay);
    q = RotateZ(q, a);
    return RotateX(RotateY(q, -ay), -ax);
}

void GetPerpendicularDir(Pnt3 v, Pnt3& a, Pnt3& b)
{
    if (v.Magnitude() < 1e-6)
        v.Set(1, 0, 0);
    v = v.Normalize();
    a = RotateZ(v, geomx::kPi / 2);
    b = RotateZ(v, -geomx::kPi / 2);
}

Pnt3 MapAVectorToAPlane(Pnt3 v, Pnt3 n)
{
    const Pnt3 vu = v.Normalize(), nu = n.Normalize();
    const double m = geomx::Dot(vu, nu);
    if (std::fabs(m - 1) < 0.0001)
        return v;
    const double phi = std::fabs(m) < 0.0001 ? geomx::kPi / 2 : std::acos(geomx::ClampUnit(m));

    Pnt3 axis = vu.Cross(nu).Normalize();
    if (axis.SquareMagnitude() == 0) {
        // v lies along -n (or is zero): every axis across v is as good as another.
        Pnt3 other = std::fabs(vu.x) < 0.9 ? Pnt3(1, 0, 0) : Pnt3(0, 1, 0);
        axis = vu.Cross(other).Normalize();
        if (axis.SquareMagnitude() == 0)
            return v; // zero vector
    }

    // The matrix turns by minus its angle about the axis (row vectors); a right-hand
    // turn by phi - 90 degrees about v × n brings v from angle phi off n onto the
    // plane, 90 degrees off n.
    gomb::MatX4 m4;
    GetRotMatrixByAxis(geomx::kPi / 2 - phi, axis, m4);
    Pnt3 r;
    for (int i = 0; i < 3; ++i)
        r[i] = m4[i] * v.x + m4[4 + i] * v.y + m4[8 + i] * v.z + m4[12 + i];
    return r;
}
