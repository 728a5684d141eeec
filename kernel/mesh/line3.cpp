/*
 * Projects points onto a line and tests parameters against its bounds; the projections ignore
 * those bounds, so a nearest parameter may fall outside them.
 */
#include "kernel/mesh/line3.h"

using gomb::Pnt3;

TLine3::TLine3(const Pnt3& a, const Pnt3& b)
    : startBounded(true), endBounded(true), t0(0.0), t1(1.0), origin(a), direction(b - a)
{
}

TLine3::TLine3(const Pnt3& o, const Pnt3& d, bool sb, bool eb)
    : startBounded(sb), endBounded(eb), t0(0.0), t1(1.0), origin(o), direction(d)
{
}

Pnt3 TLine3::UnboundSmallestVector(const Pnt3& q) const
{
    const Pnt3 d = origin - q;
    // Nothing divides by the squared length here, so a direction of length 2 would subtract four
    // times the projection.
    const double h = d.dotmultiple(direction);
    return d - direction * h;
}

double TLine3::UnboundDistance(const Pnt3& q) const { return UnboundSmallestVector(q).Magnitude(); }

double TLine3::UnboundClosestParameter(const Pnt3& q) const
{
    const double dd = direction.SquareMagnitude();
    if (dd == 0.0)
        return 0.0;
    return (q - origin).dotmultiple(direction) / dd;
}

bool TLine3::IsParameterOnLine(const double& t) const
{
    // Both limits shift down by 1e-6: between 0 and 1, -5e-7 passes and 0.9999995 fails.
    const bool afterStart = !startBounded || t > t0 - 1e-6;
    const bool beforeEnd = !endBounded || t + 1e-6 < t1;
    return afterStart && beforeEnd;
}
