#pragma once
// The thickness of an inflated outline: the heights of the chordal axis of the
// coarse triangulation (the half-width of the outline along it), the height of any
// point inside the outline with circular cross sections between the axis and the
// rim, and the lifting of the fine flat mesh into the upper or lower half.
//
// Heights are single precision. Every height is finite: a rule that meets a
// degenerate triangle (a zero length it would divide by) gives 0 there.
#include <vector>

#include "foundation/cvector.h"
#include "foundation/points.h"

namespace gomb {
class TMeshBase;
class C3DLine;
} // namespace gomb

namespace shape {

// Fills the heights of every axis line: at a junction end the mean distance from
// the end point to the triangle's corners, at each crossed edge half its length,
// at a terminal end 0 (the start of a line always takes the mean corner distance).
void GetElevateValueInToAxisLines(gomb::TMeshBase& coarse, gomb::cvector<gomb::C3DLine>& lines);

// out becomes a copy of flat (faces reversed unless upper) whose inner vertices
// rise by their height × scale; axisType receives, per vertex, the type of the
// coarse triangle that holds it (entries of rim vertices and of vertices outside
// every triangle are kept, new entries are 0). flat and out may be one mesh.
void ElevateMesh(const gomb::TMeshBase& flat, gomb::TMeshBase& out, gomb::TMeshBase& coarse,
                 gomb::cvector<gomb::C3DLine>& lines, float scale, bool upper, gomb::cvector<int>& axisType);

// The lift of a flat mesh, worked out once and applied to both halves: per
// vertex its height (0 on the rim and outside every coarse triangle) and the
// type of the coarse triangle that holds it (-1 for none, or a rim vertex).
// Empty, and lifted false, without lines or vertices.
struct FlatElevation {
    bool lifted = false;
    std::vector<float> height;
    std::vector<int> type;
};
FlatElevation ElevationOf(const gomb::TMeshBase& flat, gomb::TMeshBase& coarse,
                          gomb::cvector<gomb::C3DLine>& lines);
// What ElevateMesh does with the elevation of flat already worked out.
void ApplyElevation(const FlatElevation& e, const gomb::TMeshBase& flat, gomb::TMeshBase& out, float scale,
                    bool upper, gomb::cvector<int>& axisType);

// The length of the probes the two height rules draw through a point: at least
// 1500, and longer than the diagonal of the coarse mesh's box, so that a probe
// from any point of a triangle reaches past its sides.
double ProbeLength(const gomb::TMeshBase& coarse);

// The height at p inside the junction triangle face, from the heights of the
// three lines that leave it; 0 unless exactly three lines end in it. probe is
// ProbeLength(coarse), worked out here when it is not positive.
float GetElevateValueInTriangle(gomb::Pnt3 p, gomb::TMeshBase& coarse, int face,
                                gomb::cvector<gomb::C3DLine>& lines, double probe = 0.0);
// The height at p inside a sleeve or terminal triangle, interpolated between the
// half-circle profiles over its two sides that the axis crosses (an outline side
// counts as height 0). probe as for GetElevateValueInTriangle.
float GetElevateValueInSleeveOrTerminalT(gomb::Pnt3 p, gomb::TMeshBase& coarse, int face,
                                         gomb::cvector<gomb::C3DLine>& lines, double probe = 0.0);
// h × sqrt(1 − c²), c = d / r clamped to [0, 1].
float GetElevateValue(float d, float r, float h);
// Where the height ramps of two lines leaving a triangle meet: the point on the
// segment between their first crossings, into out, and the height there.
float GetMaxZOffInTriangle(gomb::C3DLine& a, gomb::C3DLine& b, gomb::Pnt3& out);
// Always 0.
float GetElevateValueByANearestEdge(gomb::Pnt3 p, gomb::TMeshBase& coarse, gomb::cvector<gomb::C3DLine>& lines);

} // namespace shape
