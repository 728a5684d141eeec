#pragma once
// Projections of points onto lines, segments, planes and triangles, and
// barycentric coordinates.
#include "foundation/points.h"

// Orthogonal projection of P onto the line AB; A (or B) itself when P lies within
// 0.0001 of it; A when A equals B.
gomb::Pnt3 GetMappingVertOnLine(const gomb::Pnt3& P, const gomb::Pnt3& A, const gomb::Pnt3& B);

// The projection of P onto the line AB when it lies on the segment (within
// 0.0001 of the path length), otherwise the end nearer to it (B on a tie).
gomb::Pnt3 MapAVertexToASegment(const gomb::Pnt3& P, const gomb::Pnt3& A, const gomb::Pnt3& B);
// True with out = the projection when it lies on the segment; false, out untouched,
// otherwise.
bool MapAVertexToASegment(const gomb::Pnt3& P, const gomb::Pnt3& A, const gomb::Pnt3& B, gomb::Pnt3& out);
gomb::Pnt2 MapAVertexToA2DSegment(const gomb::Pnt2& P, const gomb::Pnt2& A, const gomb::Pnt2& B);

// Foot of the perpendicular from P on the line AB; A when A equals B.
gomb::Pnt3 GetPlumbPointAtLine(const gomb::Pnt3& A, const gomb::Pnt3& B, const gomb::Pnt3& P);

// Orthogonal projection of P onto the plane through Q with normal n (any length);
// P itself for a zero normal.
gomb::Pnt3 GetMappingPointOnAPlane(gomb::Pnt3 P, gomb::Pnt3 Q, gomb::Pnt3 n);
// The same onto the plane of triangle ABC; P itself for a degenerate triangle.
gomb::Pnt3 GetMappingPointOnAPlane(gomb::Pnt3 P, gomb::Pnt3 A, gomb::Pnt3 B, gomb::Pnt3 C);

// P projected into the plane of the triangle; P itself for a degenerate triangle.
gomb::Pnt3 GetProjectPntOnTriangle(gomb::Pnt3 P, const gomb::Pnt3 tri[3]);

// Barycentric weights (wA, wB, wC) of P in triangle ABC, P taken into the
// triangle's plane; one third each when the weights total below 1e-6.
gomb::Pnt3 GetBaryCoordInATriangle(gomb::Pnt3 P, gomb::Pnt3 A, gomb::Pnt3 B, gomb::Pnt3 C);
// The same in the plane; one third each when the triangle's doubled area is at
// most 1e-6.
gomb::Pnt3 GetBaryCoordInATriangle(gomb::Pnt2 P, gomb::Pnt2 A, gomb::Pnt2 B, gomb::Pnt2 C);
