// Surface paths cut by a plane: from one surface point to another, and from a
// point along a direction to a given length. The walk goes from face to face
// across the edges the plane crosses, each step in the current face only.
#include <cmath>

#include "kernel/editing/plane_crossing.h"
#include "kernel/mesh/mesh_base.h"

namespace gomb {

namespace {

constexpr unsigned kMaxPoints = 50000;
constexpr double kOnVertex = 1e-6;
constexpr double kOffVertex = 1e-5;

Pnt3 Unit(const Pnt3& w) { return w.Normalize(); }
double DotP(const Pnt3& a, const Pnt3& b) { return a.dotmultiple(b); }

// Crossing parameter kept off the edge's ends, so a crossing point never is a vertex.
double Clamped(double t)
{
    if (t == 0.0)
        return 1e-5;
    if (t == 1.0)
        return 0.99999;
    return t;
}

struct Lists {
    cvector<Pnt3>& points;
    cvector<int>& edges;
    cvector<int>& faces;

    void Reset()
    {
        points.clear();
        edges.clear();
        faces.clear();
        points.reserve(100);
        edges.reserve(100);
        faces.reserve(100);
    }
    void Add(const Pnt3& p, int e, int f)
    {
        points.push_back(p);
        edges.push_back(e);
        faces.push_back(f);
    }
    unsigned Size() const { return points.size(); }
    const Pnt3& LastPoint() const { return points[points.size() - 1]; }
};

// The walk over one mesh with either its 3D or its flat vertex positions.
class PlaneWalk {
public:
    PlaneWalk(const TMeshBase& mesh, bool flat, const Pnt3& normal)
        : m_mesh(mesh)
        , m_flat(flat)
        , m_normal(normal)
    {
    }

    bool ValidFace(int f) const { return section::ValidFace(m_mesh, f); }
    const Pnt3& Pos(int v) const { return m_flat ? m_mesh.GetV(v).Pos2d() : m_mesh.GetV(v).Pos(); }

    // Edge e of a face, crossed by the plane through w by the touching rule:
    // the crossing point with the clamped parameter. raw receives the parameter
    // before clamping.
    bool Crossing(int e, const Pnt3& w, Pnt3& q, double* raw = nullptr) const
    {
        if (!section::ValidEdge(m_mesh, e))
            return false;
        const TEdge& edge = m_mesh.GetE(e);
        if (!section::EdgeEndsValid(m_mesh, edge))
            return false;
        const Pnt3& u0 = Pos(edge.GetIndex(0));
        const Pnt3& u1 = Pos(edge.GetIndex(1));
        const double a0 = DotP(w - u0, m_normal);
        const double a1 = DotP(w - u1, m_normal);
        if (!section::CrossesTouching(a0, a1))
            return false;
        const double t = std::fabs(a0) / (std::fabs(a0) + std::fabs(a1));
        if (raw)
            *raw = t;
        q = u0 + (u1 - u0) * Clamped(t);
        return true;
    }

    // A crossing point within 1e-6 of an end of edge e moves 1e-5 along the edge
    // away from it, and the walking plane point w moves with it, so the walk
    // passes the vertex instead of stalling on it.
    void OffVertex(int e, Pnt3& q, Pnt3& w, const Pnt3& start) const
    {
        const TEdge& edge = m_mesh.GetE(e);
        const Pnt3& u0 = Pos(edge.GetIndex(0));
        const Pnt3& u1 = Pos(edge.GetIndex(1));
        if ((q - u0).Magnitude() < kOnVertex) {
            q = q + Unit(u1 - q) * kOffVertex;
            w = start + Unit(u1 - q) * kOffVertex;
        } else if ((q - u1).Magnitude() < kOnVertex) {
            q = q + Unit(u0 - q) * kOffVertex;
            w = start + Unit(u0 - q) * kOffVertex;
        }
    }

    int FarFace(int e, int f) const { return section::OtherFace(m_mesh.GetE(e), f); }

private:
    const TMeshBase& m_mesh;
    bool m_flat;
    Pnt3 m_normal;
};

bool PathBetween(const TMeshBase& mesh, bool flat, const Pnt3& a, int fa, const Pnt3& b, int fb, Lists out,
                 bool useNormal, const Pnt3& given)
{
    out.Reset();
    if (!section::ValidFace(mesh, fa) || !section::ValidFace(mesh, fb))
        return false;
    if (fa == fb) {
        out.Add(a, -1, fa);
        out.Add(b, -1, fa);
        return true;
    }
    const Pnt3 ahead = Unit(b - a);
    const Pnt3 normal =
        useNormal ? given : Unit(Unit(mesh.GetF(fa).Norm() + mesh.GetF(fb).Norm()).Cross(ahead));
    const PlaneWalk walk(mesh, flat, normal);
    out.Add(a, -1, fa);

    int first = -1;
    Pnt3 firstPoint;
    double farthest = -1.0;
    for (int i = 0; i < 3; ++i) {
        const int e = mesh.GetF(fa).GetEdgeRef(i);
        Pnt3 q;
        if (!walk.Crossing(e, a, q) || DotP(q - a, ahead) <= 0.0)
            continue;
        const double dist = (q - a).Magnitude();
        if (dist > farthest) {
            farthest = dist;
            first = e;
            firstPoint = q;
        }
    }
    if (first < 0)
        return false;
    int face = walk.FarFace(first, fa);
    out.Add(firstPoint, first, face);
    if (face == fb) {
        out.Add(b, -1, fb);
        return true;
    }

    Pnt3 w = a;
    int current = first;
    while (walk.ValidFace(face)) {
        int taken = -1;
        for (int i = 0; i < 3 && taken < 0; ++i) {
            const int e = mesh.GetF(face).GetEdgeRef(i);
            Pnt3 q;
            if (e == current || !walk.Crossing(e, w, q) || DotP(q - out.LastPoint(), ahead) < 0.0)
                continue;
            walk.OffVertex(e, q, w, a);
            taken = e;
            const int next = walk.FarFace(e, face);
            out.Add(q, e, next);
            face = next;
            current = e;
        }
        if (taken < 0)
            return false;
        if (face == fb) {
            out.Add(b, -1, fb);
            return true;
        }
        if (out.Size() > kMaxPoints || face == -1 || taken == first)
            break;
    }
    return out.faces[out.faces.size() - 1] != -1;
}

bool PathOfLength(const TMeshBase& mesh, bool flat, const Pnt3& a, int fa, const Pnt3& normal, const Pnt3& dir,
                  double length, Lists out, bool nearBoundary)
{
    out.Reset();
    if (!section::ValidFace(mesh, fa))
        return false;
    const PlaneWalk walk(mesh, flat, normal);
    out.Add(a, -1, fa);

    // The first crossing: the farthest ahead of a. The first pass avoids crossings
    // at a vertex; the second accepts them inside the mesh.
    int first = -1;
    int firstFace = -1;
    Pnt3 firstPoint;
    for (int pass = 0; pass < 2 && first < 0; ++pass) {
        double farthest = -1.0;
        for (int i = 0; i < 3; ++i) {
            const int e = mesh.GetF(fa).GetEdgeRef(i);
            Pnt3 q;
            double t = 0.0;
            if (!walk.Crossing(e, a, q, &t))
                continue;
            const int g = walk.FarFace(e, fa);
            const bool atVertex = std::fabs(t) < 1e-6 || std::fabs(t - 1.0) < 1e-6;
            if (atVertex && (pass == 0 || g == -1))
                continue;
            const double s = DotP(Unit(q - a), dir);
            if (g == -1) {
                if (!nearBoundary && (a - q).Magnitude() < length / 10.0)
                    continue;
                if (s >= 0.0) {
                    out.Reset();
                    out.Add(a, -1, fa);
                    out.Add(q, e, fa);
                    return true;
                }
                continue;
            }
            const double dist = (q - a).Magnitude();
            if (s > 0.0 && dist > farthest) {
                farthest = dist;
                first = e;
                firstFace = g;
                firstPoint = q;
            }
        }
    }
    if (first < 0)
        return false;
    double walked = (firstPoint - a).Magnitude();
    if (length <= walked) {
        out.Add(firstPoint + Unit(a - firstPoint) * (walked - length), -1, fa);
        return true;
    }
    out.Add(firstPoint, first, firstFace);

    Pnt3 w = a;
    int face = firstFace;
    int current = first;
    while (walk.ValidFace(face)) {
        int taken = -1;
        int examined = -1;
        for (int i = 0; i < 3 && taken < 0; ++i) {
            const int e = mesh.GetF(face).GetEdgeRef(i);
            if (e == current)
                continue;
            examined = e;
            Pnt3 q;
            if (!walk.Crossing(e, w, q) || DotP(q - out.LastPoint(), dir) < 0.0)
                continue;
            walk.OffVertex(e, q, w, a);
            taken = e;
            const Pnt3 last = out.LastPoint();
            const int lastFace = out.faces[out.faces.size() - 1];
            const int next = walk.FarFace(e, face);
            walked += (q - last).Magnitude();
            if (length <= walked) {
                // The end lies inside the face just crossed, exactly at the length.
                out.Add(q + Unit(last - q) * (walked - length), -1, lastFace);
                return true;
            }
            out.Add(q, e, next);
            if (out.Size() > kMaxPoints)
                break;
            if (next == -1)
                out.faces[out.faces.size() - 1] = lastFace;
            face = next;
            current = e;
        }
        // Back at the first crossed edge: the plane runs round a closed loop
        // shorter than the length.
        if (taken == first || (taken < 0 && examined == first)) {
            out.Reset();
            return false;
        }
        if (taken < 0 || out.Size() > kMaxPoints || face == -1)
            break;
    }
    return out.faces[out.faces.size() - 1] != -1;
}

} // namespace

bool TMeshBase::InterPlaneWith2P(const Pnt3& a, int fa, const Pnt3& b, int fb, cvector<Pnt3>& points,
                                 cvector<int>& edges, cvector<int>& faces, bool useNormal, Pnt3 normal) const
{
    return PathBetween(*this, false, a, fa, b, fb, Lists{points, edges, faces}, useNormal, normal);
}

bool TMeshBase::InterPlaneWith2P_2D(const Pnt3& a, int fa, const Pnt3& b, int fb, cvector<Pnt3>& points,
                                    cvector<int>& edges, cvector<int>& faces, bool useNormal, Pnt3 normal) const
{
    return PathBetween(*this, true, a, fa, b, fb, Lists{points, edges, faces}, useNormal, normal);
}

bool TMeshBase::InterPlaneWithLen(const Pnt3& a, int fa, const Pnt3& normal, Pnt3 dir, double length,
                                  cvector<Pnt3>& points, cvector<int>& edges, cvector<int>& faces,
                                  bool nearBoundary) const
{
    return PathOfLength(*this, false, a, fa, normal, dir, length, Lists{points, edges, faces}, nearBoundary);
}

bool TMeshBase::InterPlaneWithLen_2D(const Pnt3& a, int fa, const Pnt3& normal, Pnt3 dir, double length,
                                     cvector<Pnt3>& points, cvector<int>& edges, cvector<int>& faces,
                                     bool nearBoundary) const
{
    return PathOfLength(*this, true, a, fa, normal, dir, length, Lists{points, edges, faces}, nearBoundary);
}

} // namespace gomb
