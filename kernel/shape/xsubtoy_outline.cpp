// The outline operations of a part: building its mesh from a sketched outline and
// the steps that building is made of, each on the part's unit length and
// reference area.
#include "kernel/shape/axis_heights.h"
#include "kernel/shape/extrude.h"
#include "kernel/shape/flat_refinement.h"
#include "kernel/shape/inflate.h"
#include "kernel/shape/outline_meshes.h"
#include "kernel/shape/outline_prep.h"
#include "kernel/shape/outline_triangulation.h"
#include "kernel/shape/xsubtoy.h"

namespace gomb {

// Builds the part by inflating the outline, then refreshes the backup and both centres. If the
// inflation fails it returns before those steps, so center and oriCenter keep their earlier
// values.
bool XSubToy::Create3dSubToyBy2DInput(cvector<Pnt3>& outline, Pnt3 normal, Pnt3 translation, double thickness,
                                      bool keep)
{
    // The members are matched by position, so their order here must follow the declaration of
    // InflationParts.
    shape::InflationParts parts{mesh3D,  fineMesh2D,   coarseMesh2D, boundCtrlPts, axisLines,
                                refArea, vertAxisType, planeNorm,    oriPlaneNorm, unitLen};
    if (!shape::InflateOutline(parts, outline, normal, translation, thickness, keep))
        return false;
    // The backup comes before the centre because GetCenter works from oriBoundCtrlPts and
    // oriPlaneNorm, not from the current control points.
    BackUpOriData();
    center = GetCenter(false);
    // Both centres start equal. TransSubToy later shifts center alone, while RotateSubToy1
    // subtracts oriCenter from the original vertex positions, so oriCenter has to stay in the
    // frame of those positions.
    oriCenter = center;
    return true;
}

// Runs the same sequence as Create3dSubToyBy2DInput with extrusion in place of inflation, so a
// change to the backup or centre steps belongs in both.
bool XSubToy::CreateExtrudeBy2DInput(cvector<Pnt3>& outline, Pnt3 normal, Pnt3 translation, double thickness,
                                     bool keep)
{
    shape::InflationParts parts{mesh3D,  fineMesh2D,   coarseMesh2D, boundCtrlPts, axisLines,
                                refArea, vertAxisType, planeNorm,    oriPlaneNorm, unitLen};
    if (!shape::ExtrudeOutline(parts, outline, normal, translation, thickness, keep))
        return false;
    BackUpOriData();
    center = GetCenter(false);
    oriCenter = center;
    return true;
}

bool XSubToy::RebuildFlatOutline()
{
    // A coarse mesh with at least one vertex counts as present and is not compared with the
    // outline, so a caller that wants a fresh one must empty it first.
    if (coarseMesh2D.GetVNum() > 0)
        return true;
    return shape::RebuildFlatOutline(oriBoundCtrlPts, oriPlaneNorm, boundCtrlPts, planeNorm, coarseMesh2D, axisLines);
}

// The step depends on the part's unitLen as well as on factor, so the same loop can be divided
// differently in two parts; Get3DDiscreteLine takes no such length.
bool XSubToy::Get2DDiscreteLine(const cvector<Pnt2>& loop, cvector<Pnt2>& out, int factor)
{
    return shape::DiscreteLoopByUnit(loop, out, unitLen, factor);
}

bool XSubToy::Get3DDiscreteLine(const cvector<Pnt3>& line, cvector<Pnt3>& out)
{
    return shape::DiscreteLine3D(line, out);
}

// TransSubToy and RotateSubToy leave oriBoundCtrlPts alone, so after a move this result can differ
// from the center member.
Pnt3 XSubToy::GetCenter(bool keepFlat) { return shape::OutlineCenter(oriBoundCtrlPts, oriPlaneNorm, keepFlat); }

bool XSubToy::Triangulation(const cvector<Pnt2>& loop, TMesh& mesh, int type)
{
    return shape::Triangulation(loop, mesh, type, refArea);
}

// Unlike the overload with a type, this one does not use refArea and reports no success or
// failure.
void XSubToy::Triangulation(const cvector<Pnt2>& loop, const cvector<Pnt2>& extra, TMesh& mesh)
{
    shape::Triangulation(loop, extra, mesh);
}

void XSubToy::BuildTriangulateioInfoFromLoop(const cvector<Pnt2>& loop, triangulateio& io)
{
    shape::BuildTriangulateioInfoFromLoop(loop, io);
}

bool XSubToy::AddTriedInfoToMesh(TMesh* mesh, const triangulateio& io) { return shape::AddTriedInfoToMesh(mesh, io); }

void XSubToy::SplitFace_2DMesh(TMesh& mesh) { shape::SplitFace_2DMesh(mesh); }

void XSubToy::AdjustMeshToBound(TMesh& mesh, cvector<Pnt3>& outline, cvector<Pnt3>& fixed)
{
    shape::AdjustMeshToBound(mesh, outline, fixed, unitLen);
}

void XSubToy::Refine2DMesh(TMesh& mesh, double thickness) { shape::Refine2DMesh(mesh, thickness); }

void XSubToy::SplitEdge_2DMesh(TMesh& mesh) { shape::SplitEdge_2DMesh(mesh); }

void XSubToy::Refine2DMesh1(TMesh& mesh) { shape::Refine2DMesh1(mesh); }

void XSubToy::ExpandMesh(TMesh& mesh, cvector<int>& vertices, int rounds) { shape::ExpandMesh(mesh, vertices, rounds); }

void XSubToy::GetElevateValueInToAxisLines(TMesh& coarse, cvector<C3DLine>& lines)
{
    shape::GetElevateValueInToAxisLines(coarse, lines);
}

void XSubToy::ElevateMesh(TMesh& flat, TMesh& out, TMesh& coarse, cvector<C3DLine>& lines, float scale, bool upper)
{
    // The elevation below works in place on out, so flat is copied first and keeps its own
    // heights. When the caller passes one mesh as both, the copy is skipped and that mesh itself
    // is raised.
    if (&out != &flat)
        out = flat; // the whole textured mesh, not only its geometry
    shape::ElevateMesh(out, out, coarse, lines, scale, upper, vertAxisType);
}

float XSubToy::GetElevateValueInTriangle(Pnt3 p, TMesh& coarse, int face, cvector<C3DLine>& lines)
{
    return shape::GetElevateValueInTriangle(p, coarse, face, lines);
}

float XSubToy::GetElevateValueInSleeveOrTerminalT(Pnt3 p, TMesh& coarse, int face, cvector<C3DLine>& lines)
{
    return shape::GetElevateValueInSleeveOrTerminalT(p, coarse, face, lines);
}

float XSubToy::GetElevateValue(float d, float r, float h) { return shape::GetElevateValue(d, r, h); }

float XSubToy::GetMaxZOffInTriangle(C3DLine& a, C3DLine& b, Pnt3& out)
{
    return shape::GetMaxZOffInTriangle(a, b, out);
}

float XSubToy::GetElevateValueByANearestEdge(Pnt3 p, TMesh& coarse, cvector<C3DLine>& lines)
{
    return shape::GetElevateValueByANearestEdge(p, coarse, lines);
}

} // namespace gomb
