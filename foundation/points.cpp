#include "foundation/points.h"

namespace gomb {

namespace {
// The threshold below which a component counts as zero, in single precision.
const double kAngleEps = double(1e-6f);
const double kPi = 3.14159265358979323846;
const double kHalfPi = 1.57079632679489661923;
} // namespace

void Pnt3::ComputeGlbAng(double* ax, double* ay) const
{
    // Turn about X so that the vector lies in the XZ plane, facing +Z.
    double a;
    if (std::fabs(z) < kAngleEps) {
        if (std::fabs(y) < kAngleEps)
            a = 0;
        else
            a = y > 0 ? kHalfPi : -kHalfPi;
    } else {
        a = std::atan(y / z);
    }
    if (z < 0) {
        if (y > 0)
            a += kPi;
        else
            a -= kPi;
    }

    // The z of the vector after that turn.
    double e = std::cos(a) * z + std::sin(a) * y;

    // Then turn about Y onto +Z.
    double b;
    if (std::fabs(e) < kAngleEps) {
        if (std::fabs(x) < kAngleEps)
            b = 0;
        else
            b = x > 0 ? -kHalfPi : kHalfPi;
    } else {
        b = std::atan(-x / e);
    }
    e = std::cos(a) * z + std::sin(a) * y;
    if (e < 0) {
        if (x < 0)
            b += kPi;
        else
            b -= kPi;
    }

    *ax = a;
    *ay = b;
}

Pnt3 Pnt3::RotAxis(Pnt3 axis, double angle) const
{
    double ax = 0, ay = 0;
    axis.ComputeGlbAng(&ax, &ay);
    return RotateX(ax).RotateY(ay).RotateZ(angle).RotateY(-ay).RotateX(-ax);
}

} // namespace gomb
