// The crossing curves of two meshes followed from the seed face pairs: where
// an edge of one passes through a face of the other, by exact orientation
// signs, and the pieces joining those points face pair by face pair.
#include "kernel/editing/crossing_splitter.h"

#include <algorithm>

#include "kernel/geometry/exact_orientation.h"

namespace gomb {
namespace editing {
namespace crossing {

namespace {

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

} // namespace

bool Splitter::Trace(const std::vector<FacePair>& seeds)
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

int Splitter::NodeFor(int s, int e, int g, double t)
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

bool Splitter::CrossPair(int fa, int fb, std::vector<FacePair>& queue)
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

} // namespace crossing
} // namespace editing
} // namespace gomb
