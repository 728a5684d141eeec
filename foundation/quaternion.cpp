/*
 * Converts rotations to and from quaternions and interpolates between them. Nothing here restores
 * unit length: the conversions, the logarithm and the conjugate used as an inverse assume unit
 * quaternions. The curve functions build on each other: QuatSquadSegment gets two inner control
 * values from QuatSquadTangent, which works through QuatLog and QuatExp, and QuatSquad blends the
 * four with three calls of QuatSlerp.
 */
#include "foundation/quaternion.h"

#include <cmath>

namespace gomb {

namespace {
const double kPi = 3.14159265358979323846;

double Dot(const CQuat& a, const CQuat& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
} // namespace

void CQuat::FromRotation(const Pnt3& axis, double angle)
{
    const double s = std::sin(angle / 2);
    x = axis.x * s;
    y = axis.y * s;
    z = axis.z * s;
    w = std::cos(angle / 2);
}

void CQuat::GetRotation(Pnt3& axis, double& angle) const
{
    // Rounding can carry w of a unit quaternion just past 1.
    const double cw = w > 1 ? 1 : (w < -1 ? -1 : w);
    angle = 2 * std::acos(cw);
    const double s = std::sin(angle / 2);
    // With s near 0 the axis cannot be recovered by division, so a zero turn about x is reported;
    // w = -1 also lands here.
    if (std::fabs(s) < 1e-12) {
        angle = 0;
        axis.Set(1, 0, 0);
        return;
    }
    axis.Set(x / s, y / s, z / s);
}

// a1 turns about z, a2 about y and a3 about x: with a2 and a3 zero, only z and w remain.
void CQuat::FromAngles(double a1, double a2, double a3)
{
    const double c1 = std::cos(a1 / 2), s1 = std::sin(a1 / 2);
    const double c2 = std::cos(a2 / 2), s2 = std::sin(a2 / 2);
    const double c3 = std::cos(a3 / 2), s3 = std::sin(a3 / 2);
    x = c1 * c2 * s3 - s1 * s2 * c3;
    y = c1 * s2 * c3 + s1 * c2 * s3;
    z = s1 * c2 * c3 - c1 * s2 * s3;
    w = c1 * c2 * c3 + s1 * s2 * s3;
}

MatX4 CQuat::GetMatrix() const
{
    MatX4 m;
    m.m[0] = 1 - 2 * (y * y + z * z);
    m.m[1] = 2 * (x * y - z * w);
    m.m[2] = 2 * (x * z + y * w);
    m.m[3] = 0;
    m.m[4] = 2 * (x * y + z * w);
    m.m[5] = 1 - 2 * (x * x + z * z);
    m.m[6] = 2 * (y * z - x * w);
    m.m[7] = 0;
    m.m[8] = 2 * (x * z - y * w);
    m.m[9] = 2 * (y * z + x * w);
    m.m[10] = 1 - 2 * (x * x + y * y);
    m.m[11] = m.m[12] = m.m[13] = m.m[14] = 0;
    m.m[15] = 1;
    return m;
}

void CQuat::FromMatrix(const MatX4& mat)
{
    const double* m = mat.m;
    const double trace = m[0] + m[5] + m[10];
    if (trace > 0) {
        // With m[15] = 1, s is twice w, and a positive trace makes it greater than 1, which keeps
        // the divisions away from zero. The identity gives s = 2 and w = 1.
        const double s = std::sqrt(trace + m[15]);
        x = (m[6] - m[9]) / (2 * s);
        y = (m[8] - m[2]) / (2 * s);
        z = (m[1] - m[4]) / (2 * s);
        w = s / 2;
        return;
    }
    // Start from the largest diagonal element for a well-conditioned root.
    static const int next[3] = {1, 2, 0};
    int i = 0;
    if (m[0] < m[5])
        i = 1;
    if (m[10] > m[5 * i])
        i = 2;
    const int j = next[i], k = next[j];
    // s is twice component i, and h turns the sums of mirrored elements into the other two. For
    // the diagonal 1, -1, -1 the trace is -1, i is 0, s is 2 and x is 1.
    const double s = std::sqrt(m[5 * i] - m[5 * j] - m[5 * k] + 1);
    const double h = 0.5 / s;
    double q[3];
    q[i] = s / 2;
    w = (m[4 * j + k] - m[4 * k + j]) * h;
    q[j] = (m[4 * j + i] + m[4 * i + j]) * h;
    q[k] = (m[4 * k + i] + m[4 * i + k]) * h;
    x = q[0];
    y = q[1];
    z = q[2];
}

CQuat QuatLog(const CQuat& q)
{
    if (std::fabs(q.w) < 1) {
        const double a = std::acos(q.w);
        const double s = std::sin(a);
        if (std::fabs(s) >= 1e-6) {
            const double f = a / s;
            return CQuat(q.x * f, q.y * f, q.z * f, 0);
        }
    }
    return CQuat(q.x, q.y, q.z, 0);
}

CQuat QuatExp(const CQuat& v)
{
    const double a = std::sqrt(Dot(v, v));
    const double s = std::sin(a);
    CQuat r(v.x, v.y, v.z, std::cos(a));
    if (std::fabs(s) >= 1e-6) {
        const double f = s / a;
        r.x *= f;
        r.y *= f;
        r.z *= f;
    }
    return r;
}

CQuat QuatSlerp(const CQuat& q1, const CQuat& q2, double t)
{
    // Neither operand is negated when c is negative, so q and -q, though the same rotation, lead
    // along different arcs; the caller chooses the signs.
    const double c = Dot(q1, q2);
    if (c >= 1)
        return q1;
    if (c <= -0.999999) {
        // Opposite: interpolate through a quaternion perpendicular to q1.
        const CQuat p(-q1.y, q1.x, -q1.w, q1.z);
        return std::sin((1 - t) * kPi / 2) * q1 + std::sin(t * kPi / 2) * p;
    }
    if (c < 0.999999) {
        const double a = std::acos(c);
        return (std::sin((1 - t) * a) * q1 + std::sin(t * a) * q2) / std::sin(a);
    }
    // Nearly equal: a straight blend is accurate and avoids dividing by ~0.
    return (1 - t) * q1 + t * q2;
}

CQuat QuatSquadTangent(const CQuat& q0, const CQuat& q1, const CQuat& q2)
{
    const CQuat inv(-q1.x, -q1.y, -q1.z, q1.w);
    const CQuat sum = QuatLog(inv * q2) + QuatLog(inv * q0);
    return q1 * QuatExp(-sum / 4);
}

CQuat QuatSquad(const CQuat& q1, const CQuat& a, const CQuat& b, const CQuat& q2, double t)
{
    // The outer weight is 0 at both ends and peaks at 0.5 in the middle, so a and b only bend the
    // path.
    return QuatSlerp(QuatSlerp(q1, q2, t), QuatSlerp(a, b, t), 2 * t * (1 - t));
}

CQuat QuatSquadSegment(const CQuat& q0, const CQuat& q1, const CQuat& q2, const CQuat& q3, double t)
{
    // The path runs from q1 to q2. The next segment computes the same tangent at q2, so the pieces
    // join smoothly.
    return QuatSquad(q1, QuatSquadTangent(q0, q1, q2), QuatSquadTangent(q1, q2, q3), q2, t);
}

} // namespace gomb
