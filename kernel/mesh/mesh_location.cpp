// Where points and lines lie relative to the faces of a mesh: inside tests, plane
// crossings, face-to-face walks along a line, nearest edges and plane-cut loops.
#include <cmath>

#include "kernel/mesh/mesh_base.h"
#include "kernel/mesh/mesh_geometry_local.h"

namespace gomb {

using meshgeom::Dot;

// Finds where the endless line through a and b meets the plane of f; the point may lie outside
// both the segment and the triangle. h and k are the heights of a and b over the plane, scaled by
// the length of the normal.
Pnt3 TMeshBase::Intersect_Line(const Pnt3& a, const Pnt3& b, int f) const
{
    const TFace& face = GetF(f);
    const Pnt3& p0 = GetV(face.p(0)).Pos();
    const Pnt3& n = face.Norm();
    const double h = Dot(a - p0, n);
    const double k = Dot(b - p0, n);
    const int sa = h >= 0.0 ? 1 : -1;
    const int sb = k >= 0.0 ? 1 : -1;
    // Opposite sides: heights 3 and -1 put the point 3 / 4 of the way from a to b. A height of 0
    // counts as positive, so the other is strictly negative here and the divisor cannot be 0.
    if (sa != sb)
        return a + (b - a) * (std::fabs(h) / (std::fabs(h) + std::fabs(k)));
    // A line parallel to the plane never meets it: keep a.
    if (h - k == 0.0)
        return a;
    // Same side: the point lies beyond one end. Heights 3 and 1 give (3b - a) / 2, half a length
    // past b.
    return (b * h - a * k) * (1.0 / (h - k));
}

// With counter-clockwise corners, d x n points out of the triangle across each side, so a positive
// product means outside. Points on a side count as inside. On failure e is the first side, in
// corner order, that x lies beyond; on success e is untouched.
bool TMeshBase::IsPtInside(const Pnt3& x, int& e, int f) const
{
    const TFace& face = GetF(f);
    const Pnt3& n = face.Norm();
    for (int s = 0; s < 3; ++s) {
        const Pnt3& c = GetV(face.p(s)).Pos();
        const Pnt3 d = (GetV(face.p((s + 1) % 3)).Pos() - c).Normalize();
        if (Dot(d.Cross(n), x - c) > 0.0) {
            e = face.GetEdgeRef(s);
            return false;
        }
    }
    return true;
}

// Walks from f towards the face the line passes through: each step meets the line with the current
// face's plane and, if the point falls outside, crosses the side that IsPtInside reports. Leaving
// over a boundary gives -1.
int TMeshBase::GetIntersectedFace(int f, const Pnt3& a, const Pnt3& b) const
{
    // The limit of 20 faces also ends a walk that goes back and forth between the same faces.
    for (int examined = 0; f >= 0 && examined < 20; ++examined) {
        if (!guard::Valid(f, m_faces.size()))
            return -1;
        const Pnt3 x = Intersect_Line(a, b, f);
        int e = -1;
        if (IsPtInside(x, e, f))
            return f;
        if (!guard::Valid(e, m_edges.size()))
            return -1;
        const TEdge& edge = m_edges[e];
        f = edge.GetFIdx(0) == f ? edge.GetFIdx(1) : edge.GetFIdx(0);
    }
    return -1;
}

bool TMeshBase::IntersectWithLineSeg(const Pnt3& a, const Pnt3& b, int f, Pnt3& x) const
{
    const TFace& face = GetF(f);
    const Pnt3& n = face.Norm();
    const double m = Dot(b - a, n);
    if (std::fabs(m) < 1e-6)
        return false;
    const Pnt3& p0 = GetV(face.p(0)).Pos();
    // l runs back from b: 0 at b and 1 at a, hence the 1 - l below. Heights 3 at a and -1 at b
    // give m = -4 and l = 0.25, so x is 0.75 of the way from a.
    const double l = Dot(b - p0, n) / m;
    if (l < 0.0 || l > 1.0)
        return false;
    x = a + (b - a) * (1.0 - l);
    const Pnt3 w = GetBaryCoordInATriangle(x, p0, GetV(face.p(1)).Pos(), GetV(face.p(2)).Pos());
    // The border counts as a hit. By now x is written even if the point misses the triangle, so
    // use it only after true.
    return w.x >= 0.0 && w.y >= 0.0 && w.z >= 0.0;
}

Pnt3 TMeshBase::GetIntersectPlaneNorm(Pnt3& a, int fa, Pnt3& b, int fb)
{
    const Pnt3 m = (GetF(fa).Norm() + GetF(fb).Norm()) * 0.5;
    return m.Cross(b - a).Normalize();
}

// The result is normal to the plane that holds a to b and the mean of the two face normals. Mode 1
// first drops the mean's y part and mode 3 its x part; other modes leave it whole.
Pnt3 TMeshBase::GetIntersectPlaneNorm(const Pnt3& a, int fa, const Pnt3& b, int fb, int mode) const
{
    Pnt3 m = (GetF(fa).Norm() + GetF(fb).Norm()) * 0.5;
    if (mode == 1)
        m.y = 0.0;
    else if (mode == 3)
        m.x = 0.0;
    return m.Cross(b - a).Normalize();
}

bool TMeshBase::IntersectionBetweenLineAndFaceIn3D(const Pnt3& a, const Pnt3& b, int fa, int fb, Pnt3& x,
                                                    int& e) const
{
    const int shared = GetSharedEdge(fa, fb);
    if (shared == -1)
        return false;
    e = shared;
    const Pnt3 m = (GetF(fa).Norm() + GetF(fb).Norm()) * 0.5;
    const TEdge& edge = GetE(shared);
    // The cutting plane passes through a and contains both b - a and the mean normal; x is where
    // the shared edge's line meets it.
    x = GetLineFaceIntersectPnt(GetV(edge.GetIndex(0)).Pos(), GetV(edge.GetIndex(1)).Pos(), a,
                                       m.Cross(b - a));
    return true;
}

bool TMeshBase::IntersectionBetweenLineAndFaceIn2D(const Pnt3& a, const Pnt3& b, int fa, int fb, Pnt3& x,
                                                    int& e) const
{
    const int shared = GetSharedEdge(fa, fb);
    if (shared == -1)
        return false;
    e = shared;
    const TEdge& edge = GetE(shared);
    double s = 0.0, t = 0.0;
    // True means only that the faces share an edge: x is written only when the ratio helper
    // succeeds, so callers should set it beforehand.
    if (GetTwoLineIntersectRatio(a, b, GetV(edge.GetIndex(0)).Pos2d(), GetV(edge.GetIndex(1)).Pos2d(), s, t))
        x = a + (b - a) * s;
    return true;
}

bool TMeshBase::IsPointInTriangleIn2D(const Pnt3& x, int f) const
{
    const TFace& face = GetF(f);
    return IsPointInTriangle(x, GetV(face.p(0)).Pos2d(), GetV(face.p(1)).Pos2d(), GetV(face.p(2)).Pos2d());
}

// Works on the 3D positions, not on Pos2d. The box test comes first and is the only limit on how
// far x may lie off the face's plane, since the side tests ignore height.
bool TMeshBase::IsPointIn2DTriangle(const Pnt3& x, int f) const
{
    if (!guard::Valid(f, m_faces.size()))
        return false;
    const TFace& face = m_faces[f];
    const Pnt3 p[3] = {GetV(face.p(0)).Pos(), GetV(face.p(1)).Pos(), GetV(face.p(2)).Pos()};
    const double tol = 0.0001;
    for (int k = 0; k < 3; ++k) {
        double lo = p[0][k], hi = p[0][k];
        for (int i = 1; i < 3; ++i) {
            if (p[i][k] < lo)
                lo = p[i][k];
            if (p[i][k] > hi)
                hi = p[i][k];
        }
        if (x[k] < lo - tol || x[k] > hi + tol)
            return false;
    }
    for (int i = 1; i <= 3; ++i) {
        const Pnt3& cur = p[i % 3];
        const Pnt3& prev = p[i - 1];
        // Next to a corner the cross product nearly vanishes and its direction means nothing, so
        // that side is not tested.
        if ((cur - x).Magnitude() < tol || (prev - x).Magnitude() < tol)
            continue;
        const Pnt3 c = meshgeom::Unit((x - prev).Cross(x - cur));
        if (Dot(c, face.Norm()) < 0.0)
            return false;
    }
    return true;
}

int TMeshBase::FindLoacatedFaceIn2D(Pnt3 x) const
{
    for (int f = 0; f < GetFNum(); ++f)
        if (IsPointIn2DTriangle(x, f))
            return f;
    return -1;
}

// Searches the given mesh, not this one, in its flattened positions. A point outside all faces
// gets the first face of the boundary edge with the smallest summed distance to its two ends. That
// needs the edges' boundary flags, which CreateMeshEdges leaves false; with none set the result is
// -1.
int TMeshBase::PointInWhichTriangle(const Pnt3& x, TMeshBase* mesh) const
{
    if (!mesh)
        return -1;
    for (int f = 0; f < mesh->GetFNum(); ++f)
        if (mesh->IsPointInTriangleIn2D(x, f))
            return f;
    int best = -1;
    double bestSum = 10000.0;
    for (int e = 0; e < mesh->GetENum(); ++e) {
        const TEdge& edge = mesh->m_edges[e];
        if (!edge.IsBoundary())
            continue;
        const double sum = (x - mesh->GetV(edge.GetIndex(0)).Pos2d()).Magnitude()
            + (x - mesh->GetV(edge.GetIndex(1)).Pos2d()).Magnitude();
        if (sum < bestSum) {
            bestSum = sum;
            best = edge.GetFIdx(0);
        }
    }
    return best;
}

// Returns the distance to the nearest side as a segment, with its edge in e. If the face has no
// valid edge references, e stays -1 and the distance 100000000.
double TMeshBase::V_Edge_InTriangle(Pnt3 x, int f, int& e) const
{
    e = -1;
    double best = 100000000.0;
    const TFace& face = GetF(f);
    for (int i = 0; i < 3; ++i) {
        const int r = face.GetEdgeRef(i);
        if (!guard::Valid(r, m_edges.size()))
            continue;
        const TEdge& edge = m_edges[r];
        const Pnt3 near =
            MapAVertexToASegment(x, GetV(edge.GetIndex(0)).Pos(), GetV(edge.GetIndex(1)).Pos());
        const double d = (near - x).Magnitude();
        if (d < best) {
            best = d;
            e = r;
        }
    }
    return best;
}

// Traces one cut of the mesh by the plane, stepping from face to face over crossing edges; other
// separate loops are not reported. After false, points and count still hold what was traced so
// far.
bool TMeshBase::IntersectCurLoop(Pnt3 origin, Pnt3 normal, cvector<Pnt3>& points, int& count) const
{
    points.resize(0);
    count = 0;
    const int ne = GetENum();
    cvector<double> d0(static_cast<unsigned>(ne), 0.0);
    cvector<double> d1(static_cast<unsigned>(ne), 0.0);
    cvector<bool> crossing(static_cast<unsigned>(ne), false);
    int start = -1;
    double nearest = 100000000.0;
    for (int e = 0; e < ne; ++e) {
        const TEdge& edge = m_edges[e];
        const Pnt3& a = GetV(edge.GetIndex(0)).Pos();
        const Pnt3& b = GetV(edge.GetIndex(1)).Pos();
        d0[e] = Dot(a - origin, normal);
        d1[e] = Dot(b - origin, normal);
        // An end on the plane counts as below it, so a triangle has either no crossing side or
        // exactly two, and an edge lying in the plane never crosses.
        crossing[e] = (d0[e] > 0.0 && d1[e] <= 0.0) || (d1[e] > 0.0 && d0[e] <= 0.0);
        if (!crossing[e])
            continue;
        const double dist = (a - origin).Magnitude();
        if (dist < nearest) {
            nearest = dist;
            start = e;
        }
    }
    if (start == -1)
        return false;
    auto crossPoint = [&](int e) {
        const TEdge& edge = m_edges[e];
        const Pnt3& a = GetV(edge.GetIndex(0)).Pos();
        const Pnt3& b = GetV(edge.GetIndex(1)).Pos();
        return a + (b - a) * (std::fabs(d0[e]) / (std::fabs(d0[e]) + std::fabs(d1[e])));
    };
    // The start edge keeps its crossing mark so that the walk can close on it. A cut through three
    // faces with no corner on the plane gives four points, the last repeating the first.
    points.push_back(crossPoint(start));
    count = 1;
    int face = m_edges[start].GetFIdx(0);
    if (face == -1)
        return true;
    int prev = start;
    for (;;) {
        if (!guard::Valid(face, m_faces.size()))
            return true;
        const TFace& cur = m_faces[face];
        int still = 0;
        int only = -1;
        int next = -1;
        for (int i = 0; i < 3; ++i) {
            const int r = cur.GetEdgeRef(i);
            if (!guard::Valid(r, m_edges.size()) || !crossing[r])
                continue;
            ++still;
            only = r;
            if (next == -1 && r != prev)
                next = r;
        }
        if (still == 0)
            return false;
        if (still == 1 && only == start && prev == start)
            return true;
        if (next == -1)
            return false; // only the edge just left still crosses: a dead end
        const TEdge& edge = m_edges[next];
        Pnt3 p;
        bool add = true;
        if (d0[next] == 0.0) {
            p = GetV(edge.GetIndex(0)).Pos();
            // Several edges may meet the plane at one vertex; the exact comparison works because
            // the position is copied from that same vertex, which is thus added once in a row.
            add = !(points.size() > 0 && points[points.size() - 1].x == p.x && points[points.size() - 1].y == p.y &&
                    points[points.size() - 1].z == p.z);
        } else if (d1[next] == 0.0) {
            p = GetV(edge.GetIndex(1)).Pos();
            add = !(points.size() > 0 && points[points.size() - 1].x == p.x && points[points.size() - 1].y == p.y &&
                    points[points.size() - 1].z == p.z);
        } else {
            p = crossPoint(next);
        }
        if (add) {
            points.push_back(p);
            count = static_cast<int>(points.size());
        }
        // Clearing the mark stops a later face from using this edge again.
        crossing[next] = false;
        prev = next;
        face = edge.GetFIdx(0) == face ? edge.GetFIdx(1) : edge.GetFIdx(0);
        // Back at the start the loop is closed; with no face beyond the edge it ends, open, at the
        // boundary. Both count as success.
        if (prev == start || face == -1)
            return true;
    }
}

bool TMeshBase::IntersectCurLoop(Pnt3 origin, Pnt3 normal, Pnt3* points, int capacity, int& count) const
{
    cvector<Pnt3> loop;
    int n = 0;
    const bool ok = IntersectCurLoop(origin, normal, loop, n);
    count = 0;
    if (n == 0)
        return ok;
    // A loop that does not fit is not cut short: nothing is copied and count stays 0.
    if (!points || n > capacity)
        return false;
    for (int i = 0; i < n; ++i)
        points[i] = loop[i];
    count = n;
    return ok;
}

} // namespace gomb
