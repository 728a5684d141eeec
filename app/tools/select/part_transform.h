#pragma once
// The steps of the part transforms (turning, moving and scaling picked parts
// with handles) that need no window: how an axis handle constrains a move, the
// scale factor of one mouse step, applying a turn or scale to everything a part
// carries, and the snap of a moved part onto parts that line up with it.
#include "foundation/cvector.h"
#include "foundation/matrix.h"
#include "foundation/points.h"
#include "foundation/win_point.h"

namespace gomb {
class XSubToy;
}

namespace parttransform {

// Handles: 0, 1, 2 the x, y and z axis, 3 the centre (move, scale) or the outer
// ring (rotate), -1 none.
constexpr int kNoHandle = -1;
constexpr int kCentreHandle = 3;

// The sine of the angle between the view direction and each axis, in single
// precision as the view computes it.
gomb::Pnt3 AxisSines(const gomb::Pnt3& viewDir);

// A model step d of the cursor (at the depth of the origin) constrained to the
// handle's axis: only that component, divided by the axis' sine (at least 0.1)
// so that an axis seen at a slant still follows the cursor. Any other handle
// moves in the screen plane: d as it is.
gomb::Pnt3 ConstrainMove(const gomb::Pnt3& d, int handle, const gomb::Pnt3& viewDir);

// The per-step scale factors are kept within these bounds, so that one wild step
// can neither collapse a part nor turn it inside out.
constexpr double kMinStepScale = 0.5;
constexpr double kMaxStepScale = 2.0;

// The scale of one mouse step: k = 1 / (reference width / current width x
// half-width), d the model step as in the move, pixelStep the window step. An
// axis handle scales along its axis by 1 + 2 k d_axis / sine; otherwise all
// three axes by 1 +- k |d|, larger for a step right or up (the sign from the
// larger of the pixel components). Each factor is clamped to the bounds above.
gomb::Pnt3 StepScale(int handle, const gomb::Pnt3& d, const CPoint& pixelStep, double k, const gomb::Pnt3& viewDir);

// The matrix of a fresh node scaled in its own frame by s, or turned by angle
// (radians) about axis.
gomb::MatX4 ScaleMatrix(const gomb::Pnt3& s);
gomb::MatX4 TurnMatrix(const gomb::Pnt3& axis, double angle);

// Maps every geometric member of the part by p -> (p - c) * M + c: the main
// mesh (normals recomputed, box and mean edge length marked invalid, paint face
// records refreshed), the extra meshes (normals recomputed), the outline points
// and spline, the surface curve with its lines, the sweep points, the outline
// centre and the pivot: what a move takes along. The main mesh's handle centre
// (Centre3D) stays where it is, and the part is marked changed.
void TransformPart(gomb::XSubToy& part, const gomb::Pnt3& c, const gomb::MatX4& M);

// Whether two window points line up on screen: less than 2 pixels apart in x or
// in y.
bool LinesUp(const gomb::Pnt3& a, const gomb::Pnt3& b);

// The snap of a moved part whose box centre is c onto the box centres of the
// lined-up parts, in list order: the first centre within tolerance in x sets the
// x shift, and likewise y and z; each centre gives at most one axis (x tested
// first), and c is not updated between them. Zero when nothing is near.
gomb::Pnt3 SnapOffset(const gomb::Pnt3& c, const gomb::cvector<gomb::Pnt3>& centres, double tolerance);

} // namespace parttransform
