// Which pieces of each mesh are kept, those outside the other mesh, and the
// united mesh built of them.
#include "kernel/editing/crossing_splitter.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "kernel/editing/face_source.h"
#include "kernel/editing/rounding_clear.h"
#include "kernel/geometry/exact_orientation.h"

namespace gomb {
namespace editing {
namespace crossing {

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

namespace {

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

} // namespace

bool Splitter::Classify()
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

bool Splitter::KeptPiecesStand() const
{
    for (int s = 0; s < 2; ++s) {
        const TMeshBase& m = *m_mesh[s];
        const double standing = kStandingShare * RoundingDistance(m);
        for (size_t i = 0; i < m_tris[s].size(); ++i) {
            const Tri& t = m_tris[s][i];
            if (!t.split || !m_keep[s][i])
                continue;
            const TFace& face = m.GetF(t.source);
            const Pnt3 whole[3] = {P(m, face.GetIndex(0)), P(m, face.GetIndex(1)), P(m, face.GetIndex(2))};
            const Pnt3 piece[3] = {Pos(t.v[0]), Pos(t.v[1]), Pos(t.v[2])};
            if (HeightAcrossLongest(piece) < std::min(standing, HeightAcrossLongest(whole)))
                return false;
        }
    }
    return true;
}

void Splitter::Assemble(TMeshBase& united, std::vector<char>& seam, TMeshBase* outsideB) const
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

template <class Root>
bool Splitter::SettleUntouched(int s, std::vector<int>& side, Root& root) const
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

bool Splitter::ClassifyMesh(int s, const std::unordered_set<std::uint64_t>& curve)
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

void Splitter::Build(TMeshBase& out, std::initializer_list<int> meshes, std::vector<int>& map) const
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

} // namespace crossing
} // namespace editing
} // namespace gomb
