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
// oriented surface with `rimsKept` + 1 rims, its split faces crossing nothing
// and, unless the split only serves to measure the kept volume (`toMeasure`),
// none folded back onto a neighbour within rounding (it would cross once the
// part is moved). False, the mesh unchanged, otherwise. Kept faces get
// sub-mesh id 0; split faces keep the face they came from.
bool SplitAlongCurve(TMeshBase& m, const C3DSpline& spline, int rimsKept, bool toMeasure = false);

} // namespace curvesplit
} // namespace gomb
