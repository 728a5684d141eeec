#pragma once
// Side, inside and intersection tests of points, segments, lines and planes.
// Tolerances are absolute, in model units; "in the xy plane" means z is ignored.
#include "foundation/cvector.h"
#include "foundation/points.h"

// ---- Inside tests ----

// P, taken into the triangle's plane, lies in ABC (border included); true for a
// degenerate triangle.
bool IsPointInTriangle(const gomb::Pnt3& P, const gomb::Pnt3& A, const gomb::Pnt3& B, const gomb::Pnt3& C);
bool IsPointInTriangle(const gomb::Pnt2& P, const gomb::Pnt2& A, const gomb::Pnt2& B, const gomb::Pnt2& C);
// P lies in triangle ABC in space (within 0.0001 of its plane, on an edge counts);
// boxTest first rejects points outside the triangle's box enlarged by 0.0001.
bool IsPointIn3DTriangle(const gomb::Pnt3& P, const gomb::Pnt3& A, const gomb::Pnt3& B, const gomb::Pnt3& C,
                         bool boxTest);
// P lies closer than tol to the plane through Q with normal n (any length); false
// for a zero normal.
bool IsPointOnPlane(gomb::Pnt3 P, gomb::Pnt3 Q, gomb::Pnt3 n, double tol);
// Non-zero winding number of the polyline poly around P. The edge from the last
// point back to the first is not counted: a closed polygon repeats its first point.
bool IsPointInPolygon(gomb::Pnt2 P, const gomb::cvector<gomb::Pnt2>& poly);
// Non-zero winding number of the closed polygon poly (x and y; the closing edge
// counted) around P.
bool IsPointInPolygon(gomb::Pnt3 P, const gomb::cvector<gomb::Pnt3>& poly);
// P lies strictly inside the closed ring poly (no repeated end point needed);
// false on or outside its bounding box and for fewer than two distinct points.
bool IsPointInConexPolygon(gomb::Pnt2 P, const gomb::cvector<gomb::Pnt2>& poly);
// Vertex i is convex under the polygon's estimated orientation; false for i out
// of range.
bool IsPolygonVertexConvex(const gomb::cvector<gomb::Pnt2>& poly, int i);

// ---- Side tests ----

// P on one side of the plane through Q with normal n and the triangle ABC on the
// other, the plane (within 0.0001) counting for both.
bool IsPtAndTriangleAtFaceDiffSide(const gomb::Pnt3& P, const gomb::Pnt3& A, const gomb::Pnt3& B,
                                   const gomb::Pnt3& C, const gomb::Pnt3& n, const gomb::Pnt3& Q);
// P1 and P2 strictly on the same side of line AB in their common plane; true when
// A and B lie closer than 0.00001.
bool IsTwoPointAtLineSameSide(const gomb::Pnt3& P1, const gomb::Pnt3& P2, const gomb::Pnt3& A, const gomb::Pnt3& B);
// P1 and P2 do not lie strictly on the same side of line AB.
bool IsOnDiffSide(const gomb::Pnt3& P1, const gomb::Pnt3& A, const gomb::Pnt3& B, const gomb::Pnt3& P2);
// P1 and P2 on different sides of line AB within a face of normal n, or one of
// them on it (0.0001); false when A and B lie closer than 0.0001.
bool IsTwoPointsAtLineDiffSideOnFace(const gomb::Pnt3& P1, const gomb::Pnt3& P2, const gomb::Pnt3& A,
                                     const gomb::Pnt3& B, const gomb::Pnt3& n);
// The segments coincide within 0.001, in either direction.
bool IsTwoLinesAtSamePos(const gomb::Pnt3& A1, const gomb::Pnt3& B1, const gomb::Pnt3& A2, const gomb::Pnt3& B2);

// ---- Intersections ----

// Two segments on a face of normal n cross (touching included).
bool IsTwoLineIntersectedOnFace(const gomb::Pnt3& A1, const gomb::Pnt3& B1, const gomb::Pnt3& A2,
                                const gomb::Pnt3& B2, const gomb::Pnt3& n);
// The segment P1P2 meets the plane through Q with normal n.
bool IsLinePlaneIntersect(gomb::Pnt3 P1, gomb::Pnt3 P2, gomb::Pnt3 Q, gomb::Pnt3 n);
// Where the infinite line P1P2 meets the plane through Q with normal n; P1 for a
// degenerate line, P1 on the plane's point, or a line parallel to the plane.
gomb::Pnt3 GetLineFaceIntersectPnt(const gomb::Pnt3& P1, const gomb::Pnt3& P2, const gomb::Pnt3& Q,
                                   const gomb::Pnt3& n);
// The segments cross in the xy plane; touching and collinear (even disjoint)
// segments count.
bool IsTwoLineIntersectIn2d(gomb::Pnt3 A1, gomb::Pnt3 B1, gomb::Pnt3 A2, gomb::Pnt3 B2);

// Coordinate plane of IsTwoEdgeIntersect.
enum EdgeIntersectPlane { EDGE_PLANE_XY = 0, EDGE_PLANE_YZ = 1, EDGE_PLANE_XZ = 2 };
// The straddle test of IsTwoLineIntersectIn2d in a coordinate plane
// (EdgeIntersectPlane); any other plane value gives true.
bool IsTwoEdgeIntersect(gomb::Pnt3 A1, gomb::Pnt3 B1, gomb::Pnt3 A2, gomb::Pnt3 B2, int plane);
// Parameters of the crossing A1 + s(B1 - A1) = A2 + t(B2 - A2) of the two lines in
// the xy plane; false, s and t untouched, for parallel lines.
bool GetTwoLineIntersectRatio(const gomb::Pnt3& A1, const gomb::Pnt3& B1, const gomb::Pnt3& A2,
                              const gomb::Pnt3& B2, double& s, double& t);
// Crossing of the two lines (parameter from the xy plane, applied to all three
// coordinates); B1 for parallel lines.
gomb::Pnt3 GetTwoLineInterPt(gomb::Pnt3 A1, gomb::Pnt3 B1, gomb::Pnt3 A2, gomb::Pnt3 B2);
gomb::Pnt2 GetTwoLineInterPt2D(gomb::Pnt2 A1, gomb::Pnt2 B1, gomb::Pnt2 A2, gomb::Pnt2 B2);

// Coordinate plane of GetTwoPolyLineInterPtIn2D: the 2D point taken from each 3D one.
enum PolyLineCrossPlane { POLY_CROSS_XY = 0, POLY_CROSS_XZ = 1, POLY_CROSS_ZY = 2 };
// The first crossing of two polylines in a coordinate plane (PolyLineCrossPlane);
// the missing coordinate comes from L1's first point. False, out untouched, when
// none crosses, a polyline has fewer than two points, or the plane is unknown.
bool GetTwoPolyLineInterPtIn2D(int plane, const gomb::cvector<gomb::Pnt3>& L1, const gomb::cvector<gomb::Pnt3>& L2,
                               gomb::Pnt3& out);

// Segment p1p2 crosses or touches segment q1q2.
bool IsSegmentsIntersect(gomb::Pnt2 p1, gomb::Pnt2 p2, gomb::Pnt2 q1, gomb::Pnt2 q2);
// The bounding boxes of the two segments overlap (touching counts).
bool IsBoxOfTwoSegIntersect(gomb::Pnt2 p1, gomb::Pnt2 p2, gomb::Pnt2 q1, gomb::Pnt2 q2);
