// The union of two crossing closed meshes with the crossed faces split along
// the crossing curves.
#include "kernel/editing/crossing_split.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "kernel/editing/face_source.h"
#include "kernel/editing/union_soundness.h"
#include "kernel/geometry/exact_orientation.h"

namespace gomb {
namespace editing {

namespace {

const Pnt3& P(const TMeshBase& m, int v) { return m.GetV(v).Pos(); }

bool Mixed(int a, int b, int c) { return (a > 0 || b > 0 || c > 0) && (a < 0 || b < 0 || c < 0); }

// Segment p q against triangle a b c: 1 when it passes strictly through the
// triangle's inside from one side of its plane to the other, 0 when it clearly
// misses, -1 for a contact that is neither (an end on the plane inside the
// triangle, the segment in the plane, the line through a side or corner).
int EdgeCrossesFace(const Pnt3& p, const Pnt3& q, const Pnt3& a, const Pnt3& b, const Pnt3& c)
{
    const int sp = ExactOrient3d(a, b, c, p), sq = ExactOrient3d(a, b, c, q);
    if (sp != 0 && sp == sq)
        return 0;
    const int s1 = ExactOrient3d(p, q, a, b), s2 = ExactOrient3d(p, q, b, c), s3 = ExactOrient3d(p, q, c, a);
    if (Mixed(s1, s2, s3))
        return 0;
    if (sp == 0 || sq == 0)
        return -1;
    return s1 != 0 && s1 == s2 && s2 == s3 ? 1 : -1;
}

// The parameter along p q where it meets the plane of a b c.
double PlaneParameter(const Pnt3& p, const Pnt3& q, const Pnt3& a, const Pnt3& b, const Pnt3& c)
{
    const Pnt3 n = (b - a).Cross(c - a);
    const double dp = n.dotmultiple(p - a), dq = n.dotmultiple(q - a);
    return std::min(1.0, std::max(0.0, dp / (dp - dq)));
}

int DominantAxis(const Pnt3& n)
{
    const double x = std::fabs(n.x), y = std::fabs(n.y), z = std::fabs(n.z);
    return x >= y && x >= z ? 0 : (y >= z ? 1 : 2);
}

// A point of a crossing curve: where edge `edge` of mesh `mesh` (0 a, 1 b)
// passes through face `face` of the other mesh, at parameter t from the edge's
// first end.
struct Node {
    Pnt3 pos;
    int mesh, edge, face;
    double t;
    int segs[2];
    int nsegs;
};

// A straight piece of a crossing curve: in face fa of a and face fb of b.
struct Piece {
    int n0, n1, fa, fb;
};

struct Tri {
    int v[3];
    int source;
    bool split;
};

// The vertex's own fields without its adjacency lists, which the new mesh
// builds afresh (copying them would cost a heap block per vertex).
void CopyRecord(const TVert& from, TVert& to)
{
    to.Pos() = from.Pos();
    to.Color() = from.Color();
    to.Norm() = from.Norm();
    to.Pos2d() = from.Pos2d();
    to.Pos_Org() = from.Pos_Org();
    to.ST() = from.ST();
    to.GetCurvature() = from.GetCurvature();
    to.IsVisited() = from.IsVisited();
    to.IsOnBoundary() = from.IsOnBoundary();
    to.BoundaryMark = from.BoundaryMark;
    to.Marked = from.Marked;
    to.MapIdx = from.MapIdx;
    to.AuxPos1 = from.AuxPos1;
    to.AuxPos2 = from.AuxPos2;
}

// The winding number of closed mesh m around point q: the faces' solid
// angles seen from q over 4 pi; near 1 inside, near 0 outside, and in between
// only for a point close to the surface.
double WindingNumber(const TMeshBase& m, const Pnt3& q)
{
    double sum = 0.0;
    for (int f = 0; f < m.GetFNum(); ++f) {
        const TFace& face = m.GetF(f);
        const Pnt3 a = P(m, face.GetIndex(0)) - q, b = P(m, face.GetIndex(1)) - q, c = P(m, face.GetIndex(2)) - q;
        const double la = a.Magnitude(), lb = b.Magnitude(), lc = c.Magnitude();
        const double det = a.dotmultiple(b.Cross(c));
        const double div = la * lb * lc + a.dotmultiple(b) * lc + a.dotmultiple(c) * lb + b.dotmultiple(c) * la;
        sum += 2.0 * std::atan2(det, div);
    }
    return sum / (4.0 * M_PI);
}

std::uint64_t EdgeKey(int u, int v)
{
    if (u > v)
        std::swap(u, v);
    return (static_cast<std::uint64_t>(u) << 32) | static_cast<std::uint32_t>(v);
}

class Splitter {
public:
    // origin[s] (if given) maps each face of mesh s to the face of the
    // caller's mesh it was split from, for the kept faces' source index.
    Splitter(const TMeshBase& a, const TMeshBase& b, const std::vector<int>* const* origin = nullptr)
        : m_mesh{&a, &b}
    {
        m_origin[0] = origin ? origin[0] : nullptr;
        m_origin[1] = origin ? origin[1] : nullptr;
        m_faceSegs[0].resize(static_cast<size_t>(a.GetFNum()));
        m_faceSegs[1].resize(static_cast<size_t>(b.GetFNum()));
        m_seedFace[0].assign(static_cast<size_t>(a.GetFNum()), 0);
        m_seedFace[1].assign(static_cast<size_t>(b.GetFNum()), 0);
        m_base[0] = 0;
        m_base[1] = a.GetVNum();
        m_firstNode = a.GetVNum() + b.GetVNum();
    }

    // Follows the curves from the seeds; false on a refusal or no crossing.
    bool Trace(const std::vector<FacePair>& seeds)
    {
        std::vector<FacePair> queue;
        for (const FacePair& s : seeds) {
            if (s.fa < 0 || s.fa >= m_mesh[0]->GetFNum() || s.fb < 0 || s.fb >= m_mesh[1]->GetFNum())
                return false;
            m_seedFace[0][size_t(s.fa)] = 1;
            m_seedFace[1][size_t(s.fb)] = 1;
            queue.push_back(s);
            while (!queue.empty()) {
                const FacePair p = queue.back();
                queue.pop_back();
                if (!CrossPair(p.fa, p.fb, queue))
                    return false;
            }
        }
        if (m_pieces.empty()) {
            m_apart = true;
            return false;
        }
        for (const Node& n : m_nodes)
            if (n.nsegs != 2)
                return false;
        return true;
    }

    // No move can help: no crossing at all, or a curve that runs into a rim.
    bool Hopeless() const { return m_rim || m_apart; }

    bool Split()
    {
        bool loopsInside = false;
        for (int s = 0; s < 2; ++s) {
            const TMeshBase& m = *m_mesh[s];
            std::vector<int> tris;
            for (int f = 0; f < m.GetFNum(); ++f) {
                const TFace& face = m.GetF(f);
                if (m_faceSegs[s][f].empty()) {
                    m_tris[s].push_back({{Id(s, face.GetIndex(0)), Id(s, face.GetIndex(1)), Id(s, face.GetIndex(2))},
                        f, false});
                    continue;
                }
                tris.clear();
                if (!SplitFace(s, f, tris)) {
                    // Every face holding a loop is listed before giving up.
                    if (m_loopInside) {
                        m_loopInside = false;
                        loopsInside = true;
                        continue;
                    }
                    return false;
                }
                for (size_t k = 0; k + 2 < tris.size(); k += 3)
                    m_tris[s].push_back({{tris[k], tris[k + 1], tris[k + 2]}, f, true});
            }
        }
        return !loopsInside;
    }

    // A curve lying wholly inside one face of a mesh: the face and the middle
    // of the curve's points.
    struct LoopInside {
        int mesh, face;
        Pnt3 centre;
    };
    const std::vector<LoopInside>& LoopsInside() const { return m_loops; }

    // Marks each face of each mesh kept when it lies outside the other mesh.
    bool Classify()
    {
        std::unordered_set<std::uint64_t> curve;
        curve.reserve(m_pieces.size() * 2);
        for (const Piece& p : m_pieces)
            curve.insert(EdgeKey(m_firstNode + p.n0, m_firstNode + p.n1));
        for (int s = 0; s < 2; ++s)
            if (!ClassifyMesh(s, curve))
                return false;
        return true;
    }

    void Assemble(TMeshBase& united, std::vector<char>& seam, TMeshBase* outsideB) const
    {
        std::vector<int> map;
        Build(united, {0, 1}, map);
        seam.assign(static_cast<size_t>(united.GetVNum()), 0);
        // Faces of the seeds that the curve passed by touch the other mesh
        // without crossing it (a corner laid on a corner): judged as seam too.
        for (int s = 0; s < 2; ++s)
            for (size_t i = 0; i < m_tris[s].size(); ++i)
                if (m_keep[s][i] && (m_tris[s][i].split || m_seedFace[s][size_t(m_tris[s][i].source)]))
                    for (int k = 0; k < 3; ++k)
                        seam[map[m_tris[s][i].v[k]]] = 1;
        if (outsideB)
            Build(*outsideB, {1}, map);
    }

private:
    int Id(int s, int v) const { return m_base[s] + v; }

    const Pnt3& Pos(int id) const
    {
        if (id >= m_firstNode)
            return m_nodes[id - m_firstNode].pos;
        return id >= m_base[1] ? P(*m_mesh[1], id - m_base[1]) : P(*m_mesh[0], id);
    }

    // The node where edge e of mesh s passes through face g of the other mesh.
    int NodeFor(int s, int e, int g, double t)
    {
        const std::uint64_t key = (static_cast<std::uint64_t>(s) << 62) | (static_cast<std::uint64_t>(e) << 31) |
            static_cast<std::uint64_t>(g);
        const auto found = m_nodeOf.find(key);
        if (found != m_nodeOf.end())
            return found->second;
        const TMeshBase& m = *m_mesh[s];
        const Pnt3 &p = P(m, m.GetE(e).p(0)), &q = P(m, m.GetE(e).p(1));
        Node n;
        n.pos = p + (q - p) * t;
        n.mesh = s;
        n.edge = e;
        n.face = g;
        n.t = t;
        n.segs[0] = n.segs[1] = -1;
        n.nsegs = 0;
        m_nodes.push_back(n);
        const int id = static_cast<int>(m_nodes.size()) - 1;
        m_nodeOf.emplace(key, id);
        m_fresh.push_back(id);
        return id;
    }

    // The crossing of face fa of a and face fb of b (each pair once): its
    // piece, and the pairs along the curve beyond each new node queued.
    bool CrossPair(int fa, int fb, std::vector<FacePair>& queue)
    {
        const std::uint64_t key = (static_cast<std::uint64_t>(fa) << 32) | static_cast<std::uint32_t>(fb);
        if (!m_donePairs.insert(key).second)
            return true;
        int found[2] = {-1, -1}, count = 0;
        m_fresh.clear();
        for (int s = 0; s < 2; ++s) {
            const TMeshBase &own = *m_mesh[s], &other = *m_mesh[1 - s];
            const int f = s == 0 ? fa : fb, g = s == 0 ? fb : fa;
            const Pnt3 &a = P(other, other.GetF(g).GetIndex(0)), &b = P(other, other.GetF(g).GetIndex(1)),
                       &c = P(other, other.GetF(g).GetIndex(2));
            for (int i = 0; i < 3; ++i) {
                const int e = own.GetF(f).GetEdgeRef(i);
                if (e < 0 || e >= own.GetENum())
                    return false;
                const Pnt3 &p = P(own, own.GetE(e).p(0)), &q = P(own, own.GetE(e).p(1));
                const int r = EdgeCrossesFace(p, q, a, b, c);
                if (r < 0 || (r == 1 && count == 2))
                    return false;
                if (r == 1)
                    found[count++] = NodeFor(s, e, g, PlaneParameter(p, q, a, b, c));
            }
        }
        if (count == 0)
            return true;
        if (count != 2)
            return false;
        const int id = static_cast<int>(m_pieces.size());
        m_pieces.push_back({found[0], found[1], fa, fb});
        for (int n : found) {
            Node& node = m_nodes[n];
            if (node.nsegs == 2)
                return false;
            node.segs[node.nsegs++] = id;
        }
        m_faceSegs[0][fa].push_back(id);
        m_faceSegs[1][fb].push_back(id);
        for (int n : m_fresh) {
            const Node& node = m_nodes[n];
            const TEdge& edge = m_mesh[node.mesh]->GetE(node.edge);
            for (int k = 0; k < 2; ++k) {
                const int f = edge.GetFIdx(k);
                if (f < 0)
                    {
                    m_rim = true; // the curve runs into a rim
                    return false;
                }
                queue.push_back(node.mesh == 0 ? FacePair{f, node.face} : FacePair{node.face, f});
            }
        }
        return true;
    }

    // Face f of mesh s cut along its pieces of the curve into triangles (output
    // vertex ids, three per triangle, wound as the face).
    bool SplitFace(int s, int f, std::vector<int>& tris)
    {
        const TMeshBase& m = *m_mesh[s];
        const TFace& face = m.GetF(f);
        int corner[3];
        for (int i = 0; i < 3; ++i)
            corner[i] = Id(s, face.GetIndex(i));
        const Pnt3 normal = (Pos(corner[1]) - Pos(corner[0])).Cross(Pos(corner[2]) - Pos(corner[0]));
        const int drop = DominantAxis(normal);
        const int sigma = ExactOrient2d(Pos(corner[0]), Pos(corner[1]), Pos(corner[2]), drop);
        if (sigma == 0)
            return false;

        // The face's outline with the curve's points on its sides, in order.
        const std::vector<int>& segs = m_faceSegs[s][f];
        std::vector<int> outline;
        std::vector<std::pair<double, int>> onSide;
        for (int i = 0; i < 3; ++i) {
            outline.push_back(corner[i]);
            const int e = face.GetEdgeRef(i);
            const bool forward = m.GetE(e).p(0) == face.GetIndex(i);
            onSide.clear();
            for (int sg : segs)
                for (int n : {m_pieces[sg].n0, m_pieces[sg].n1})
                    if (m_nodes[n].mesh == s && m_nodes[n].edge == e)
                        onSide.emplace_back(forward ? m_nodes[n].t : 1.0 - m_nodes[n].t, n);
            std::sort(onSide.begin(), onSide.end());
            for (size_t k = 0; k < onSide.size(); ++k) {
                if (k > 0 && !(onSide[k].first > onSide[k - 1].first))
                    return false;
                outline.push_back(m_firstNode + onSide[k].second);
            }
        }

        // The chords: runs of pieces from a point on a side to another.
        std::unordered_map<int, std::vector<int>> around;
        for (int sg : segs) {
            around[m_pieces[sg].n0].push_back(sg);
            around[m_pieces[sg].n1].push_back(sg);
        }
        std::vector<std::vector<int>> chords;
        std::unordered_set<int> taken, reached;
        size_t used = 0;
        for (const auto& entry : around) {
            const int start = entry.first;
            const bool onOutline = m_nodes[start].mesh == s;
            if (entry.second.size() != (onOutline ? 1u : 2u))
                return false;
            if (!onOutline || taken.count(start))
                continue;
            std::vector<int> chord = {m_firstNode + start};
            int at = start, via = -1;
            for (;;) {
                const std::vector<int>& here = around[at];
                const int sg = here[0] != via ? here[0] : (here.size() > 1 ? here[1] : -1);
                if (sg < 0 || used >= segs.size())
                    return false;
                ++used;
                via = sg;
                at = m_pieces[sg].n0 == at ? m_pieces[sg].n1 : m_pieces[sg].n0;
                chord.push_back(m_firstNode + at);
                reached.insert(at);
                if (m_nodes[at].mesh == s)
                    break;
            }
            taken.insert(start);
            taken.insert(at);
            chords.push_back(chord);
        }
        // A loop of pieces that touches no side lies wholly inside the face.
        if (used != segs.size()) {
            Pnt3 centre;
            int count = 0;
            for (const auto& entry : around)
                if (!reached.count(entry.first)) {
                    centre += m_nodes[entry.first].pos;
                    ++count;
                }
            if (count > 0) {
                m_loops.push_back({s, f, centre * (1.0 / count)});
                m_loopInside = true;
            }
            return false;
        }

        std::vector<std::vector<int>> polygons = {outline};
        for (const std::vector<int>& chord : chords)
            if (!Cut(polygons, chord))
                return false;
        for (const std::vector<int>& polygon : polygons) {
            const size_t before = tris.size();
            if (Triangulate(polygon, drop, sigma, tris))
                continue;
            tris.resize(before);
            if (!TriangulateByDiagonals(polygon, drop, sigma, tris))
                return false;
        }
        return true;
    }

    // Splits the polygon holding both ends of the chord in two along it.
    static bool Cut(std::vector<std::vector<int>>& polygons, const std::vector<int>& chord)
    {
        const int u = chord.front(), v = chord.back();
        for (std::vector<int>& poly : polygons) {
            const auto iu = std::find(poly.begin(), poly.end(), u);
            const auto iv = std::find(poly.begin(), poly.end(), v);
            if (iu == poly.end() || iv == poly.end())
                continue;
            std::rotate(poly.begin(), iu, poly.end());
            const size_t at = static_cast<size_t>(std::find(poly.begin(), poly.end(), v) - poly.begin());
            std::vector<int> first(poly.begin(), poly.begin() + static_cast<long>(at) + 1);
            first.insert(first.end(), chord.rbegin() + 1, chord.rend() - 1);
            std::vector<int> second(poly.begin() + static_cast<long>(at), poly.end());
            second.insert(second.end(), chord.begin(), chord.end() - 1);
            poly.swap(first);
            polygons.push_back(second);
            return true;
        }
        return false;
    }

    double Quality(int a, int b, int c) const
    {
        const Pnt3 &p = Pos(a), &q = Pos(b), &r = Pos(c);
        const double sides = (q - p).SquareMagnitude() + (r - q).SquareMagnitude() + (p - r).SquareMagnitude();
        return sides > 0.0 ? (q - p).Cross(r - p).Magnitude() / sides : 0.0;
    }

    // Ear clipping in the face's plane, the best-shaped ear first; false when no
    // ear can be told apart from a flat one.
    bool Triangulate(std::vector<int> ring, int drop, int sigma, std::vector<int>& tris) const
    {
        constexpr size_t kChooseUpTo = 64;
        constexpr double kFlattest = 1e-9;
        while (ring.size() > 3) {
            const size_t n = ring.size();
            size_t best = n;
            double bestQuality = -1.0;
            for (size_t i = 0; i < n; ++i) {
                const int p = ring[(i + n - 1) % n], c = ring[i], q = ring[(i + 1) % n];
                if (ExactOrient2d(Pos(p), Pos(c), Pos(q), drop) != sigma)
                    continue;
                bool empty = true;
                for (size_t j = 0; j < n && empty; ++j) {
                    const int x = ring[j];
                    if (x == p || x == c || x == q)
                        continue;
                    const int s1 = ExactOrient2d(Pos(p), Pos(c), Pos(x), drop);
                    const int s2 = ExactOrient2d(Pos(c), Pos(q), Pos(x), drop);
                    const int s3 = ExactOrient2d(Pos(q), Pos(p), Pos(x), drop);
                    empty = s1 == -sigma || s2 == -sigma || s3 == -sigma;
                }
                if (!empty)
                    continue;
                // Three points that lie on one side of the face but for the
                // rounding of the curve's points make no face.
                double quality = Quality(p, c, q);
                if (quality < kFlattest)
                    continue;
                // A neighbour that lies flat between its own neighbours needs
                // the next ear to take one of them, or it is left for last.
                if (Quality(ring[(i + n - 2) % n], p, c) < kFlattest || Quality(c, q, ring[(i + 2) % n]) < kFlattest)
                    quality += 1.0;
                if (quality > bestQuality) {
                    bestQuality = quality;
                    best = i;
                }
                if (n > kChooseUpTo)
                    break;
            }
            if (best == n)
                return false;
            tris.push_back(ring[(best + n - 1) % n]);
            tris.push_back(ring[best]);
            tris.push_back(ring[(best + 1) % n]);
            ring.erase(ring.begin() + static_cast<long>(best));
        }
        if (ExactOrient2d(Pos(ring[0]), Pos(ring[1]), Pos(ring[2]), drop) != sigma ||
            Quality(ring[0], ring[1], ring[2]) < kFlattest)
            return false;
        tris.insert(tris.end(), ring.begin(), ring.end());
        return true;
    }

    // Whether the segment from ring[i] to ring[j] (not neighbours) runs inside
    // the polygon: it leaves each end into the polygon's inside, meets no other
    // corner and crosses no side. `o` is the orientation of three ring vertices,
    // positive for the polygon's own turning.
    template <class Orient>
    bool InsideDiagonal(const std::vector<int>& ring, size_t i, size_t j, int drop, Orient o) const
    {
        const size_t n = ring.size();
        for (const auto& ends : {std::make_pair(i, j), std::make_pair(j, i)}) {
            const int c = ring[ends.first], b = ring[ends.second];
            const int before = ring[(ends.first + n - 1) % n], after = ring[(ends.first + 1) % n];
            const bool inCone = o(before, c, after) >= 0 ? o(c, b, before) > 0 && o(b, c, after) > 0
                                                         : !(o(c, b, after) >= 0 && o(b, c, before) >= 0);
            if (!inCone)
                return false;
        }
        const int a = ring[i], b = ring[j];
        const int u = (drop + 1) % 3, v = (drop + 2) % 3;
        const Pnt3 &pa = Pos(a), &pb = Pos(b);
        for (size_t k = 0; k < n; ++k) {
            if (k == i || k == j)
                continue;
            const int x = ring[k];
            const Pnt3& px = Pos(x);
            const double along = (px[u] - pa[u]) * (pb[u] - pa[u]) + (px[v] - pa[v]) * (pb[v] - pa[v]);
            const double back = (px[u] - pb[u]) * (pa[u] - pb[u]) + (px[v] - pb[v]) * (pa[v] - pb[v]);
            if (o(a, b, x) == 0 && along >= 0 && back >= 0)
                return false;
            const size_t l = (k + 1) % n;
            if (l == i || l == j)
                continue;
            const int y = ring[l];
            if (o(a, b, x) * o(a, b, y) < 0 && o(x, y, a) * o(x, y, b) < 0)
                return false;
        }
        return true;
    }

    // The polygon cut into triangles along diagonals that run inside it, chosen
    // so that the flattest triangle is as far from flat as it can be. Clipping
    // ears one by one can strand a corner of the curve that lies on the line
    // through two others (a corner laid on a corner leaves such), with only a
    // flat triangle left to take it; some other choice of diagonals serves.
    bool TriangulateByDiagonals(const std::vector<int>& ring, int drop, int sigma, std::vector<int>& tris) const
    {
        constexpr size_t kLargest = 256;
        constexpr double kFlattest = 1e-9;
        const size_t n = ring.size();
        if (n < 3 || n > kLargest)
            return false;
        auto o = [&](int a, int b, int c) { return sigma * ExactOrient2d(Pos(a), Pos(b), Pos(c), drop); };
        auto at = [n](size_t i, size_t j) { return i * n + j; };
        // best: over the ring from i to j closed by the segment j i, the least
        // flatness of its best triangulation (-1: none; neighbours: no triangle).
        std::vector<double> best(n * n, -1.0);
        std::vector<size_t> apex(n * n, n);
        for (size_t i = 0; i + 1 < n; ++i)
            best[at(i, i + 1)] = 1e300;
        for (size_t span = 2; span < n; ++span)
            for (size_t i = 0; i + span < n; ++i) {
                const size_t j = i + span;
                if (!(i == 0 && j == n - 1) && !InsideDiagonal(ring, i, j, drop, o))
                    continue;
                for (size_t k = i + 1; k < j; ++k) {
                    const double worst = std::min(best[at(i, k)], best[at(k, j)]);
                    if (worst < 0 || o(ring[i], ring[k], ring[j]) <= 0)
                        continue;
                    const double value = std::min(worst, Quality(ring[i], ring[k], ring[j]));
                    if (value > best[at(i, j)]) {
                        best[at(i, j)] = value;
                        apex[at(i, j)] = k;
                    }
                }
            }
        if (best[at(0, n - 1)] < kFlattest)
            return false;
        std::vector<std::pair<size_t, size_t>> spans = {{0, n - 1}};
        while (!spans.empty()) {
            const std::pair<size_t, size_t> sp = spans.back();
            spans.pop_back();
            if (sp.second - sp.first < 2)
                continue;
            const size_t k = apex[at(sp.first, sp.second)];
            tris.push_back(ring[sp.first]);
            tris.push_back(ring[k]);
            tris.push_back(ring[sp.second]);
            spans.emplace_back(sp.first, k);
            spans.emplace_back(k, sp.second);
        }
        return true;
    }

    template <class Root>
    bool SettleUntouched(int s, std::vector<int>& side, Root& root) const
    {
        const std::vector<Tri>& tris = m_tris[s];
        std::vector<char> blocked(side.size(), 0);
        for (size_t i = 0; i < tris.size(); ++i)
            if (tris[i].split || m_seedFace[s][size_t(tris[i].source)])
                blocked[size_t(root(int(i)))] = 1;
        for (size_t i = 0; i < tris.size(); ++i) {
            const int r = root(int(i));
            if (side[size_t(r)] != -1)
                continue;
            if (blocked[size_t(r)])
                return false;
            const double w = WindingNumber(*m_mesh[1 - s], Pos(tris[i].v[0]));
            if (std::fabs(w) < 0.2)
                side[size_t(r)] = 0;
            else if (std::fabs(w - 1.0) < 0.2)
                side[size_t(r)] = 1;
            else
                return false;
        }
        return true;
    }

    // The faces of mesh s fall into regions that meet only across the curve;
    // each region lies inside or outside the other mesh, and the sides flip
    // across the curve. The ends of each crossed edge tell the side of their
    // regions (the end behind the face it crosses first lies inside).
    bool ClassifyMesh(int s, const std::unordered_set<std::uint64_t>& curve)
    {
        const std::vector<Tri>& tris = m_tris[s];
        const int nt = static_cast<int>(tris.size());
        std::vector<int> parent(static_cast<size_t>(nt));
        for (int i = 0; i < nt; ++i)
            parent[i] = i;
        auto root = [&parent](int i) {
            while (parent[i] != i)
                i = parent[i] = parent[parent[i]];
            return i;
        };
        std::unordered_map<std::uint64_t, std::pair<int, int>> edges;
        edges.reserve(static_cast<size_t>(nt) * 2);
        std::vector<int> faceOf(static_cast<size_t>(m_mesh[s]->GetVNum()), -1);
        for (int i = 0; i < nt; ++i) {
            for (int k = 0; k < 3; ++k) {
                const int v = tris[i].v[k];
                if (v < m_firstNode)
                    faceOf[v - m_base[s]] = i;
                const auto ins = edges.emplace(EdgeKey(v, tris[i].v[(k + 1) % 3]), std::make_pair(i, -1));
                if (!ins.second) {
                    if (ins.first->second.second != -1)
                        return false;
                    ins.first->second.second = i;
                }
            }
        }
        std::vector<std::pair<int, int>> across;
        for (const auto& e : edges) {
            const int f = e.second.first, g = e.second.second;
            if (g < 0)
                return false;
            if (curve.count(e.first))
                across.emplace_back(f, g);
            else
                parent[root(f)] = root(g);
        }

        // Sides from the crossed edges' ends: 1 inside, 0 outside.
        std::vector<int> side(static_cast<size_t>(nt), -1);
        auto settle = [&](int region, int value) {
            if (side[region] == -1)
                side[region] = value;
            return side[region] == value;
        };
        std::unordered_map<int, std::pair<int, int>> firstLast; // edge -> nodes of least and greatest t
        for (int n = 0; n < static_cast<int>(m_nodes.size()); ++n) {
            if (m_nodes[n].mesh != s)
                continue;
            const auto ins = firstLast.emplace(m_nodes[n].edge, std::make_pair(n, n));
            auto& fl = ins.first->second;
            if (m_nodes[n].t < m_nodes[fl.first].t)
                fl.first = n;
            if (m_nodes[n].t > m_nodes[fl.second].t)
                fl.second = n;
        }
        const TMeshBase &own = *m_mesh[s], &other = *m_mesh[1 - s];
        for (const auto& entry : firstLast) {
            const TEdge& edge = own.GetE(entry.first);
            for (int end = 0; end < 2; ++end) {
                const Node& node = m_nodes[end == 0 ? entry.second.first : entry.second.second];
                const TFace& g = other.GetF(node.face);
                const int v = edge.p(end);
                const int sign =
                    ExactOrient3d(P(other, g.GetIndex(0)), P(other, g.GetIndex(1)), P(other, g.GetIndex(2)), P(own, v));
                if (sign == 0 || faceOf[v] < 0 || !settle(root(faceOf[v]), sign > 0 ? 1 : 0))
                    return false;
            }
        }
        // Across the curve the side flips; spread until nothing changes.
        for (bool changed = true; changed;) {
            changed = false;
            for (const auto& pair : across) {
                const int r = root(pair.first), q = root(pair.second);
                if (side[r] == -1 && side[q] == -1)
                    continue;
                if (side[r] != -1 && side[q] != -1) {
                    if (side[r] == side[q])
                        return false;
                    continue;
                }
                if (side[r] == -1)
                    side[r] = 1 - side[q];
                else
                    side[q] = 1 - side[r];
                changed = true;
            }
        }
        // A piece of mesh s that the curve never reaches (one of two bodies of
        // a part, the other crossed or not) lies wholly inside or outside the
        // other mesh: a corner of it tells which, unless the piece has a face
        // that meets the other mesh or lies too near its surface to tell.
        if (!SettleUntouched(s, side, root))
            return false;
        m_keep[s].assign(static_cast<size_t>(nt), 0);
        for (int i = 0; i < nt; ++i) {
            const int value = side[root(i)];
            if (value == -1)
                return false;
            m_keep[s][i] = value == 0 ? 1 : 0;
        }
        return true;
    }

    // The kept faces of the listed meshes as one mesh; `map` from output ids
    // to the mesh's vertices.
    void Build(TMeshBase& out, std::initializer_list<int> meshes, std::vector<int>& map) const
    {
        out = TMeshBase();
        map.assign(static_cast<size_t>(m_firstNode) + m_nodes.size(), -1);
        std::vector<char> used(map.size(), 0);
        int faces = 0;
        for (int s : meshes)
            for (size_t i = 0; i < m_tris[s].size(); ++i)
                if (m_keep[s][i]) {
                    ++faces;
                    for (int k = 0; k < 3; ++k)
                        used[m_tris[s][i].v[k]] = 1;
                }
        int verts = 0;
        for (int id = 0; id < static_cast<int>(used.size()); ++id)
            if (used[id])
                map[id] = verts++;
        // Sized once: growing the arrays would copy every vertex's lists each time.
        out.SetVNum(verts);
        out.SetFNum(faces);
        for (int id = 0; id < static_cast<int>(used.size()); ++id) {
            if (!used[id])
                continue;
            TVert& vert = out.GetV(map[id]);
            if (id < m_firstNode) {
                const int s = id >= m_base[1] ? 1 : 0;
                CopyRecord(m_mesh[s]->GetV(id - m_base[s]), vert);
            } else {
                const Node& n = m_nodes[id - m_firstNode];
                vert.Color() = m_mesh[n.mesh]->GetV(m_mesh[n.mesh]->GetE(n.edge).p(0)).Color();
                vert.Pos() = n.pos;
            }
        }
        int f = 0;
        for (int s : meshes) {
            for (size_t i = 0; i < m_tris[s].size(); ++i) {
                if (!m_keep[s][i])
                    continue;
                const Tri& t = m_tris[s][i];
                TFace& face = out.GetF(f++);
                face = m_mesh[s]->GetF(t.source);
                face.FastInit();
                face.SetIndex(map[t.v[0]], map[t.v[1]], map[t.v[2]]);
                face.GetSubMeshID() = s;
                SrcFaceID(face) = t.split ? -1 : (m_origin[s] ? (*m_origin[s])[size_t(t.source)] : t.source);
            }
        }
        out.CreateMeshEdges();
        out.ComputeNormals(false, true);
        out.SetBoundaryFlag(0, 0, 0);
    }

    const TMeshBase* m_mesh[2];
    const std::vector<int>* m_origin[2];
    std::vector<LoopInside> m_loops;
    bool m_loopInside = false;
    bool m_rim = false;
    bool m_apart = false;
    int m_base[2];
    int m_firstNode;
    std::vector<Node> m_nodes;
    std::vector<Piece> m_pieces;
    std::unordered_map<std::uint64_t, int> m_nodeOf;
    std::unordered_set<std::uint64_t> m_donePairs;
    std::vector<int> m_fresh;
    std::vector<std::vector<int>> m_faceSegs[2];
    std::vector<char> m_seedFace[2]; // faces named by a seed pair
    std::vector<Tri> m_tris[2];
    std::vector<char> m_keep[2];
};

} // namespace

namespace {

enum class Outcome { Built, Hopeless, Failed };

// The union of a and b as they lie, then, for a contact that is no clean
// crossing or a union that fails its checks, with b moved by a millionth of
// its size, then by ten millionths: parts drawn in one view plane have their
// outlines in one plane, so their rims meet edge on edge, and a corner laid on
// a corner leaves crossing points a rounding apart. The moved b crosses a
// cleanly, and the union changes by far less than the 0.1 % it may.
// Crossings that the move makes out of mere contacts were not among the seeds,
// so the whole result counts as seam. Each union is judged (IsSoundUnion with
// the volumes given) before it is taken. Faces holding a curve wholly inside
// are added to `loops` (when given).
Outcome Unite(const TMeshBase& a, const TMeshBase& b, const std::vector<FacePair>& seeds,
    const std::vector<int>* const* origin, const double volumes[2], TMeshBase& united, std::vector<char>& seam,
    TMeshBase* outsideB, std::vector<Splitter::LoopInside>* loops)
{
    Pnt3 lo = b.GetV(0).Pos(), hi = lo;
    for (int v = 1; v < b.GetVNum(); ++v)
        for (int i = 0; i < 3; ++i) {
            lo[i] = std::min(lo[i], b.GetV(v).Pos()[i]);
            hi[i] = std::max(hi[i], b.GetV(v).Pos()[i]);
        }
    const double size = (hi - lo).Magnitude();
    const Pnt3 directions[] = {Pnt3(0.5377, 0.8322, -0.1349), Pnt3(-0.3091, 0.2764, 0.9100),
        Pnt3(0.8677, -0.4170, 0.2706)};
    std::vector<Pnt3> moves = {Pnt3()};
    for (const double step : {1e-6, 1e-5})
        for (const Pnt3& direction : directions)
            moves.push_back(direction * (step * size));
    for (const Pnt3& move : moves) {
        const bool still = move.x == 0 && move.y == 0 && move.z == 0;
        TMeshBase moved;
        if (!still) {
            moved = b;
            for (int v = 0; v < moved.GetVNum(); ++v)
                moved.GetV(v).Pos() += move;
        }
        Splitter splitter(a, still ? b : moved, origin);
        if (splitter.Trace(seeds) && splitter.Split() && splitter.Classify()) {
            TMeshBase built, builtB;
            std::vector<char> builtSeam;
            splitter.Assemble(built, builtSeam, outsideB ? &builtB : nullptr);
            if (!still)
                builtSeam.assign(builtSeam.size(), 1);
            if (IsSoundUnion(built, builtSeam, volumes[0], volumes[1])) {
                united = std::move(built);
                seam.swap(builtSeam);
                if (outsideB)
                    *outsideB = std::move(builtB);
                return Outcome::Built;
            }
            continue;
        }
        if (splitter.Hopeless())
            return Outcome::Hopeless;
        if (loops)
            loops->insert(loops->end(), splitter.LoopsInside().begin(), splitter.LoopsInside().end());
    }
    return Outcome::Failed;
}

// Face f of m split in three at the point of its plane nearest `centre`, kept
// a hundredth of the way inside: the new face slots go last, origin records
// the face each came from, and seeds naming f are repeated for the new faces.
void SplitAtPoint(TMeshBase& m, int f, const Pnt3& centre, std::vector<int>& origin, int mesh,
    std::vector<FacePair>& seeds)
{
    const TFace face = m.GetF(f);
    const int i0 = face.GetIndex(0), i1 = face.GetIndex(1), i2 = face.GetIndex(2);
    const Pnt3 &p0 = P(m, i0), &p1 = P(m, i1), &p2 = P(m, i2);
    const Pnt3 n = (p1 - p0).Cross(p2 - p0);
    const double area = n.dotmultiple(n);
    if (!(area > 0))
        return;
    double w1 = (centre - p0).Cross(p2 - p0).dotmultiple(n) / area;
    double w2 = (p1 - p0).Cross(centre - p0).dotmultiple(n) / area;
    w1 = std::max(w1, 0.01);
    w2 = std::max(w2, 0.01);
    const double sum = w1 + w2;
    if (sum > 0.99) {
        w1 *= 0.99 / sum;
        w2 *= 0.99 / sum;
    }
    TVert vert;
    CopyRecord(m.GetV(i0), vert);
    vert.Pos() = p0 + (p1 - p0) * w1 + (p2 - p0) * w2;
    const int c = m.GetVNum();
    m.SetV(vert);
    TFace part = face;
    part.FastInit();
    part.SetIndex(i0, i1, c);
    m.GetF(f) = part;
    const int first = m.GetFNum();
    part.SetIndex(i1, i2, c);
    m.SetF(part);
    part.SetIndex(i2, i0, c);
    m.SetF(part);
    origin.push_back(origin[size_t(f)]);
    origin.push_back(origin[size_t(f)]);
    const size_t count = seeds.size();
    for (size_t k = 0; k < count; ++k) {
        const int named = mesh == 0 ? seeds[k].fa : seeds[k].fb;
        if (named != f)
            continue;
        for (int extra : {first, first + 1})
            seeds.push_back(mesh == 0 ? FacePair{extra, seeds[k].fb} : FacePair{seeds[k].fa, extra});
    }
}

// Adds the pairs of faces around a vertex of a and a vertex of b at exactly
// the same place: a corner laid on a corner touches there without crossing,
// and the search for crossing faces may not list those faces at all. Listed,
// their faces are judged as seam, and after a move the curve that the corner
// may then make through the other surface is followed from them.
void AddCornerContacts(const TMeshBase& a, const TMeshBase& b, std::vector<FacePair>& seeds)
{
    std::map<std::array<double, 3>, int> corners;
    for (int v = 0; v < a.GetVNum(); ++v)
        corners.emplace(std::array<double, 3>{P(a, v).x, P(a, v).y, P(a, v).z}, v);
    for (int v = 0; v < b.GetVNum(); ++v) {
        const auto found = corners.find({P(b, v).x, P(b, v).y, P(b, v).z});
        if (found == corners.end())
            continue;
        const TVert& va = a.GetV(found->second);
        const TVert& vb = b.GetV(v);
        for (int i = 0; i < va.GetAdjFNum(); ++i)
            for (int j = 0; j < vb.GetAdjFNum(); ++j)
                seeds.push_back({va.AdjF(i), vb.AdjF(j)});
    }
}

} // namespace

bool SplitUnion(const TMeshBase& a, const TMeshBase& b, const std::vector<FacePair>& seeds, TMeshBase& united,
    std::vector<char>& seam, TMeshBase* outsideB)
{
    if (a.GetFNum() == 0 || b.GetFNum() == 0 || a.GetENum() == 0 || b.GetENum() == 0)
        return false;
    const double volumes[2] = {EnclosedVolume(a), EnclosedVolume(b)};
    std::vector<FacePair> more = seeds;
    AddCornerContacts(a, b, more);
    std::vector<Splitter::LoopInside> loops;
    const Outcome first = Unite(a, b, more, nullptr, volumes, united, seam, outsideB, &loops);
    if (first != Outcome::Failed || loops.empty())
        return first == Outcome::Built;
    // A curve that stays inside one face (the tip of the other part poking
    // through it) crosses no side, so nothing tells its inside from its
    // outside. Split at a point inside the curve, the face's three new sides
    // run from outside the curve to inside it and cross it.
    TMeshBase parts[2] = {a, b};
    std::vector<int> origin[2];
    for (int s = 0; s < 2; ++s)
        for (int f = 0; f < parts[s].GetFNum(); ++f)
            origin[s].push_back(f);
    const std::vector<int>* origins[2] = {&origin[0], &origin[1]};
    // The point may fall outside a curve that is not round (or between two
    // curves in one face); the face then holding a curve is split again, a few
    // times at most.
    for (int round = 0; round < 3 && !loops.empty(); ++round) {
        std::unordered_set<std::uint64_t> done;
        for (const Splitter::LoopInside& loop : loops)
            if (done.insert((std::uint64_t(loop.mesh) << 32) | std::uint32_t(loop.face)).second)
                SplitAtPoint(parts[loop.mesh], loop.face, loop.centre, origin[loop.mesh], loop.mesh, more);
        for (TMeshBase& m : parts)
            m.CreateMeshEdges();
        loops.clear();
        const Outcome next = Unite(parts[0], parts[1], more, origins, volumes, united, seam, outsideB, &loops);
        if (next != Outcome::Failed)
            return next == Outcome::Built;
    }
    return false;
}

} // namespace editing
} // namespace gomb
