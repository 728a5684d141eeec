#pragma once
// Sweeps of a footprint drawn on a part along an arch stroke that leaves the
// surface at one point of the footprint, rises to an apex and comes back to
// another point of it. The arch is cut at its apex into two rails; a stack of
// cross-section rings climbs from the footprint to the apex and is meshed into
// the swept part, which the XSubToy members (Extrusion, Extrusion_1,
// Extrusion_2) then weld into the hole trimmed out of the part along the
// footprint.
//
// The ring stacks are built here without any mesh, so that they can be checked
// on their own. A ring holds each point once (the first is not repeated); the
// last ring of a stack is the apex alone, ready for MakeSweepMesh.
//
// Nothing here shows a message, keeps state between calls or changes its inputs.
#include "foundation/cvector.h"
#include "foundation/points.h"
#include "foundation/win_point.h"

namespace gomb {
class C3DSpline;
}

namespace shape {

// What every sweep takes from its inputs before it builds rings.
struct SweepArch {
    int apex = -1;                  // index of the apex in the arch
    gomb::cvector<gomb::Pnt3> rail1; // arch points 0 .. apex
    gomb::cvector<gomb::Pnt3> rail2; // arch points n-1 down to apex
    float length1 = 0.0f;           // arc lengths of the rails
    float length2 = 0.0f;
    gomb::Pnt3 chord;               // unit(last arch point - first), zero when they coincide
    gomb::Pnt3 normal;              // unit(chord x (apex - first point)): the arch plane's normal
    gomb::cvector<gomb::Pnt3> loop; // footprint: each line's start and crossings, closed by its first point
};

// The arch point farthest from the line through the first and last screen
// points (screen points as (x, y, 0), distances in single precision); the
// first of equal distances wins, so a straight stroke gives 1. -1 below 3 points.
int SweepApexIndex(const gomb::cvector<CPoint>& screen);

// The shared preparation of every sweep. False, out unspecified, unless the
// arch has more than 2 points, the screen stroke as many, the footprint at
// least one surface line, and the apex lies off the line through the arch's
// ends (a flat arch spans no plane to sweep in).
bool PrepareSweep(const gomb::C3DSpline& footprint, const gomb::cvector<gomb::Pnt3>& arch,
                  const gomb::cvector<CPoint>& screen, SweepArch& out);

// The bulge profile of the profiled sweep over the height fraction t (clamped to
// 0 .. 1): a spline through (0, a), (0.1, a + 0.1b), (0.2, a + 0.15b), (0.3, a + 0.4b),
// (0.4, a + 0.7b), (0.5, a + 0.9b), (0.6, a + b), (0.7, 0.8a + 0.9b), (0.8, 0.65a + 0.8b),
// (0.9, 0.5a + 0.6b), (1, 0.25a + 0.2b), read at t.
float SweepProfile(float t, float a, float b);

// The rings of the plain sweep: the footprint, resampled at about spacing,
// carried to each level between the rails, turned in the arch plane as the
// rails turn and scaled with the rail width. The levels follow planes that move
// from the chord's middle to the apex; where a plane misses a rail, the rails
// are resampled at equal arc length instead. False, rings empty, when the apex
// lies too close to the chord for a single level, or the spacing is not a
// positive number.
bool PlainSweepRings(const SweepArch& arch, float spacing, gomb::cvector<gomb::cvector<gomb::Pnt3>>& rings);

// What the profiled sweep builds besides its rings: the two sides of the
// footprint between its tips (each from one tip to the other, resampled) and
// the two halves of the first ring, as the link into the hole needs them.
struct ProfiledSweep {
    gomb::cvector<gomb::cvector<gomb::Pnt3>> rings;
    gomb::cvector<gomb::Pnt3> side1, side2;
    gomb::cvector<gomb::Pnt3> half1, half2;
};

// The rings of the profiled sweep with spacing m (the part's mean edge length):
// near the surface they morph from the footprint into a lens whose tips are the
// rail points and whose thickness follows SweepProfile; above the key level the
// lens turns with the rails, its width follows them and its thickness the
// profile. The footprint's tips are its control points nearest the arch's ends;
// side 1 runs from control point 0 over the lines before the second tip. False
// when m is not a positive number, the arch folds over itself in its own
// plane, or the second tip is control point 0 itself (or has no line). The
// sides take a point every 20 units, or every quarter of m where m is longer.
bool ProfiledSweepRings(const SweepArch& arch, const gomb::C3DSpline& footprint, double m, ProfiledSweep& out);

// The variant without key level: every ring is the footprint turned with the
// rails and scaled across by the rail width and along the arch normal by the
// profile. Same failures as ProfiledSweepRings except the footprint split.
bool BulgeSweepRings(const SweepArch& arch, double m, gomb::cvector<gomb::cvector<gomb::Pnt3>>& rings);

// The key level of the profiled sweep for P rail segments: a quarter of P, at
// least 4, but P itself when P is 4 or less.
int SweepKeyLevel(int railSegments);

} // namespace shape
