#pragma once
// Preparing a sketched outline for triangulation: arc-length resampling in 2D and
// 3D, the self-crossing and orientation tests of a loop (the turns between a
// sketch plane and the horizontal frame are plane_turns.h's). Arc lengths and
// steps are single precision, coordinates double.
#include "foundation/cvector.h"
#include "foundation/points.h"

// Points at equal arc-length steps along a polyline of the given length. pieces
// -1 derives the count from length / step and pulls a point back where the line
// turns sharply; any other value fixes the count. out is replaced.
void DiscreteLineByLen(const gomb::cvector<gomb::Pnt2>& line, const float& length, const float& step,
                       gomb::cvector<gomb::Pnt2>& out, int pieces);
void DiscreteLineByLen(const gomb::cvector<gomb::Pnt3>& line, const float& length, const float& step,
                       gomb::cvector<gomb::Pnt3>& out, int pieces);

// Resamples a loop that repeats its first point at the end at about step; out
// holds each point once (the closing repetition removed). False for an empty
// loop, one shorter than 0.0001, or a step that would need more than a million
// pieces.
bool Get2DDiscreteLine(const gomb::cvector<gomb::Pnt2>& loop, float step, gomb::cvector<gomb::Pnt2>& out);

// n + 1 points at equal arc length from the first to the last point (segments
// shorter than 1e-6 take no point); an empty line is copied.
void MakePolyline(const gomb::cvector<gomb::Pnt2>& line, gomb::cvector<gomb::Pnt2>& out, int n);

// True when two segments of the polyline that do not follow each other cross or
// touch. A polyline that repeats its first point at the end is a closed polygon:
// its first and last segments share that point and are not compared.
bool IsLineSelfIntersect(const gomb::cvector<gomb::Pnt2>& polyline);

// True when the loop runs anticlockwise on a screen whose y axis points down
// (clockwise in a y-up frame). A closing point that repeats the first (within
// 0.0001) is removed from the loop. Loops of two points or fewer give true.
bool IsLoopPtsAnticlockwise(gomb::cvector<gomb::Pnt2>& loop);

// The building blocks of a part's outline operations, given the part's unit
// length (the model length of one screen pixel when the outline was drawn).
namespace shape {

// Resampling of a closed loop at unitLen × factor, into at least ten pieces; out
// holds each point once. Fails as Get2DDiscreteLine does.
bool DiscreteLoopByUnit(const gomb::cvector<gomb::Pnt2>& loop, gomb::cvector<gomb::Pnt2>& out, float unitLen,
                        int factor);

// Resampling of an open 3D line at the fixed step 20, its last point kept.
bool DiscreteLine3D(const gomb::cvector<gomb::Pnt3>& line, gomb::cvector<gomb::Pnt3>& out);

// The centre of the saved outline points of the plane with the saved normal: the
// middle of their extent in the horizontal frame (single precision), turned back
// into the plane unless keepFlat. (0, 0, 0) without points.
gomb::Pnt3 OutlineCenter(const gomb::cvector<gomb::Pnt3>& savedPoints, gomb::Pnt3 savedNormal, bool keepFlat);

// Copies list without the points that lie within tol of the point kept before
// them, and without a last point within tol of the first; true when it dropped any.
bool DropRepeatedPoints(gomb::cvector<gomb::Pnt2>& list, double tol);

} // namespace shape
