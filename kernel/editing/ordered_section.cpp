// The section of a mesh by a plane as points in walking order: one closed loop,
// or open pieces from boundary to boundary.
#include <vector>

#include "kernel/editing/plane_crossing.h"
#include "kernel/mesh/mesh_base.h"

namespace gomb {

namespace {

constexpr int kMaxWalkSteps = 1000000;
const Pnt3 kSeparator(1e6, 1e6, 1e6);

struct BoundaryCrossing {
    Pnt3 point;
    int edge;
};

// The crossing point moved off the edge's ends, so that later steps can take
// every point as an edge crossing.
Pnt3 Nudged(const Pnt3& x, const Pnt3& v0, const Pnt3& v1)
{
    const Pnt3 d = v1 - v0;
    const double len = d.Magnitude();
    if (len <= 3e-4)
        return (v0 + v1) * 0.5;
    if ((x - v0).Magnitude() < 1e-4)
        return x + d * (1e-4 / len);
    if ((x - v1).Magnitude() < 1e-4)
        return x - d * (1e-4 / len);
    return x;
}

class SectionWalk {
public:
    SectionWalk(const TMeshBase& mesh, const Pnt3& p, const Pnt3& n, cvector<Pnt3>& points, cvector<int>& edges)
        : m_mesh(mesh), m_p(p), m_n(n), m_points(points), m_edges(edges),
          m_visited(static_cast<size_t>(mesh.GetENum()), 0)
    {
    }

    double Value(int v) const { return section::PlaneValue(m_mesh.GetV(v).Pos(), m_p, m_n); }
    bool Crosses(int e) const
    {
        const TEdge& edge = m_mesh.GetE(e);
        return section::CrossesTouching(Value(edge.p(0)), Value(edge.p(1)));
    }
    Pnt3 CrossingOf(int e) const
    {
        const TEdge& edge = m_mesh.GetE(e);
        const double s0 = std::fabs(Value(edge.p(0))), s1 = std::fabs(Value(edge.p(1)));
        const Pnt3& a = m_mesh.GetV(edge.p(0)).Pos();
        const Pnt3& b = m_mesh.GetV(edge.p(1)).Pos();
        return a + (b - a) * (s0 / (s0 + s1));
    }
    Pnt3 NudgedCrossingOf(int e) const
    {
        const TEdge& edge = m_mesh.GetE(e);
        return Nudged(CrossingOf(e), m_mesh.GetV(edge.p(0)).Pos(), m_mesh.GetV(edge.p(1)).Pos());
    }

    void Append(const Pnt3& x, int e)
    {
        m_points.push_back(x);
        m_edges.push_back(e);
    }
    void Visit(int e)
    {
        if (e >= 0 && e < static_cast<int>(m_visited.size()) && !m_visited[e]) {
            m_visited[e] = 1;
            m_touched.push_back(e);
        }
    }
    // Forgets the visited edges (a new piece keeps its own list).
    void ForgetVisited()
    {
        for (int e : m_touched)
            m_visited[e] = 0;
        m_touched.clear();
    }

    enum class Step { Moved, Boundary, Stuck, Closed, Rim };

    // One step of the walk from the current face; see the header of
    // GetOrderedIntersectPts for the rules. `returnFace` is the face across the
    // start edge of a closed loop (-1 otherwise): reaching it closes the loop.
    Step Advance(int& face, const Pnt3& start, int returnFace, int& exitEdge, Pnt3& exitPoint)
    {
        if (returnFace != -1 && face == returnFace)
            return Step::Closed;
        int count = 0;
        int cand = -1;
        Pnt3 x;
        for (int i = 0; i < 3; ++i) {
            const int e = m_mesh.GetF(face).GetEdgeRef(i);
            if (e < 0 || e >= m_mesh.GetENum() || m_visited[e] || !Crosses(e))
                continue;
            ++count;
            const Pnt3 y = CrossingOf(e);
            if (count == 1) {
                cand = e;
                x = y;
            } else if (count == 2) {
                if (m_mesh.GetE(e).IsBoundary() && (x - start).Magnitude() >= 1e-4) {
                    cand = e;
                    x = y;
                } else {
                    const Pnt3& last = m_points[static_cast<int>(m_points.size()) - 1];
                    if ((y - last).Magnitude() >= (x - last).Magnitude()) {
                        cand = e;
                        x = y;
                    }
                }
            }
        }
        if (count == 0 || count == 3)
            return Step::Stuck;
        exitEdge = cand;
        exitPoint = x;
        if (m_mesh.GetE(cand).IsBoundary() && (x - start).Magnitude() > 1e-4)
            return Step::Boundary;
        Visit(cand);
        const TEdge& edge = m_mesh.GetE(cand);
        const int next = edge.GetFIdx(0) == face ? edge.GetFIdx(1) : edge.GetFIdx(0);
        Append(NudgedCrossingOf(cand), cand);
        if (next == -1)
            return Step::Rim;
        face = next;
        return Step::Moved;
    }

private:
    const TMeshBase& m_mesh;
    Pnt3 m_p, m_n;
    cvector<Pnt3>& m_points;
    cvector<int>& m_edges;
    std::vector<char> m_visited;
    std::vector<int> m_touched;
};

// The value of an edge's end away from a vertex on the plane.
double FarValue(const SectionWalk& w, const TMeshBase& mesh, int e)
{
    const double s0 = w.Value(mesh.GetE(e).p(0));
    return std::fabs(s0) < 1e-6 ? w.Value(mesh.GetE(e).p(1)) : s0;
}

bool ShareFace(const TMeshBase& mesh, int e1, int e2)
{
    for (int i = 0; i < 2; ++i) {
        const int f = mesh.GetE(e1).GetFIdx(i);
        if (f != -1 && (f == mesh.GetE(e2).GetFIdx(0) || f == mesh.GetE(e2).GetFIdx(1)))
            return true;
    }
    return false;
}

} // namespace

bool TMeshBase::GetOrderedIntersectPts(Pnt3 p, Pnt3 n, cvector<Pnt3>& points, cvector<int>& edges, bool& closed)
{
    points.clear();
    edges.clear();
    closed = false;
    if (GetFNum() == 0)
        return false;
    if (!HasBoundaryFlagSet())
        SetBoundaryFlag(0, 0, 0);

    SectionWalk walk(*this, p, n, points, edges);
    auto fail = [&]() {
        points.clear();
        edges.clear();
        closed = false;
        return false;
    };

    // Boundary crossings in edge order; the two crossings at a boundary vertex on
    // the plane are merged into one where the boundary passes through the plane.
    std::vector<BoundaryCrossing> crossings;
    const int ne = GetENum();
    for (int e = 0; e < ne; ++e) {
        if (!GetE(e).IsBoundary() || !walk.Crosses(e))
            continue;
        const Pnt3 x = walk.CrossingOf(e);
        bool add = true;
        for (size_t k = 0; k < crossings.size(); ++k) {
            if ((crossings[k].point - x).Magnitude() >= 1e-6)
                continue;
            // Far ends on opposite sides: the boundary passes through the plane
            // here, and one crossing stands for both edges. On the same side it
            // only touches; within one face the touch is no crossing at all.
            const double a = FarValue(walk, *this, e), b = FarValue(walk, *this, crossings[k].edge);
            if (!((a > 0 && b > 0) || (a < 0 && b < 0))) {
                add = false;
            } else if (ShareFace(*this, e, crossings[k].edge)) {
                crossings.erase(crossings.begin() + static_cast<long>(k));
                add = false;
            }
            break;
        }
        if (add)
            crossings.push_back(BoundaryCrossing{x, e});
    }

    Pnt3 exitPoint;
    int exitEdge = -1;
    if (crossings.empty()) {
        // One closed loop, from the first crossing edge back to it.
        int startEdge = -1;
        for (int e = 0; e < ne && startEdge == -1; ++e)
            if (walk.Crosses(e))
                startEdge = e;
        if (startEdge == -1)
            return fail();
        closed = true;
        walk.Append(walk.NudgedCrossingOf(startEdge), startEdge);
        walk.Visit(startEdge);
        int face = GetE(startEdge).GetFIdx(0);
        const int returnFace = GetE(startEdge).GetFIdx(1);
        const Pnt3 start = points[0];
        for (int step = 0; step < kMaxWalkSteps; ++step) {
            switch (walk.Advance(face, start, returnFace, exitEdge, exitPoint)) {
            case SectionWalk::Step::Moved:
                continue;
            case SectionWalk::Step::Closed:
            case SectionWalk::Step::Rim:
                return true;
            case SectionWalk::Step::Boundary:
            case SectionWalk::Step::Stuck:
                return fail();
            }
        }
        return fail();
    }
    if (crossings.size() % 2 != 0)
        return fail();

    if (crossings.size() == 2) {
        walk.Append(crossings[0].point, crossings[0].edge);
        walk.Visit(crossings[0].edge);
        int face = GetE(crossings[0].edge).GetFIdx(0);
        const Pnt3 start = crossings[0].point;
        for (int step = 0; step < kMaxWalkSteps; ++step) {
            switch (walk.Advance(face, start, -1, exitEdge, exitPoint)) {
            case SectionWalk::Step::Moved:
                continue;
            case SectionWalk::Step::Rim:
                return true;
            case SectionWalk::Step::Boundary:
                if (exitEdge != crossings[1].edge)
                    return fail();
                walk.Append(exitPoint, exitEdge);
                walk.Append(kSeparator, -1);
                return true;
            case SectionWalk::Step::Stuck:
            case SectionWalk::Step::Closed:
                return fail();
            }
        }
        return fail();
    }

    // Several pieces, each with its own visited edges.
    while (!crossings.empty()) {
        const BoundaryCrossing first = crossings.front();
        crossings.erase(crossings.begin());
        const unsigned pieceStart = points.size();
        walk.ForgetVisited();
        walk.Append(first.point, first.edge);
        walk.Visit(first.edge);
        int face = GetE(first.edge).GetFIdx(0);
        bool ended = false;
        for (int step = 0; step < kMaxWalkSteps && !ended; ++step) {
            switch (walk.Advance(face, first.point, -1, exitEdge, exitPoint)) {
            case SectionWalk::Step::Moved:
                continue;
            case SectionWalk::Step::Rim:
                return true;
            case SectionWalk::Step::Closed:
            case SectionWalk::Step::Stuck:
                // The piece is taken back; the next one starts.
                points.resize(pieceStart);
                edges.resize(pieceStart);
                ended = true;
                break;
            case SectionWalk::Step::Boundary: {
                walk.Append(exitPoint, exitEdge);
                walk.Append(kSeparator, -1);
                size_t k = 0;
                while (k < crossings.size() && crossings[k].edge != exitEdge)
                    ++k;
                if (k == crossings.size()) {
                    k = 0;
                    while (k < crossings.size() && (crossings[k].point - exitPoint).Magnitude() >= 1e-6)
                        ++k;
                }
                if (k == crossings.size())
                    return fail();
                crossings.erase(crossings.begin() + static_cast<long>(k));
                ended = true;
                break;
            }
            }
        }
        if (!ended)
            return fail();
    }
    return true;
}

} // namespace gomb
