#pragma once
// Small shapes of the transform handles, shared by the 3D view's gizmos and the
// free-hand tool's own handles: a sphere, a circle and a half circle about an
// axis, and arrowheads along the three axes. The point lists are computed apart
// from the drawing so that they can be checked without a context; the Draw
// functions emit immediate-mode GL into the current context.
#include <vector>

#include "foundation/points.h"

namespace gizmo {

// The points of a circle (full = true: 32 points, a closed loop) or of a half
// circle (17 points, from the start vector over to its opposite) of radius r
// about axis through centre. The start vector lies across both the axis and
// the view direction (nudged when the two nearly coincide). Empty when the view
// direction is zero.
std::vector<gomb::Pnt3> CirclePoints(double r, const gomb::Pnt3& axis, const gomb::Pnt3& viewDir,
    const gomb::Pnt3& centre, bool full);

// The triangle fan of an arrowhead along +x (axis 0), +y (1) or +z (2): the tip
// at end + len along the axis, a rim of 17 points of radius r about end, end
// itself and the rim again.
std::vector<gomb::Pnt3> ArrowHeadFan(int axis, double r, double len, const gomb::Pnt3& end);

void DrawSphereAt(double r, const gomb::Pnt3& centre);

// Lines show the colour they are given while one of these lives: lit like the
// solids, they take the shade of whatever normal was current, and the red,
// green and blue rings came out nearly black. The lighting comes back after.
class UnlitLines {
public:
    UnlitLines();
    ~UnlitLines();
    UnlitLines(const UnlitLines&) = delete;
    UnlitLines& operator=(const UnlitLines&) = delete;

private:
    bool m_lit;
};

// Both draw unlit.
void DrawCircleAroundAxis(double r, const gomb::Pnt3& axis, const gomb::Pnt3& viewDir, const gomb::Pnt3& centre);
void DrawArcAroundAxis(double r, const gomb::Pnt3& axis, const gomb::Pnt3& viewDir, const gomb::Pnt3& centre);
void DrawArrowHeadX(double r, double len, const gomb::Pnt3& end);
void DrawArrowHeadY(double r, double len, const gomb::Pnt3& end);
void DrawArrowHeadZ(double r, double len, const gomb::Pnt3& end);

} // namespace gizmo
