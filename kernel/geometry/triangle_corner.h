#pragma once
// The two candidate third corners of a triangle in the xy plane.
#include "foundation/points.h"

// P1 and P2 = A + unit(B - A)·len turned by +angle and -angle about the z axis
// (z kept). A and B equal give P1 = P2 = A.
void GetThirdPointByAngle(const gomb::Pnt3& A, const gomb::Pnt3& B, double len, double angle, gomb::Pnt3& P1,
                          gomb::Pnt3& P2);
// The corners P with |P - A| = a and |P - B| = b. Lengths that form no triangle
// are met as nearly as the side AB allows: the angle at A is taken as 0 or pi.
void GetThirdPoint(const gomb::Pnt3& A, const gomb::Pnt3& B, double a, double b, gomb::Pnt3& P1, gomb::Pnt3& P2);
