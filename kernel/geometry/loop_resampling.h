#pragma once
// Resampling, cutting, trimming and blending of polylines and loops.
// A polyline is a list of points, segment i joining points i and i + 1. Output
// arrays resized to k hold exactly k elements, the new ones at the origin.
// Negative counts are taken as 0.
#include "foundation/cvector.h"
#include "foundation/points.h"

// n + 1 points at equal arc length from the first to the last point of line;
// out unchanged for an empty line.
void MakePolyline(const gomb::cvector<gomb::Pnt3>& line, gomb::cvector<gomb::Pnt3>& out, int n);
// n + 1 points at arc lengths T·sqrt(k/n), denser towards the end; out cleared for
// an empty line.
void MakePolylineUnevenly(const gomb::cvector<gomb::Pnt3>& line, gomb::cvector<gomb::Pnt3>& out, int n);
// One point per ratio where line crosses a plane that moves from a to b and turns
// from normal d0 to the direction a->b; the first and last points are the ends of
// line. False when a plane misses the line (out then holds a partial result) and,
// out untouched, for an empty line or no ratios.
bool MakePolylineOnGivenDir(const gomb::cvector<gomb::Pnt3>& line, gomb::cvector<gomb::Pnt3>& out,
                            gomb::cvector<float> ratios, gomb::Pnt3 a, gomb::Pnt3 b, gomb::Pnt3 d0);
// n + 1 points at equal steps of the coordinate axis (0, 1, 2) between the end
// points; for another axis the inner points stay at the origin.
void MakePolylineByOneDirection(gomb::cvector<gomb::Pnt3> line, gomb::cvector<gomb::Pnt3>& out, int n, int axis);

// The point of line whose coordinate on axis equals p's: the first crossing, or
// the end point when p lies beyond the ends.
gomb::Pnt3 GetInterPolatePt(const gomb::cvector<gomb::Pnt3>& line, const gomb::Pnt3& p, int axis, bool& found);
// As above over all crossings (only the first for axis 2), choosing the one
// nearest to p on pickAxis.
gomb::Pnt3 GetInterPolatePt(gomb::cvector<gomb::Pnt3>& line, const gomb::Pnt3& p, int axis, int pickAxis,
                            bool& found);

// How the plane-crossing form of GetInterPolatePt flattens each segment and
// which coordinate decides the nearest crossing.
enum InterPolatePlaneMode {
    INTERPOLATE_FLAT_Z = 0,  // p and the segment end take the start's z; nearest by x
    INTERPOLATE_BY_Y = 1,    // points as they are; nearest by y
    INTERPOLATE_FLAT_X = 2,  // p and the segment end take the start's x; nearest by z
};
// The crossing of line with the plane through p with the given normal, nearest to
// p by the mode's rule (3D distance for other modes).
bool GetInterPolatePt(gomb::Pnt3 p, gomb::cvector<gomb::Pnt3>& line, gomb::Pnt3 normal, int mode, gomb::Pnt3& out);

// Cuts line at the fraction ratio of its length.
bool DivideSegmentsToTwoByLenScl(const gomb::cvector<gomb::Pnt3>& line, gomb::cvector<gomb::Pnt3>& first,
                                 gomb::cvector<gomb::Pnt3>& second, double ratio);
// Cuts line where it first reaches x.
bool DivideSegmentsToTwoByMidX(const gomb::cvector<gomb::Pnt3>& line, gomb::cvector<gomb::Pnt3>& first,
                               gomb::cvector<gomb::Pnt3>& second, double x);
// Cuts line where it last reaches p.x.
bool DivideSegmentsToTwoByMidX(const gomb::cvector<gomb::Pnt3>& line, gomb::cvector<gomb::Pnt3>& first,
                               gomb::cvector<gomb::Pnt3>& second, gomb::Pnt3 p);

// The point at arc length `length` along line; total decides only the two ends.
gomb::Pnt3 GetPointFromLinePtsArrByLength(double length, double total, const gomb::cvector<gomb::Pnt3>& line);
// The piece of line between the heights a and b (axis 1 only; out empty otherwise).
void TrimVts(double a, double b, int axis, const gomb::cvector<gomb::Pnt3>& line, gomb::cvector<gomb::Pnt3>& out);
// Point-by-point blend a + (b - a)·t of two loops of equal size.
bool InterpolateANewLoop(gomb::cvector<gomb::Pnt3>& a, gomb::cvector<gomb::Pnt3>& b, double t,
                         gomb::cvector<gomb::Pnt3>& out);
// y never falls (increasing) or never rises along line.
bool IsLineMonotonicInYDir(const gomb::cvector<gomb::Pnt3>& line, bool increasing);
// The horizontal line at height y meets line at most once.
bool IsLineMonotonicInYDir(const gomb::cvector<gomb::Pnt3>& line, double y);
