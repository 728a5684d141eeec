// Refining a region of a mesh by splitting its faces at the midpoints of the
// edges between selected vertices, and the region that a surface curve encloses.
#include <algorithm>
#include <vector>

#include "kernel/curves/c3dline.h"
#include "kernel/curves/c3dspline.h"
#include "kernel/editing/neighbour_mean.h"
#include "kernel/editing/rounding_clear.h"
#include "kernel/editing/union_soundness.h"
#include "kernel/mesh/mesh_base.h"
#include "platform/progress.h"

namespace gomb {

namespace {

// The pieces face `face` splits into at the midpoints `midOf` gives its
// edges (-1 for an edge left whole), wound as the face, the first in its
// place; how many (0 when no edge is split).
template <class MidOf>
int Pieces(const TFace& face, MidOf midOf, int (&out)[4][3])
{
    const int p0 = face.p(0), p1 = face.p(1), p2 = face.p(2);
    const int m01 = midOf(face.GetEdgeRef(0)), m12 = midOf(face.GetEdgeRef(1)), m20 = midOf(face.GetEdgeRef(2));
    const int mask = (m01 != -1 ? 1 : 0) | (m12 != -1 ? 2 : 0) | (m20 != -1 ? 4 : 0);
    int n = 0;
    auto piece = [&](int a, int b, int c) {
        out[n][0] = a;
        out[n][1] = b;
        out[n][2] = c;
        ++n;
    };
    switch (mask) {
    case 1:
        piece(p0, m01, p2);
        piece(p1, p2, m01);
        break;
    case 2:
        piece(p0, p1, m12);
        piece(p2, p0, m12);
        break;
    case 4:
        piece(p0, p1, m20);
        piece(p1, p2, m20);
        break;
    case 3:
        piece(p0, m01, m12);
        piece(p1, m12, m01);
        piece(p0, m12, p2);
        break;
    case 5:
        piece(p0, m01, m20);
        piece(p1, m20, m01);
        piece(p2, m20, p1);
        break;
    case 6:
        piece(p0, p1, m20);
        piece(p1, m12, m20);
        piece(p2, m20, m12);
        break;
    case 7:
        piece(p0, m01, m20);
        piece(p1, m12, m01);
        piece(m01, m12, m20);
        piece(p2, m20, m12);
        break;
    default:
        break;
    }
    return n;
}

// Clears `split` for every edge of a face whose pieces would stand lower
// across their longest side than the rounding of the part moved far off can
// change (or than the face itself, where that was thinner already), until no
// such face is left: a needle's short side halved leaves pieces half as tall,
// which round flat or turn over through their neighbours once the part is
// placed far off or scaled.
void LeaveEdgesOfLowPieces(const TMeshBase& m, std::vector<char>& split)
{
    const int nv = m.GetVNum(), ne = m.GetENum();
    const double standing = editing::kStandingShare * editing::RoundingDistance(m);
    // Midpoints stand for themselves by nv + their edge.
    auto at = [&](int id) {
        if (id < nv)
            return m.GetV(id).Pos();
        const TEdge& e = m.GetE(id - nv);
        return (m.GetV(e.p(0)).Pos() + m.GetV(e.p(1)).Pos()) * 0.5;
    };
    auto midOf = [&](int e) { return guard::Valid(e, static_cast<unsigned>(ne)) && split[size_t(e)] ? nv + e : -1; };
    for (bool changed = true; changed;) {
        changed = false;
        for (int f = 0; f < m.GetFNum(); ++f) {
            int pieces[4][3];
            const int n = Pieces(m.GetF(f), midOf, pieces);
            if (n == 0)
                continue;
            const Pnt3 whole[3] = {at(m.GetF(f).p(0)), at(m.GetF(f).p(1)), at(m.GetF(f).p(2))};
            const double demand = std::min(standing, editing::HeightAcrossLongest(whole));
            bool stands = true;
            for (int i = 0; i < n && stands; ++i) {
                const Pnt3 t[3] = {at(pieces[i][0]), at(pieces[i][1]), at(pieces[i][2])};
                stands = !(editing::HeightAcrossLongest(t) < demand);
            }
            if (stands)
                continue;
            for (int k = 0; k < 3; ++k)
                if (guard::Valid(m.GetF(f).GetEdgeRef(k), static_cast<unsigned>(ne)))
                    split[size_t(m.GetF(f).GetEdgeRef(k))] = 0;
            changed = true;
        }
    }
}

} // namespace

void TMeshBase::GetLineRegion(const cvector<C3DLine>& lines, cvector<int>& flags)
{
    AverageLenCalculation();
    const int nv = GetVNum();
    const int nf = GetFNum();
    flags.resize(static_cast<unsigned>(nv));
    for (int v = 0; v < nv; ++v)
        flags[v] = 0;
    if (nv == 0)
        return;

    // The band: every corner of the faces the lines start, end and pass in. The
    // face numbers come from the curve and are checked against this mesh.
    auto markFace = [&](int f) {
        if (!guard::Valid(f, static_cast<unsigned>(nf)))
            return;
        for (int a = 0; a < 3; ++a) {
            const int v = m_faces[f].GetIndex(a);
            if (guard::Valid(v, static_cast<unsigned>(nv)))
                flags[v] = 1;
        }
    };
    for (unsigned i = 0; i < lines.size(); ++i) {
        const C3DLine& line = lines[i];
        markFace(line.Getcf(0));
        markFace(line.Getcf(1));
        for (int j = 0; j < line.GetifsCount(); ++j)
            markFace(line.ifs[j]);
    }

    // Flood one side from the first unflagged vertex (vertex 0 when the band
    // covers everything), stopping at the band.
    int seed = 0;
    for (int v = 0; v < nv; ++v)
        if (flags[v] == 0) {
            seed = v;
            break;
        }
    flags[seed] = -1;
    cvector<int> stack;
    stack.push_back(seed);
    while (stack.size() > 0) {
        const int v = stack[stack.size() - 1];
        stack.pop_back();
        const cvector<int>& adj = m_verts[v].AdjE();
        for (unsigned k = 0; k < adj.size(); ++k) {
            if (!guard::Valid(adj[k], m_edges.size()))
                continue;
            const TEdge& e = m_edges[adj[k]];
            const int w = e.p(0) != v ? e.p(0) : e.p(1);
            if (guard::Valid(w, static_cast<unsigned>(nv)) && flags[w] == 0) {
                flags[w] = -1;
                stack.push_back(w);
            }
        }
    }

    // The smaller side joins the band; on a tie the flooded side.
    int flooded = 0, other = 0;
    for (int v = 0; v < nv; ++v) {
        if (flags[v] == -1)
            ++flooded;
        else if (flags[v] == 0)
            ++other;
    }
    const int chosen = flooded > other ? 0 : -1;
    for (int v = 0; v < nv; ++v)
        if (flags[v] == chosen)
            flags[v] = 1;
}

bool TMeshBase::RefineLocalMesh(C3DSpline spline)
{
    return RefineLocalMeshByLines(spline.lines);
}

bool TMeshBase::RefineLocalMeshByLines(const cvector<C3DLine>& lines)
{
    // The region found takes about as long as its refinement.
    const platform::ProgressWithin progress(2);
    cvector<int> flags;
    GetLineRegion(lines, flags);
    platform::ProgressUnits(1);
    return RefineLocalMesh(flags, false);
}

bool TMeshBase::RefineLocalMesh(cvector<int>& flags, bool smooth)
{
    // The faces split, then the check that the new vertices cross nothing.
    const platform::ProgressWithin progress(2);
    const int nv = GetVNum();
    // A closed part must not come out crossing itself: a midpoint is the
    // rounded mean of its edge's ends, a hair off the edge, and beside a
    // sliver flat within rounding the faces split there passed through their
    // neighbours. Such a refinement is refused, the part left as it was.
    const bool closed = editing::IsClosedOrientedTopology(*this);
    const TMeshBase before = closed ? *this : TMeshBase();
    if (!SplitFlaggedFaces(flags, true))
        return false;
    ComputeNormals(false, true);

    if (smooth) {
        const int total = GetVNum();
        for (int pass = 0; pass < 50; ++pass) {
            for (int j = 0; j < total; ++j) {
                if (j < nv && flags[j] != 1)
                    continue;
                Pnt3 mean;
                if (!editing::NeighbourMean(*this, j, mean))
                    continue;
                m_verts[j].Pos() += (mean - m_verts[j].Pos()) * (1.0 / 20.0);
                ComputeVertNormal(j);
            }
        }
        ComputeNormals(false, true);
    }
    platform::ProgressUnits(1);
    if (closed) {
        std::vector<char> split(static_cast<size_t>(GetVNum()), 0);
        for (int v = nv; v < GetVNum(); ++v)
            split[static_cast<size_t>(v)] = 1;
        if (!editing::SeamCrossesNothing(*this, split)) {
            *this = before;
            return false;
        }
    }
    flags.resize(0);
    return true;
}

bool TMeshBase::RefineLocalMeshLeavingNormals(cvector<int>& flags)
{
    if (!SplitFlaggedFaces(flags))
        return false;
    flags.resize(0);
    return true;
}

bool TMeshBase::SplitFlaggedFaces(const cvector<int>& flags, bool standing)
{
    const int nv = GetVNum();
    const int nf = GetFNum();
    const int ne = GetENum();
    if (flags.size() != static_cast<unsigned>(nv))
        return false;
    auto selected = [&](int v) { return guard::Valid(v, static_cast<unsigned>(nv)) && flags[v] == 1; };

    int counted = 0;
    for (int f = 0; f < nf; ++f) {
        const TFace& face = m_faces[f];
        const int n = (selected(face.GetIndex(0)) ? 1 : 0) + (selected(face.GetIndex(1)) ? 1 : 0) +
                      (selected(face.GetIndex(2)) ? 1 : 0);
        if (n >= 2)
            ++counted;
    }
    m_faces.reserve(static_cast<unsigned>(nf + 3 * counted));

    // The edges split: those between selected vertices, less those along a
    // face whose pieces would not stand.
    std::vector<char> split(static_cast<size_t>(ne), 0);
    int splits = 0;
    for (int e = 0; e < ne; ++e)
        split[static_cast<size_t>(e)] = selected(m_edges[e].p(0)) && selected(m_edges[e].p(1));
    if (standing)
        LeaveEdgesOfLowPieces(*this, split);
    for (int e = 0; e < ne; ++e)
        splits += split[static_cast<size_t>(e)];
    // One midpoint vertex per split edge, in edge order.
    cvector<int> mid(static_cast<unsigned>(ne), -1);
    // The adjacency is rebuilt from the faces below, in the room the vertices'
    // lists already have; growing the vertex array moves the lists, it does not
    // copy them.
    m_verts.reserve(static_cast<unsigned>(nv + splits));
    for (int e = 0; e < ne; ++e) {
        const TEdge& edge = m_edges[e];
        if (!split[static_cast<size_t>(e)])
            continue;
        const TVert& a = m_verts[edge.p(0)];
        const TVert& b = m_verts[edge.p(1)];
        TVert m;
        m.Pos() = (a.Pos() + b.Pos()) * 0.5;
        m.Color() = ColorF((a.Color()[0] + b.Color()[0]) * 0.5f, (a.Color()[1] + b.Color()[1]) * 0.5f,
                           (a.Color()[2] + b.Color()[2]) * 0.5f, 1.0f);
        mid[e] = GetVNum();
        m_verts.push_back(m);
    }

    auto midOf = [&](int e) { return guard::Valid(e, static_cast<unsigned>(ne)) ? mid[e] : -1; };
    for (int f = 0; f < nf; ++f) {
        int pieces[4][3];
        const int n = Pieces(m_faces[f], midOf, pieces);
        if (n == 0)
            continue;
        m_faces[f].SetIndex(pieces[0][0], pieces[0][1], pieces[0][2]);
        for (int i = 1; i < n; ++i) {
            TFace t;
            t.SetIndex(pieces[i][0], pieces[i][1], pieces[i][2]);
            m_faces.push_back(t);
        }
    }

    CreateMeshEdges();
    return true;
}

} // namespace gomb
