#pragma once
// Where a dragged primitive or template outline goes, worked out in window and
// model points without a window, so that the rules can be checked on their own.
//
// A drag from the press point `down` to the cursor `cur` gives three window
// points: the centre of the shape and one point at the end of each of its first
// two axes. The caller unprojects them at a reference depth and hands the model
// points to the frame functions below, which give the axes the unit template is
// mapped onto (TransformMesh, TransformCurvePts).
#include "app/model/sub_mode.h"
#include "foundation/cvector.h"
#include "foundation/points.h"
#include "foundation/win_point.h"

namespace gomb {
class TMeshBase;
}

namespace primitiveplace {

struct WindowFrame {
    bool valid = false;
    CPoint centre, first, second;
};

// Sphere and torus (circle placement): the press point is the centre and the
// drag's length the radius, the first axis to the right and the second one
// downwards. Not valid below a radius of 2 pixels.
WindowFrame CircleFrame(const CPoint& down, const CPoint& cur);
// Ellipsoid, cube, cylinder, cone, ellipse and heart (box placement): the centre
// is the middle of the box (integer halves, truncated), the first axis runs to
// the cursor's column, the second to the press point's row. Not valid unless the
// box is at least 3 pixels wide and 3 pixels high.
WindowFrame BoxFrame(const CPoint& down, const CPoint& cur);
// The frame of a primitive sub-mode: circle for 3 (sphere) and 8 (torus), box
// for the others.
WindowFrame PrimitiveFrame(SubMode subMode, const CPoint& down, const CPoint& cur);

// The three axes of a placed primitive from its unprojected centre C and axis
// ends Px, Py: X = Px - C, Y = Py - C and a depth axis across both, as long as X.
struct Axes {
    gomb::Pnt3 x, y, z;
};
Axes PrimitiveAxes(const gomb::Pnt3& C, const gomb::Pnt3& Px, const gomb::Pnt3& Py);

// The unit template a sub-mode places, as its command makes it: a mesh for 3 to
// 8 (the torus's tube 0.3), an outline for the ellipses 9 and 26 and the hearts
// 10 and 27 (modelled and painted); the other of the two is left as it is.
// False, and nothing made, for any other sub-mode.
bool BuildTemplate(SubMode subMode, gomb::TMeshBase& mesh, gomb::cvector<gomb::Pnt3>& outline);

// The ellipsoid spanned by a closed sketch of n >= 4 control points P: centre
// c = (P[0] + P[n/2]) / 2, axes A = P[n/2] - c and B = P[n/4] - c, and a depth
// axis across both of length min(|A|, |B|) x thickRatio (zero when A and B are
// parallel). False, outputs untouched, for fewer than 4 points.
bool EllipsoidFrame(const gomb::cvector<gomb::Pnt3>& P, double thickRatio, gomb::Pnt3& centre, Axes& axes);

// The control points a placed template outline (129 points, the last repeating
// the first) gives its sketch: every eighth point, the repeated last one left out.
gomb::cvector<gomb::Pnt3> SketchControlPoints(const gomb::cvector<gomb::Pnt3>& outline);

} // namespace primitiveplace
