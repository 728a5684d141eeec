#pragma once
// The dot product of two points taken as vectors (gomb::Pnt2 and gomb::Pnt3 carry
// none of their own), for every file that needs no more vector arithmetic than
// that. In gomb, so that a call on two points finds it wherever it is made.
#include "foundation/points.h"

namespace gomb {

inline double Dot(const Pnt2& a, const Pnt2& b) { return a.x * b.x + a.y * b.y; }
inline double Dot(const Pnt3& a, const Pnt3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

} // namespace gomb
