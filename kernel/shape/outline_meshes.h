#pragma once
// The flat meshes of a sketched outline, shared by the builders that turn a
// closed outline into a part (the inflation and the extrusion).
//
// PrepareOutlineMeshes closes the outline, turns it into the horizontal frame of
// the plane, tests its size, simplifies and smooths it (unless kept as drawn),
// resamples it, refuses it when it crosses itself, triangulates it coarsely (with
// the chordal axis and its heights) and finely, refines the fine triangulation
// and fits its rim onto the outline. It never writes mesh3D or vertAxisType.
#include "foundation/cvector.h"
#include "foundation/points.h"
#include "kernel/shape/flat_refinement.h"

namespace gomb {
class C3DLine;
class TMesh;
class TMeshBase;
} // namespace gomb

namespace shape {

// The three messages of a failed build, shown with an OK button.
extern const char* const kMsgTooSmall;   // the outline is below 2 units in x or y
// the outline crosses itself, holds a point that is not a number, or is longer
// than 20000 points at its 3-pixel spacing
extern const char* const kMsgBadOutline;
extern const char* const kMsgFailed;     // a triangulation failed, or the result is unusable

// The members of a part that the outline builders read and write.
struct InflationParts {
    gomb::TMesh& mesh3D;
    gomb::TMesh& fineMesh2D;
    gomb::TMesh& coarseMesh2D;
    gomb::cvector<gomb::Pnt3>& boundCtrlPts;
    gomb::cvector<gomb::C3DLine>& axisLines;
    float& refArea;
    gomb::cvector<int>& vertAxisType;
    gomb::Pnt3& planeNorm;
    gomb::Pnt3& oriPlaneNorm;
    float unitLen;
};

// Fills, from the outline (model coordinates) on the plane of normal:
// planeNorm and oriPlaneNorm (the normal); boundCtrlPts (the resampled outline in
// the horizontal frame, z = 0, closed by its first point); coarseMesh2D with
// axisLines and their heights; refArea; fineMesh2D (refined, its rim on the
// outline, flat at z = 0). The outline list is closed on the way (its first point
// appended unless the last lies within 1e-6 of it) and, once the coarse
// triangulation succeeded, replaced by a copy of boundCtrlPts.
//
// False on failure: an empty outline (nothing changes), a point that is not a
// number or more than 20000 points at the 3-pixel spacing (kMsgBadOutline), an extent below 2 in x or y (kMsgTooSmall), a failed
// resampling (no message), a self-crossing (kMsgBadOutline), a failed
// triangulation (kMsgFailed), no chordal-axis line (no message). What was
// written before the failure stays.
//
// The fine mesh's rim is laid every 30 pixels, or closer where such steps
// would cross the rim over itself, and fitted onto the outline without turning
// any face of the flat mesh over (AdjustMeshToBound, RimFit::NoFolds): every
// part lifted from it would fold where it folds.
bool PrepareOutlineMeshes(InflationParts& parts, gomb::cvector<gomb::Pnt3>& outline, gomb::Pnt3 normal, bool keep);
// PrepareOutlineMeshes for a solid of the given thickness. An empty outline
// fails first, with no message; then a thickness that is not above 0 or not
// finite, with kMsgFailed: a thickness of 0 (the dialog's lowest) would lay the
// whole solid into the outline's plane.
bool PrepareOutlineSolid(InflationParts& parts, gomb::cvector<gomb::Pnt3>& outline, gomb::Pnt3 normal,
    double thickness, bool keep);

// The coarse flat triangulation with its chordal axis and heights, made again
// from the resampled outline a build left (boundCtrlPts or its saved copy, in
// the sketch plane of normal): the project file keeps the outline but not the
// flat meshes. Silent; false, with coarse and axisLines untouched, for a loop of
// fewer than three distinct points, one that no longer lies in a plane of
// normal (a part turned since), crosses itself or does not triangulate.
bool RebuildCoarseOutline(const gomb::cvector<gomb::Pnt3>& loop, gomb::Pnt3 normal, gomb::TMesh& coarse,
                          gomb::cvector<gomb::C3DLine>& axisLines);

// RebuildCoarseOutline from a part's outlines: the saved loop with the saved
// normal first (untouched by moves and turns), else the current loop with the
// current normal. A part turned as a whole keeps the normal it was drawn with
// while its outline turns: each loop is then tried in its own plane, on the
// same side. False, with coarse and axisLines untouched, when none serves.
bool RebuildFlatOutline(const gomb::cvector<gomb::Pnt3>& saved, gomb::Pnt3 savedNormal,
                        const gomb::cvector<gomb::Pnt3>& now, gomb::Pnt3 nowNormal, gomb::TMesh& coarse,
                        gomb::cvector<gomb::C3DLine>& axisLines);

// True when every coordinate of the mesh is finite and every vertex belongs to a
// face.
bool IsUsableMesh(const gomb::TMeshBase& mesh);

} // namespace shape
