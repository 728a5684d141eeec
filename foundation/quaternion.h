#pragma once
// Quaternion of four doubles, the scalar part w last; the rotation value of
// the rotation key tracks. Default construction leaves the components unset.
#include "foundation/matrix.h"
#include "foundation/points.h"

namespace gomb {

class CQuat {
public:
    double x, y, z, w;

    CQuat() {}
    CQuat(double px, double py, double pz, double pw) : x(px), y(py), z(pz), w(pw) {}

    void Set(double px, double py, double pz, double pw)
    {
        x = px;
        y = py;
        z = pz;
        w = pw;
    }

    // Rotation by angle about axis; the axis is used as given.
    void FromRotation(const Pnt3& axis, double angle);
    // The inverse of FromRotation for a unit quaternion. The identity rotation
    // has no axis: it gives angle 0 and the axis (1, 0, 0).
    void GetRotation(Pnt3& axis, double& angle) const;
    // Rotation by a1 about Z, a2 about Y and a3 about X.
    void FromAngles(double a1, double a2, double a3);
    void FromMatrix(const MatX4& m);
    MatX4 GetMatrix() const;
};

inline CQuat operator-(const CQuat& q) { return CQuat(-q.x, -q.y, -q.z, -q.w); }

inline CQuat operator+(const CQuat& q, const CQuat& r)
{
    return CQuat(q.x + r.x, q.y + r.y, q.z + r.z, q.w + r.w);
}

// Hamilton product.
inline CQuat operator*(const CQuat& q, const CQuat& r)
{
    return CQuat(q.w * r.x + q.x * r.w + q.y * r.z - q.z * r.y,
        q.w * r.y - q.x * r.z + q.y * r.w + q.z * r.x,
        q.w * r.z + q.x * r.y - q.y * r.x + q.z * r.w,
        q.w * r.w - (q.x * r.x + q.y * r.y + q.z * r.z));
}

inline CQuat operator*(double s, const CQuat& q) { return CQuat(s * q.x, s * q.y, s * q.z, s * q.w); }

inline CQuat operator/(const CQuat& q, double s) { return CQuat(q.x / s, q.y / s, q.z / s, q.w / s); }

CQuat QuatExp(const CQuat& v);
CQuat QuatLog(const CQuat& q);
// Spherical interpolation; the result is not normalised and q2 is not negated
// when the two lie in opposite half-spaces.
CQuat QuatSlerp(const CQuat& q1, const CQuat& q2, double t);
CQuat QuatSquadTangent(const CQuat& q0, const CQuat& q1, const CQuat& q2);
CQuat QuatSquad(const CQuat& q1, const CQuat& a, const CQuat& b, const CQuat& q2, double t);
// The segment from q1 to q2 of a smooth curve through q0 .. q3.
CQuat QuatSquadSegment(const CQuat& q0, const CQuat& q1, const CQuat& q2, const CQuat& q3, double t);

} // namespace gomb
