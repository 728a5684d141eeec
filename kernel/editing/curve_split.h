#pragma once
// The kept side of a trim split exactly along its closed curve, the last of
// the trim's ways of closing its opening (kernel/editing/trim_cut.h).
namespace gomb {
class TMeshBase;
class C3DSpline;

namespace curvesplit {

// Each face the curve crosses split where the curve crosses it and its kept
// part (the curve's right, as the trim keeps) triangulated, so that the new rim
// is the curve itself; flat triangles laid on three points of the curve in a
// line are turned with their neighbours, or dropped where they fold onto a
// piece's side. Bodies the curve never reaches are kept. The result must be an
// oriented surface with `rimsKept` + 1 rims, its split faces crossing nothing.
// False, the mesh unchanged, otherwise. Kept faces get sub-mesh id 0; split
// faces keep the face they came from.
bool SplitAlongCurve(TMeshBase& m, const C3DSpline& spline, int rimsKept);

} // namespace curvesplit
} // namespace gomb
