#pragma once
// A line in 3D, optionally bounded at either end of a parameter range: the point at
// parameter t is origin + t * direction.
#include "foundation/points.h"

class TLine3 {
public:
    bool startBounded = false;
    bool endBounded = false;
    double t0 = 0.0;
    double t1 = 1.0;
    gomb::Pnt3 origin;
    gomb::Pnt3 direction = gomb::Pnt3(1, 0, 0); // not normalised by the class

    // An unbounded line through the origin along x.
    TLine3() = default;
    // The segment from a (t = 0) to b (t = 1), bounded at both ends.
    TLine3(const gomb::Pnt3& a, const gomb::Pnt3& b);
    TLine3(const gomb::Pnt3& origin, const gomb::Pnt3& direction, bool startBounded, bool endBounded);

    // For a unit direction: the vector from q to the nearest point of the unbounded line.
    gomb::Pnt3 UnboundSmallestVector(const gomb::Pnt3& q) const;
    // For a unit direction: the distance from q to the unbounded line.
    double UnboundDistance(const gomb::Pnt3& q) const;
    // The parameter t of the point of the unbounded line nearest to q; 0 for a zero
    // direction.
    double UnboundClosestParameter(const gomb::Pnt3& q) const;
    // The bounded start accepts t0 itself, the bounded end rejects t1 itself, so a
    // crossing exactly at a shared triangle corner counts for one edge only.
    bool IsParameterOnLine(const double& t) const;
};
