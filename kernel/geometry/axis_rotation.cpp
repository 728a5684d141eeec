/*
 * Turns points about an axis through the origin by a chain of plain turns about X, Y and Z.
 * GetRotAnglesToZAxis finds the two angles that lay the axis on +Z; AxisTurn stores the sines and
 * cosines of the five turns once and applies them to each point. The matrix functions stand apart
 * from that chain.
 */
#include "kernel/geometry/axis_rotation.h"

#include <cmath>

namespace {

const double kPi = 3.14159265358979323846;
const double kTiny = 1e-6;

gomb::Pnt3 TurnX(const gomb::Pnt3& p, double c, double s)
{
    return gomb::Pnt3(p.x, p.y * c - p.z * s, p.y * s + p.z * c);
}

gomb::Pnt3 TurnY(const gomb::Pnt3& p, double c, double s)
{
    return gomb::Pnt3(p.x * c + p.z * s, p.y, -p.x * s + p.z * c);
}

gomb::Pnt3 TurnZ(const gomb::Pnt3& p, double c, double s)
{
    return gomb::Pnt3(p.x * c - p.y * s, p.x * s + p.y * c, p.z);
}

} // namespace

void GetRotMatrixAboutY(double angle, gomb::MatX4& m)
{
    m.SetIdentity();
    const double c = std::cos(angle), s = std::sin(angle);
    // In the row-vector layout x feeds entries 0 to 2, so -s in m[2] gives z' = -x·s + z·c, as in
    // TurnY.
    m[0] = c;
    m[2] = -s;
    m[8] = s;
    m[10] = c;
}

void GetRotMatrixAboutX(double angle, gomb::MatX4& m)
{
    m.SetIdentity();
    const double c = std::cos(angle), s = std::sin(angle);
    m[5] = c;
    m[6] = s;
    m[9] = -s;
    m[10] = c;
}

void GetRotAnglesToZAxis(const gomb::Pnt3& d, double& ax, double& ay)
{
    const double x = d.x, y = d.y, z = d.z;

    // About X: bring the direction into the x-z plane, on the +Z side.
    if (std::fabs(z) < kTiny) {
        if (std::fabs(y) < kTiny)
            ax = 0;
        else
            ax = y > 0 ? kPi / 2 : -kPi / 2;
    } else {
        ax = std::atan(y / z);
    }
    // atan alone would leave such a direction on -Z, so half a turn is added. For (0, 1, -1),
    // -pi/4 becomes 3pi/4 and e below comes out as +sqrt(2).
    if (z < 0)
        ax += y > 0 ? kPi : -kPi;

    // z of the direction after the first turn.
    const double e = std::cos(ax) * z + std::sin(ax) * y;

    // About Y: lay it on +Z.
    if (std::fabs(e) < kTiny) {
        if (std::fabs(x) < kTiny)
            ay = 0;
        else
            ay = x > 0 ? -kPi / 2 : kPi / 2;
    } else {
        ay = std::atan(-x / e);
    }
    if (e < 0)
        ay += x < 0 ? kPi : -kPi;
}

gomb::Pnt3 RotatePointAroundAxis(gomb::Pnt3 p, gomb::Pnt3 axis, double angle)
{
    return AxisTurn(axis, angle)(p);
}

AxisTurn::AxisTurn(const gomb::Pnt3& axis, double angle)
{
    double ax = 0, ay = 0;
    GetRotAnglesToZAxis(axis, ax, ay);
    // The last two turns undo the first two in reverse order; swapping them would not bring the
    // axis back to its own direction.
    const double a[5] = {ax, ay, angle, -ay, -ax};
    for (int i = 0; i < 5; ++i) {
        m_c[i] = std::cos(a[i]);
        m_s[i] = std::sin(a[i]);
    }
}

gomb::Pnt3 AxisTurn::operator()(const gomb::Pnt3& p) const
{
    gomb::Pnt3 q = TurnY(TurnX(p, m_c[0], m_s[0]), m_c[1], m_s[1]);
    q = TurnZ(q, m_c[2], m_s[2]);
    return TurnX(TurnY(q, m_c[3], m_s[3]), m_c[4], m_s[4]);
}

void GetRotMatrixByAxis(double angle, const gomb::Pnt3& axis, gomb::MatX4& m)
{
    m.SetRotate(axis, angle);
}
