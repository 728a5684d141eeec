#pragma once
// The local-shape deformation without its window: the region of a mesh that moves
// around a handle point or a control curve, the raised-cosine weights of its
// vertices and the moves themselves. The tool turns mouse and key input into a
// displacement D (a model vector) and hands it here.
//
// Distances are model lengths; the radius R of every weight is factor × the mesh's
// mean edge length. A vertex at distance d moves by w(d) × D with
// w = (1 + cos(π min(d / R, 1))) / 2: the whole D at the handle, half at R / 2,
// nothing at R and beyond. The region is flagged in the vertices' mark words
// (1 in the region, 0 not); the tool shows it in the wire frame.
#include "foundation/cvector.h"
#include "foundation/points.h"

namespace gomb {
class CSpline;
class C3DSpline;
class TMeshBase;
namespace editing {
class MovedFacesCheck;
}
} // namespace gomb

// The handle of the point mode: a surface point with the normal of its face.
struct LocalShapeHandle {
    gomb::Pnt3 ptPos;
    gomb::Pnt3 vNormal;
    int nFace = -1;
    // Drawn length in model units; never changed by the tool.
    float fLength = 40.0f;
    // What the last press grabbed: -1 nothing, 0 the point, 1 the shaft.
    int nGrab = -1;
    bool bValid = false;

    // Places the handle (point, direction, face); nothing is grabbed.
    void Set(const gomb::Pnt3& p, const gomb::Pnt3& n, int face);
    // Back to no handle (the length stays).
    void Clear();
};

namespace localshape {

// The radius factor at the start and after Home, and its key steps.
constexpr float kDefaultRadiusFactor = 3.0f;
constexpr float kRadiusStep = 0.2f;
// Where Down stops when the factor would fall below 0.
constexpr float kSmallestRadiusFactor = 0.1f;
// Samples per curve segment.
constexpr int kSamplesPerSegment = 10;

// The raised-cosine weight at distance d for radius r (single precision); 0 when r
// is not positive.
float Weight(float d, float r);

// The radius of the region and of the weights: factor × the mean edge length
// (computed when the mesh has no valid one).
float RegionRadius(gomb::TMeshBase& mesh, float factor);

// The sample polyline of an open curve through the spline's control points: with
// fewer than 2 points out is left as it is; 2 points give the two points; n ≥ 3
// give 10 points per segment (t = 0, 0.1, … 0.9, with a tension that grows as a
// segment gets short against a neighbour) and the last point: 10 (n − 1) + 1.
void SampleCurve(gomb::cvector<gomb::Pnt3>& out, gomb::CSpline& curve);

// Flags the vertices around the handle point: the corners of its face always,
// then a flood over edges to every vertex nearer than R to the point. dist gets
// one entry per vertex: the distance of each flagged vertex, 1e6 for the others.
// Nothing happens when the handle is not valid or its face is not in the mesh.
void GatherPointRegion(gomb::TMeshBase& mesh, const LocalShapeHandle& handle, float factor,
    gomb::cvector<float>& dist);

// Flags the vertices around the control curve: the corners of the control points'
// faces always, then a flood over edges to every vertex nearer than R to the
// curve's samples (R is where the weight reaches 0, so the region's rim does not
// move). The distances are not kept: ComputeCurveDistances sets them.
void GatherCurveRegion(gomb::TMeshBase& mesh, gomb::C3DSpline& curve, float factor);

// For each flagged vertex its distance to the curve's samples and the nearest
// sample segment; 1e6 and -1 for the other vertices.
void ComputeCurveDistances(gomb::TMeshBase& mesh, gomb::C3DSpline& curve, gomb::cvector<float>& dist,
    gomb::cvector<int>& segment);

// Moves every flagged vertex by w(dist) × D and recomputes the normals. False,
// with nothing moved, when the moved faces would pass through (or fold onto)
// the surface: a drag stops where it would break the part. A drag hands the
// same `check` to each of its moves: the faces the region leaves where they
// are are then binned once, not at every move (the same answers).
bool MoveRegion(gomb::TMeshBase& mesh, const gomb::cvector<float>& dist, float radius, const gomb::Pnt3& D,
    gomb::editing::MovedFacesCheck* check = nullptr);

// Moves every flagged vertex by w(dist) × the mean of the displacements of the two
// ends of its nearest sample segment and recomputes the normals. A vertex without
// a segment (it joined the region after the distances were taken) stays. False,
// with nothing moved, as for MoveRegion.
bool MoveRegionAlongCurve(gomb::TMeshBase& mesh, const gomb::cvector<float>& dist,
    const gomb::cvector<int>& segment, float radius, const gomb::cvector<gomb::Pnt3>& sampleMoves,
    gomb::editing::MovedFacesCheck* check = nullptr);

// The point with the given barycentric weights in a face of the mesh as it is now.
gomb::Pnt3 PointFromWeights(const gomb::TMeshBase& mesh, int face, const gomb::Pnt3& weights);
// The barycentric weights of p in a face.
gomb::Pnt3 WeightsInFace(const gomb::TMeshBase& mesh, int face, const gomb::Pnt3& p);

// The curve-mode move: the control points (all with moveAll, else only selected)
// move by D; the region follows the displacement of the samples; the handle point
// and every control point are put back on the moved surface by their weights in
// their faces, and the curve is refitted there. False, with nothing changed, when
// the selected point is not a control point of the curve or the move would make
// the surface pass through itself.
bool DeformAlongCurve(gomb::TMeshBase& mesh, gomb::C3DSpline& curve, LocalShapeHandle& handle, int selected,
    bool moveAll, float factor, const gomb::Pnt3& D, const gomb::cvector<float>& dist,
    const gomb::cvector<int>& segment, gomb::editing::MovedFacesCheck* check = nullptr);

// The point-mode move: the region moves by D and the handle point follows the
// surface of its face. False, with nothing changed, when the move would make the
// surface pass through itself.
bool DeformAtHandle(gomb::TMeshBase& mesh, LocalShapeHandle& handle, float factor, const gomb::Pnt3& D,
    const gomb::cvector<float>& dist, gomb::editing::MovedFacesCheck* check = nullptr);

// Clears every vertex's mark word and visited flag.
void ClearMarks(gomb::TMeshBase& mesh);

} // namespace localshape
