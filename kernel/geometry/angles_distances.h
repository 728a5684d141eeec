#pragma once
// Angles between vectors and distances between points, lines, segments and
// polylines. Angles are radians. Degenerate input (coincident points, zero
// vectors) gives the fallback value stated with each function.
#include "foundation/cvector.h"
#include "foundation/points.h"

// Angle between a and b in [0, pi]; pi/2 when the product of the lengths is
// below 1e-6.
double GetAngleOf2Vector(const gomb::Pnt3& a, const gomb::Pnt3& b);
// Cosine of the angle at O between O->A and O->B, in [-1, 1]; 1 when either arm
// is shorter than 0.0001.
double GetCosofAngleAOB(const gomb::Pnt3& A, const gomb::Pnt3& O, const gomb::Pnt3& B);
// Sine of that angle, never negative.
double GetSinofAngleAOB(const gomb::Pnt3& A, const gomb::Pnt3& O, const gomb::Pnt3& B);
// Angle between v and the plane with normal n, in [0, pi/2].
double GetAngleBetweenVectorAndPlane(gomb::Pnt3 v, gomb::Pnt3 n);
// Polar angle of v from +x in (-pi/2, 3pi/2]; components below 0.001 count as 0.
double GetAngleVecWithXCo(gomb::Pnt2 v);
// Turning angle from a to b in [0, 2pi]: dir -1 clockwise, 1 counter-clockwise,
// anything else 0. A zero vector points along +x.
double GetAngleOf2VectorIn2D(gomb::Pnt2 a, gomb::Pnt2 b, int dir);
// True when the angle between a and b is below 90 degrees (a·b > 1e-6).
bool IsSharpAngleOfTwoVert(const gomb::Pnt3& a, const gomb::Pnt3& b);
// Signed angle from A to B about the axis through C along axis. A and B are
// replaced by their projections onto the plane through C across axis.
double ComputeRotateAng(const gomb::Pnt3& C, gomb::Pnt3& A, gomb::Pnt3& B, const gomb::Pnt3& axis);

// Distance from P to the infinite line AB; |P - A| when |B - A|² <= 1e-6.
double GetDistOfPntToLn(gomb::Pnt3 P, gomb::Pnt3 A, gomb::Pnt3 B);
double GetDistOfPntToLn(gomb::Pnt2 P, gomb::Pnt2 A, gomb::Pnt2 B);
// Distance from P to the line AB with the foot of the perpendicular; negative
// for P right of A->B when signedResult is set. For |B - A|² < 1e-8: foot = A and
// the (unsigned) distance to A.
double GetDistanceFromPtToLine2D(gomb::Pnt2 P, gomb::Pnt2 A, gomb::Pnt2 B, gomb::Pnt2& foot, bool signedResult);
double GetDistanceFromPtToLine(const gomb::Pnt3& P, const gomb::Pnt3& A, const gomb::Pnt3& B);
// Distance from P to the segment AB and the nearest point on it.
double GetDistanceFromPtToLineSeg(const gomb::Pnt3& P, const gomb::Pnt3& A, const gomb::Pnt3& B, gomb::Pnt3& nearest);
// Smallest distance from P to a point of pts (1e6 and index -1 when none is
// nearer than 1e6).
double GetDistanceFromPtToPts(const gomb::Pnt3& P, const gomb::cvector<gomb::Pnt3>& pts, int& index);
// Smallest distance from P to the segments of an open polyline, with the index
// of the nearest segment. A bound >= 0 prunes: the result is the bound and the
// segment untouched when no segment is nearer. A polyline of fewer than two
// points has no segment: the result is then the bound, or 1e6 with segment -1
// for a negative bound.
double GetDistanceFromPtToPolyLine(const gomb::Pnt3& P, const gomb::cvector<gomb::Pnt3>& poly, int& segment,
                                   double bound);
// Shortest distance between the segments P0P1 and Q0Q1, with the closest point
// on each.
double GetDistanceBetweenTwoLineSeg(const gomb::Pnt3& P0, const gomb::Pnt3& P1, const gomb::Pnt3& Q0,
                                    const gomb::Pnt3& Q1, gomb::Pnt3& onFirst, gomb::Pnt3& onSecond);
// Signed distance of P from the line AB in the xy plane, positive on the left of
// A->B, divided by the 3D length of B - A; with clampNegative never below 0.
double GetSignedDis2D(const gomb::Pnt3& P, const gomb::Pnt3& A, const gomb::Pnt3& B, bool clampNegative);
double GetLineLength(const gomb::Pnt3& A, const gomb::Pnt3& B);
// True when A and B lie closer than 0.0001.
bool IsTwoPtVeryNear(const gomb::Pnt3& A, const gomb::Pnt3& B);
// True when P lies in the axis box of A and B, borders included.
bool IsVertBetweenTwoVerts(const gomb::Pnt3& P, const gomb::Pnt3& A, const gomb::Pnt3& B);
