// Refining a region of a mesh by splitting its faces at the midpoints of the
// edges between selected vertices, and the region that a surface curve encloses.
#include <vector>

#include "kernel/curves/c3dline.h"
#include "kernel/curves/c3dspline.h"
#include "kernel/editing/neighbour_mean.h"
#include "kernel/editing/union_soundness.h"
#include "kernel/mesh/mesh_base.h"
#include "platform/progress.h"

namespace gomb {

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
    if (!SplitFlaggedFaces(flags))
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

bool TMeshBase::SplitFlaggedFaces(const cvector<int>& flags)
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

    // One midpoint vertex per split edge, in edge order.
    cvector<int> mid(static_cast<unsigned>(ne), -1);
    int splits = 0;
    for (int e = 0; e < ne; ++e)
        if (selected(m_edges[e].p(0)) && selected(m_edges[e].p(1)))
            ++splits;
    // The adjacency is rebuilt from the faces below, in the room the vertices'
    // lists already have; growing the vertex array moves the lists, it does not
    // copy them.
    m_verts.reserve(static_cast<unsigned>(nv + splits));
    for (int e = 0; e < ne; ++e) {
        const TEdge& edge = m_edges[e];
        if (!selected(edge.p(0)) || !selected(edge.p(1)))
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
    auto append = [&](int a, int b, int c) {
        TFace t;
        t.SetIndex(a, b, c);
        m_faces.push_back(t);
    };
    for (int f = 0; f < nf; ++f) {
        const int p0 = m_faces[f].p(0), p1 = m_faces[f].p(1), p2 = m_faces[f].p(2);
        const int m01 = midOf(m_faces[f].GetEdgeRef(0));
        const int m12 = midOf(m_faces[f].GetEdgeRef(1));
        const int m20 = midOf(m_faces[f].GetEdgeRef(2));
        const int mask = (m01 != -1 ? 1 : 0) | (m12 != -1 ? 2 : 0) | (m20 != -1 ? 4 : 0);
        switch (mask) {
        case 1:
            m_faces[f].SetIndex(p0, m01, p2);
            append(p1, p2, m01);
            break;
        case 2:
            m_faces[f].SetIndex(p0, p1, m12);
            append(p2, p0, m12);
            break;
        case 4:
            m_faces[f].SetIndex(p0, p1, m20);
            append(p1, p2, m20);
            break;
        case 3:
            m_faces[f].SetIndex(p0, m01, m12);
            append(p1, m12, m01);
            append(p0, m12, p2);
            break;
        case 5:
            m_faces[f].SetIndex(p0, m01, m20);
            append(p1, m20, m01);
            append(p2, m20, p1);
            break;
        case 6:
            m_faces[f].SetIndex(p0, p1, m20);
            append(p1, m12, m20);
            append(p2, m20, m12);
            break;
        case 7:
            m_faces[f].SetIndex(p0, m01, m20);
            append(p1, m12, m01);
            append(m01, m12, m20);
            append(p2, m20, m12);
            break;
        default:
            break;
        }
    }

    CreateMeshEdges();
    return true;
}

} // namespace gomb
