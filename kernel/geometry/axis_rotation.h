#pragma once
// Rotations about arbitrary axes through the origin, shared by the geometry
// utilities, the part objects and the plane sections of the mesh editing.
//
// Points turned by these functions are row vectors: a matrix M maps p to
// (m0·x + m4·y + m8·z + m12, m1·x + m5·y + m9·z + m13, m2·x + m6·y + m10·z + m14).
#include "foundation/matrix.h"
#include "foundation/points.h"

// Turn by angle right-handedly about Y (resp. X): the identity except the four
// entries of the turn, so that the matrix applied to p gives Ry(angle) p (resp.
// Rx(angle) p).
void GetRotMatrixAboutY(double angle, gomb::MatX4& m);
void GetRotMatrixAboutX(double angle, gomb::MatX4& m);

// The angles ax (about X, applied first) and ay (about Y, applied second) that
// turn the direction d onto +Z. d need not have unit length; a zero direction
// gives 0 and 0.
void GetRotAnglesToZAxis(const gomb::Pnt3& d, double& ax, double& ay);

// p turned right-handedly by angle about the line through the origin along axis
// (any length; a zero axis turns about Z).
gomb::Pnt3 RotatePointAroundAxis(gomb::Pnt3 p, gomb::Pnt3 axis, double angle);

// RotatePointAroundAxis for many points about one axis by one angle: the
// angles and their sines and cosines are taken once, not for every point
// (they cost a bend of half a part of 10 000 faces 5 ms). The same results.
class AxisTurn {
public:
    AxisTurn(const gomb::Pnt3& axis, double angle);
    gomb::Pnt3 operator()(const gomb::Pnt3& p) const;

private:
    // Cosine and sine of the turns about X, Y, Z, back about Y and back about X.
    double m_c[5], m_s[5];
};

// Axis-angle matrix for a unit axis, used as given (not normalised). Applied to
// row vectors it turns by -angle in the right-hand sense about the axis.
void GetRotMatrixByAxis(double angle, const gomb::Pnt3& axis, gomb::MatX4& m);
