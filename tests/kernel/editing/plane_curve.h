#pragma once
// A closed surface curve along a plane's section of a closed mesh, laid the
// way the cut tool lays a stroke drawn across a part. Kept free of the test
// framework so that the benchmarks can cut along it too.
#include <algorithm>

#include "foundation/cvector.h"
#include "foundation/points.h"
#include "kernel/curves/c3dspline.h"
#include "kernel/mesh/mesh_base.h"

namespace cutfix {

using gomb::C3DLine;
using gomb::C3DSpline;
using gomb::cvector;
using gomb::Pnt3;
using gomb::TMeshBase;

inline double Side(const Pnt3& x, const Pnt3& p, const Pnt3& n) { return n.dotmultiple(x - p); }

// Edges whose ends lie strictly on opposite sides of the plane.
inline int CrossedEdges(const TMeshBase& m, const Pnt3& p, const Pnt3& n)
{
    int count = 0;
    for (int e = 0; e < m.GetENum(); ++e) {
        const double a = Side(m.GetV(m.GetE(e).GetIndex(0)).Pos(), p, n);
        const double b = Side(m.GetV(m.GetE(e).GetIndex(1)).Pos(), p, n);
        count += (a < 0) != (b < 0);
    }
    return count;
}

// A closed curve along the section of a closed mesh by a plane, the way the
// cut tool lays a stroke drawn across a part: `count` control points inside the
// section's faces, joined by surface lines cut by that same plane.
struct PlaneCurve {
    C3DSpline spline;
    Pnt3 point;
    Pnt3 removed; // unit normal of the plane, pointing to the side the curve sets apart
};

// False when the plane misses the mesh, its section has more than one loop, or
// a surface line cannot be laid.
inline bool AlongPlane(TMeshBase& m, const Pnt3& p, Pnt3 n, int count, bool reversed, PlaneCurve& out)
{
    n = n.Normalize();
    int face = -1;
    for (int f = 0; f < m.GetFNum() && face == -1; ++f) {
        double lo = 1e300, hi = -1e300;
        for (int c = 0; c < 3; ++c) {
            const double s = Side(m.GetV(m.GetF(f).p(c)).Pos(), p, n);
            lo = std::min(lo, s);
            hi = std::max(hi, s);
        }
        if (lo < 0 && hi > 0)
            face = f;
    }
    if (face == -1)
        return false;
    cvector<Pnt3> P;
    cvector<int> E;
    if (!m.IntersectPlane(p, face, n, P, E, false) || E.size() < 8)
        return false;
    const int L = int(E.size()) - 1; // the closed walk repeats its first crossing
    if (E[0] != E[L] || CrossedEdges(m, p, n) != L)
        return false;
    cvector<Pnt3> pts;
    cvector<int> faces;
    for (int i = 0; i < count; ++i) {
        const int k = (i * L) / count;
        const int f = m.GetFaceIdxBy(E[k], E[k + 1]);
        if (f == -1)
            return false;
        pts.push_back((P[k] + P[k + 1]) * 0.5);
        faces.push_back(f);
    }
    if (reversed) {
        std::reverse(pts.begin(), pts.end());
        std::reverse(faces.begin(), faces.end());
    }
    cvector<C3DLine> lines;
    for (int i = 0; i < count; ++i) {
        const int j = (i + 1) % count;
        C3DLine line;
        if (!line.Create2(&m, unsigned(faces[i]), pts[i], unsigned(faces[j]), pts[j], n, 5, 0))
            return false;
        lines.push_back(line);
    }
    pts.push_back(pts[0]);
    faces.push_back(faces[0]);
    out.spline = C3DSpline(pts, faces, 0, true);
    out.spline.lines = lines;
    out.point = p;
    // The curve sets apart the region on its left, seen from outside: the side
    // its loop winds counter-clockwise about. The whole loop decides it; a
    // single step beside a vertex is too short to tell.
    Pnt3 area;
    const Pnt3 o = lines[0].cpt[0];
    Pnt3 last = o;
    for (const C3DLine& line : lines) {
        for (int j = 0; j <= line.GetiptCount(); ++j) {
            const Pnt3 next = j < line.GetiptCount() ? line.ipt[j] : line.cpt[1];
            area += (last - o).Cross(next - o);
            last = next;
        }
    }
    out.removed = area.dotmultiple(n) > 0 ? n : n * -1.0;
    return true;
}

} // namespace cutfix
