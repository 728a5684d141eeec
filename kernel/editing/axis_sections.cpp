// A plane section ordered by angle around its centre instead of by walking the
// faces, and two small helpers of the plane sections.
#include <cmath>
#include <new>

#include "foundation/matrix.h"
#include "kernel/editing/plane_crossing.h"
#include "kernel/geometry/angles_distances.h"
#include "kernel/geometry/axis_rotation.h"
#include "kernel/geometry/centres_bounds.h"

namespace gomb {

using namespace section;

namespace {

const double kPi = 3.14159265358979323846;

// Every crossing point by the strict rule, in edge order.
bool CollectCrossings(const TMeshBase& m, const Pnt3& p, const Pnt3& n, cvector<Pnt3>& points, cvector<int>* edges)
{
    // Old results are dropped first. From here on the two lists grow together, so points[k] lies
    // on edge edges[k]; a null edges means the caller does not want them.
    points.resize(0);
    points.reserve(100);
    if (edges) {
        edges->resize(0);
        edges->reserve(100);
    }
    for (int e = 0; e < m.GetENum(); ++e) {
        const TEdge& edge = m.GetE(e);
        if (!EdgeEndsValid(m, edge))
            continue;
        const Pnt3& u0 = m.GetV(edge.GetIndex(0)).Pos();
        const Pnt3& u1 = m.GetV(edge.GetIndex(1)).Pos();
        const double d0 = PlaneValue(u0, p, n), d1 = PlaneValue(u1, p, n);
        if (!CrossesStrict(d0, d1))
            continue;
        points.push_back(CrossingPoint(u0, u1, d0, d1));
        if (edges)
            edges->push_back(e);
    }
    // False means the plane crosses no edge. The callers must stop then, because OrderByAngle
    // reads points[0].
    return points.size() > 0;
}

Pnt3 Apply(const MatX4& m, const Pnt3& p)
{
    // The matrix is laid out column by column with the shift in elements 12 to 14. There is no
    // division by a fourth coordinate, so this fits rotations and shifts, not perspective.
    return Pnt3(m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]);
}

// Orders the points (and edges) by their angle around c, closes the loop.
void OrderByAngle(const TMeshBase& mesh, const Pnt3& c, const Pnt3& n, bool viaMatrices, cvector<Pnt3>& points,
                  cvector<int>* edges)
{
    // Needs at least one point, and edges, when given, as long as points. Both lists come back one
    // entry longer.
    const unsigned count = points.size();
    cvector<double> angle(count);
    double ax = 0.0, ay = 0.0;
    GetRotAnglesToZAxis(n, ax, ay);
    MatX4 rx, ry;
    GetRotMatrixAboutX(-ax, rx);
    GetRotMatrixAboutY(-ay, ry);
    for (unsigned i = 0; i < count; ++i) {
        const Pnt3& p = points[i];
        // Where one coordinate is simply dropped, it is one along which the normal has a part. The
        // section then cannot collapse into a line, and although the angles are distorted, the
        // order around c survives.
        if (n.x == 0.0 && n.y == 0.0) {
            // A normal along Z: the section lies in a plane of constant z.
            angle[i] = mesh.Angc(c.x, c.y, p.x, p.y);
        } else if (n.x == 0.0) {
            angle[i] = mesh.Angc(c.x, c.z, p.x, p.z);
        } else if (n.y == 0.0 || (std::fabs(2.0 * n.y) < std::fabs(n.x) && std::fabs(2.0 * n.z) < std::fabs(n.x))) {
            // n.x is not zero here. A normal of (5, 2, -2) passes, since 4 < 5 for both other
            // parts, and y and z are used; (1, 1, 1) fails, since 2 < 1 is false, and goes on to
            // the rotation.
            angle[i] = mesh.Angc(c.y, c.z, p.y, p.z);
        } else {
            // The general case moves c to the origin, turns the offset and measures the angle from
            // x and y alone; t.z is not needed.
            const Pnt3 r = p - c;
            Pnt3 t;
            if (viaMatrices) {
                t = Apply(ry, Apply(rx, r));
            } else {
                // The same two steps written out: a turn about X by -ax, then a turn of that
                // result about Y by -ay. The order of the turns must stay, as rotations about
                // different axes do not commute.
                const double ca = std::cos(-ax), sa = std::sin(-ax), cb = std::cos(-ay), sb = std::sin(-ay);
                const Pnt3 q(r.x, r.y * ca - r.z * sa, r.y * sa + r.z * ca);
                t = Pnt3(q.x * cb + q.z * sb, q.y, -q.x * sb + q.z * cb);
            }
            angle[i] = mesh.Angc(0.0, 0.0, t.x, t.y);
        }
    }
    // An exchange sort: after round i the smallest remaining angle stands at i. Angles 3, 1, 2
    // become 1, 3, 2 and then 1, 2, 3. Points and edges are swapped along with the angles to keep
    // the lists matched. The work grows with the square of the count.
    for (unsigned i = 0; i + 1 < count; ++i)
        for (unsigned j = i + 1; j < count; ++j) {
            if (!(angle[j] < angle[i]))
                continue;
            std::swap(angle[i], angle[j]);
            std::swap(points[i], points[j]);
            if (edges)
                std::swap((*edges)[i], (*edges)[j]);
        }
    // The first entry is copied before the append, since growing a list may move its storage.
    // Three crossings thus give four points, the last equal to the first.
    const Pnt3 first = points[0];
    points.push_back(first);
    if (edges) {
        const int e = (*edges)[0];
        edges->push_back(e);
    }
}

} // namespace

// The direction from the first point to the second as an angle from 0 up to 2 pi, counted from +x
// towards +y. It uses no mesh data.
double TMeshBase::Angc(double x1, double y1, double x2, double y2) const
{
    const double dx = x2 - x1, dy = y2 - y1;
    const double r = std::sqrt(dx * dx + dy * dy);
    // Points closer than 1e-6 have no usable direction and get 0. The negated form also catches a
    // distance that is not a number.
    if (!(r >= 1e-6))
        return 0.0;
    // Rounding could push the ratio just above 1, where asin has no value.
    double s = std::fabs(dy) / r;
    if (s > 1.0)
        s = 1.0;
    // The angle to the x axis, 0 to pi/2, which the signs of dx and dy then place in a quadrant:
    // (0, 1) gives pi - pi/2 = pi/2, (-1, 0) gives pi, and (0, -1) falls through to 2 pi - pi/2.
    const double a = std::asin(s);
    if (dy >= 0.0 && dx > 0.0)
        return a;
    if (dy > 0.0 && dx <= 0.0)
        return kPi - a;
    if (dy <= 0.0 && dx < 0.0)
        return kPi + a;
    return 2.0 * kPi - a;
}

// Sorts the crossings around their mean and closes the loop. The order follows the outline only if
// each ray from the centre meets the section once; a section in several parts still comes back as
// one loop.
bool TMeshBase::IntersectPlane_A(Pnt3 point, Pnt3 normal, cvector<Pnt3>& points) const
{
    if (!CollectCrossings(*this, point, normal, points, nullptr))
        return false;
    Pnt3 c(0, 0, 0);
    for (unsigned i = 0; i < points.size(); ++i)
        c += points[i];
    c = c * (1.0 / points.size());
    OrderByAngle(*this, c, normal, false, points, nullptr);
    return true;
}

// Also returns the crossed edge for each point. When memory runs out, both lists are emptied so
// that no half-filled pair reaches the caller.
bool TMeshBase::IntersectPlane_A(Pnt3 point, Pnt3 normal, cvector<Pnt3>& points, cvector<int>& edges) const
{
    try {
        if (!CollectCrossings(*this, point, normal, points, &edges))
            return false;
        const Pnt3 c = GetCenter(points, static_cast<int>(points.size()));
        OrderByAngle(*this, c, normal, true, points, &edges);
        return true;
    } catch (const std::bad_alloc&) {
        points.resize(0);
        edges.resize(0);
        return false;
    }
}

// Tries three rules from strict to loose and returns the first face found, or -1.
int TMeshBase::GetFaceIdxByPt(int e1, int e2, Pnt3 p) const
{
    if (e1 == -1 || e2 == -1)
        return -1;
    if (!ValidEdge(*this, e1) || !ValidEdge(*this, e2))
        return -1;
    const TEdge& a = m_edges[e1];
    const TEdge& b = m_edges[e2];

    // A face both edges bound.
    for (int k = 0; k < 2; ++k) {
        const int f = a.GetFIdx(k);
        // Without the test for -1, two rim edges would match on their empty sides.
        if (f != -1 && (f == b.GetFIdx(0) || f == b.GetFIdx(1)))
            return f;
    }

    // An edge joining an end of e1 to an end of e2, with p on it.
    for (int e = 0; e < GetENum(); ++e) {
        const TEdge& edge = m_edges[e];
        if (!EdgeEndsValid(*this, edge))
            continue;
        for (int k = 0; k < 2; ++k)
            for (int j = 0; j < 2; ++j) {
                const int u = a.GetIndex(k), w = b.GetIndex(j);
                if (!((edge.p(0) == u && edge.p(1) == w) || (edge.p(0) == w && edge.p(1) == u)))
                    continue;
                const Pnt3& s = m_verts[edge.p(0)].Pos();
                const Pnt3& t = m_verts[edge.p(1)].Pos();
                // p counts as on the edge when the way through it is at most 0.1 longer than the
                // edge. On an edge of length 10, a point 0.5 off the middle adds about 0.05 and
                // passes; 1 off adds about 0.2 and fails. The limit is a fixed length and does not
                // scale with the mesh.
                if (std::fabs((p - s).Magnitude() + (p - t).Magnitude() - (t - s).Magnitude()) <= 0.1)
                    return edge.GetFIdx(0);
            }
    }

    // A face next to either edge that holds p.
    const TEdge* both[2] = {&a, &b};
    for (const TEdge* edge : both)
        for (int k = 0; k < 2; ++k) {
            const int f = edge->GetFIdx(k);
            if (f == -1 || !ValidFace(*this, f))
                continue;
            const TFace& face = m_faces[f];
            if (!ValidVert(*this, face.GetIndex(0)) || !ValidVert(*this, face.GetIndex(1)) ||
                !ValidVert(*this, face.GetIndex(2)))
                continue;
            const Pnt3& c0 = m_verts[face.GetIndex(0)].Pos();
            const Pnt3& c1 = m_verts[face.GetIndex(1)].Pos();
            const Pnt3& c2 = m_verts[face.GetIndex(2)].Pos();
            // At a corner one of the vectors below has almost no length and its angle means
            // nothing, so this case is settled first.
            if ((p - c0).Magnitude() < 1e-5 || (p - c1).Magnitude() < 1e-5 || (p - c2).Magnitude() < 1e-5)
                return f;
            // From a point inside the triangle the three sides are seen under angles that add up
            // to 2 pi; at the centre of an equilateral one that is three times 2 pi / 3.
            const double s = GetAngleOf2Vector(p - c0, p - c1) + GetAngleOf2Vector(p - c1, p - c2) +
                             GetAngleOf2Vector(p - c2, p - c0);
            if (std::fabs(s - kPi) < 0.05 || std::fabs(s - 2.0 * kPi) < 0.05)
                return f;
        }
    return -1;
}

} // namespace gomb
