/*
 * Turns a mouse drag into a centre and two axis ends in window points, and the unprojected points
 * into model axes for a unit shape. PrimitiveFrame comes first, and its caller must check valid,
 * since too small a drag leaves the points at their defaults. PrimitiveAxes then adds the depth
 * axis that a flat drag cannot give. The functions share no state.
 */
#include "app/tools/part_build/primitive_placement.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "kernel/mesh/mesh_base.h"
#include "kernel/shape/preset_curves.h"
#include "kernel/shape/primitive_meshes.h"

using gomb::Pnt3;

namespace primitiveplace {

WindowFrame CircleFrame(const CPoint& down, const CPoint& cur)
{
    WindowFrame f;
    const double dx = cur.x - down.x, dy = cur.y - down.y;
    const double r = std::sqrt(dx * dx + dy * dy);
    // The limit tests the exact length, but the axis ends use it cut to whole pixels: a drag of
    // (3, 4) gives r = 5 and ends 5 right of and 5 below the press point.
    if (r < 2)
        return f;
    f.valid = true;
    f.centre = down;
    f.first = CPoint(down.x + int(r), down.y);
    f.second = CPoint(down.x, down.y + int(r));
    return f;
}

WindowFrame BoxFrame(const CPoint& down, const CPoint& cur)
{
    WindowFrame f;
    if (std::abs(cur.x - down.x) < 3 || std::abs(cur.y - down.y) < 3)
        return f;
    f.valid = true;
    // Pressing at (10, 10) with the cursor at (21, 30) gives centre (15, 20), first (21, 20) and
    // second (15, 10).
    f.centre = CPoint((cur.x + down.x) / 2, (cur.y + down.y) / 2);
    f.first = CPoint(cur.x, f.centre.y);
    f.second = CPoint(f.centre.x, down.y);
    return f;
}

WindowFrame PrimitiveFrame(SubMode subMode, const CPoint& down, const CPoint& cur)
{
    if (subMode == SubMode::Sphere || subMode == SubMode::Torus)
        return CircleFrame(down, cur);
    return BoxFrame(down, cur);
}

Axes PrimitiveAxes(const Pnt3& C, const Pnt3& Px, const Pnt3& Py)
{
    Axes a;
    a.x = Px - C;
    a.y = Py - C;
    // Taking the cross product keeps the axes right-handed whichever way the box was dragged.
    a.z = a.x.Cross(a.y).Normalize() * a.x.Magnitude();
    return a;
}

bool EllipsoidFrame(const gomb::cvector<Pnt3>& P, double thickRatio, Pnt3& centre, Axes& axes)
{
    const int n = int(P.size());
    if (n < 4)
        return false;
    // With 16 points, P[0] and P[8] are the ends of one axis and P[4] ends the other.
    centre = (P[0] + P[n / 2]) * 0.5;
    axes.x = P[n / 2] - centre;
    axes.y = P[n / 4] - centre;
    const double len = std::min(axes.x.Magnitude(), axes.y.Magnitude());
    axes.z = axes.x.Cross(axes.y).Normalize() * (len * thickRatio);
    return true;
}

gomb::cvector<Pnt3> SketchControlPoints(const gomb::cvector<Pnt3>& outline)
{
    gomb::cvector<Pnt3> out;
    const int n = int(outline.size());
    // For 129 points i stops at 120, which gives 16 points.
    for (int i = 0; i < n - 1; i += 8)
        out.push_back(outline[i]);
    return out;
}

bool BuildTemplate(SubMode subMode, gomb::TMeshBase& mesh, gomb::cvector<Pnt3>& outline)
{
    switch (subMode) {
    case SubMode::Sphere: // sphere
    case SubMode::Ellipsoid: // ellipsoid
        mesh.clear();
        // Both start from one round mesh; only the axes it is mapped onto tell them apart.
        CreateIcoSphereMesh(4, mesh);
        return true;
    case SubMode::Cube:
        mesh.clear();
        CreateCubeMesh(10, 10, 10, mesh);
        return true;
    case SubMode::Cylinder:
        CreateCylinderMesh(5, 15, mesh);
        return true;
    case SubMode::Cone:
        CreateConeMesh(5, 15, mesh);
        return true;
    case SubMode::Torus:
        CreateTorusMesh(1.0f, 0.3f, mesh);
        return true;
    // The painted outlines place the same templates as the modelled ones: 26
    // the ellipse, 27 the heart.
    case SubMode::EllipseOutline:
    case SubMode::EllipsePaint:
        CreateCurvePts(outline, 1);
        return true;
    case SubMode::HeartOutline:
    case SubMode::HeartPaint:
        CreateCurvePts(outline, 2);
        return true;
    default:
        return false;
    }
}

} // namespace primitiveplace
