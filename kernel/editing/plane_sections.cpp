// Sections of a whole mesh by a plane: every closed loop, or the loop nearest a
// point with the edge of each of its points.
#include "kernel/editing/plane_crossing.h"

namespace gomb {

using namespace section;

namespace {

// Every closed loop of the section by the strict rule, loops separated by
// LoopSeparator(). Each walk step crosses one face; a walk that reaches the
// boundary, finds no way on, or runs longer than twice the face count fails.
bool WholeMeshSection(const TMeshBase& m, const Pnt3& p, const Pnt3& n, cvector<Pnt3>& points)
{
    points.resize(0);
    points.reserve(100);
    const int ne = m.GetENum();
    const int nf = m.GetFNum();

    cvector<double> d0(static_cast<unsigned>(ne), 0.0);
    cvector<double> d1(static_cast<unsigned>(ne), 0.0);
    cvector<char> marked(static_cast<unsigned>(ne), 0);
    int start = -1;
    double best = 1e8;
    for (int e = 0; e < ne; ++e) {
        const TEdge& edge = m.GetE(e);
        if (!EdgeEndsValid(m, edge))
            continue;
        const Pnt3& u0 = m.GetV(edge.GetIndex(0)).Pos();
        const Pnt3& u1 = m.GetV(edge.GetIndex(1)).Pos();
        d0[e] = PlaneValue(u0, p, n);
        d1[e] = PlaneValue(u1, p, n);
        if (!CrossesStrict(d0[e], d1[e]))
            continue;
        marked[e] = 1;
        const double dist = (u0 - p).SquareMagnitude();
        if (dist < best) {
            best = dist;
            start = e;
        }
    }
    if (start == -1)
        return false;

    auto crossing = [&](int e) {
        const TEdge& edge = m.GetE(e);
        return CrossingPoint(m.GetV(edge.GetIndex(0)).Pos(), m.GetV(edge.GetIndex(1)).Pos(), d0[e], d1[e]);
    };

    const long limit = 2L * nf;
    long steps = 0;
    for (int s = start;;) {
        points.push_back(crossing(s));
        int edge = s;
        int face = m.GetE(s).GetFIdx(0);
        if (!ValidFace(m, face))
            return false;
        // The start edge stays marked so that the walk finds it again at the end.
        do {
            if (++steps > limit)
                return false;
            int taken = -1;
            for (int k = 0; k < 3 && taken == -1; ++k) {
                const int e = m.GetF(face).GetEdgeRef(k);
                if (!ValidEdge(m, e) || e == edge || !marked[e])
                    continue;
                const double a = d0[e], b = d1[e];
                if (((a >= 0.0 && b <= 0.0) || (a <= 0.0 && b >= 0.0)) && std::fabs(a - b) > 1e-6)
                    taken = e;
            }
            if (taken == -1)
                return false; // no way on: the walk would never close
            const TEdge& te = m.GetE(taken);
            if (te.GetFIdx(0) == -1 || te.GetFIdx(1) == -1)
                return false;
            face = OtherFace(te, face);
            if (!ValidFace(m, face))
                return false;
            marked[taken] = 0;
            edge = taken;
            points.push_back(crossing(taken));
        } while (edge != s);

        int next = -1;
        for (int e = 0; e < ne && next == -1; ++e)
            if (marked[e])
                next = e;
        if (next == -1)
            return true;
        points.push_back(LoopSeparator());
        s = next;
    }
}

} // namespace

bool TMeshBase::IntersectPlane(Pnt3 point, Pnt3 normal, cvector<Pnt3>& points) const
{
    return WholeMeshSection(*this, point, normal, points);
}

bool TMeshBase::IntersectPlaneMultiLoop(Pnt3 point, Pnt3 normal, cvector<Pnt3>& points) const
{
    return WholeMeshSection(*this, point, normal, points);
}

bool TMeshBase::IntersectPlane(Pnt3 point, Pnt3 normal, cvector<Pnt3>& points, cvector<int>& edges) const
{
    points.resize(0);
    points.reserve(100);
    edges.resize(0);
    edges.reserve(100);
    const int ne = GetENum();

    cvector<char> marked(static_cast<unsigned>(ne), 0);
    int start = -1;
    double best = 1e8;
    for (int e = 0; e < ne; ++e) {
        const TEdge& edge = m_edges[e];
        if (!EdgeEndsValid(*this, edge))
            continue;
        const Pnt3& u0 = m_verts[edge.GetIndex(0)].Pos();
        const Pnt3& u1 = m_verts[edge.GetIndex(1)].Pos();
        if (!CrossesTouching(PlaneValue(u0, point, normal), PlaneValue(u1, point, normal)))
            continue;
        marked[e] = 1;
        const double a = (u0 - point).Magnitude();
        const double b = (u1 - point).Magnitude();
        const double dist = a < b ? a : b;
        if (dist < best) {
            best = dist;
            start = e;
        }
    }
    if (start == -1)
        return false;

    auto append = [&](int e) {
        const Pnt3& u0 = m_verts[m_edges[e].GetIndex(0)].Pos();
        const Pnt3& u1 = m_verts[m_edges[e].GetIndex(1)].Pos();
        points.push_back(CrossingPoint(u0, u1, PlaneValue(u0, point, normal), PlaneValue(u1, point, normal)));
        edges.push_back(e);
    };
    append(start);
    int edge = start;
    int face = m_edges[start].GetFIdx(0);
    for (int step = 0; step < 100000; ++step) {
        if (!ValidFace(*this, face))
            return false;
        int taken = -1;
        for (int k = 0; k < 3 && taken == -1; ++k) {
            const int e = m_faces[face].GetEdgeRef(k);
            if (ValidEdge(*this, e) && e != edge && marked[e])
                taken = e;
        }
        // A face with no marked edge left would hold the walk until the step limit.
        if (taken == -1)
            return false;
        if (!EdgeEndsValid(*this, m_edges[taken]))
            return false;
        append(taken);
        marked[taken] = 0;
        edge = taken;
        face = OtherFace(m_edges[taken], face);
        if (edge == start)
            return true;
    }
    return false;
}

} // namespace gomb
