// The chordal axis of a flat triangulated outline: faces are classed by how many of
// their edges lie on the outline, and each axis branch is walked from triangle to
// triangle across the inner edges into one surface line.
#include "kernel/curves/c3dline.h"
#include "kernel/mesh/mesh_base.h"

namespace gomb {

namespace {

const int kTerminal = 0;
const int kSleeve = 1;
const int kJunction = 2;

} // namespace

void TMeshBase::LabelXFaceType()
{
    if (!m_boundaryFlagSet)
        SetBoundaryFlag(0, 0, 0);
    for (int f = 0; f < GetFNum(); ++f) {
        TFace& face = m_faces[f];
        int boundary = 0;
        for (int i = 0; i < 3; ++i) {
            const int e = face.GetEdgeRef(i);
            if (guard::Valid(e, m_edges.size()) && m_edges[e].IsBoundary())
                ++boundary;
        }
        face.SetType(boundary == 2 ? kTerminal : (boundary == 1 ? kSleeve : kJunction));
    }
    FaceTypeLabelled = true;
}

void TMeshBase::GetJunctionFaces(cvector<int>& out)
{
    out.resize(0);
    if (!FaceTypeLabelled)
        LabelXFaceType();
    for (int f = 0; f < GetFNum(); ++f)
        if (m_faces[f].GetType() == kJunction)
            out.push_back(f);
}

Pnt3 TMeshBase::FaceCentroid(int f) const
{
    const TFace& face = GetF(f);
    return (GetV(face.p(0)).Pos() + GetV(face.p(1)).Pos() + GetV(face.p(2)).Pos()) * (1.0 / 3.0);
}

Pnt3 TMeshBase::EdgeMidpoint(int e) const
{
    const TEdge& edge = GetE(e);
    return (GetV(edge.GetIndex(0)).Pos() + GetV(edge.GetIndex(1)).Pos()) * 0.5;
}

int TMeshBase::NextFaceAcross(int cur, int edge) const
{
    const TEdge& e = GetE(edge);
    return e.GetFIdx(0) == cur ? e.GetFIdx(1) : e.GetFIdx(0);
}

// Among the face's edge references, the last one that is neither on the outline
// nor the edge the walk came in by; -1 when there is none.
int TMeshBase::ExitEdge(int face, int entry) const
{
    const TFace& f = GetF(face);
    int exit = -1;
    for (int i = 0; i < 3; ++i) {
        const int e = f.GetEdgeRef(i);
        if (!guard::Valid(e, m_edges.size()) || e == entry || m_edges[e].IsBoundary())
            continue;
        exit = e;
    }
    return exit;
}

namespace {

// The corner of a face where its two outline edges meet.
int TipOfTerminal(const TMeshBase& m, int f)
{
    const TFace& face = m.GetF(f);
    int b[2] = {-1, -1};
    int n = 0;
    for (int i = 0; i < 3 && n < 2; ++i) {
        const int e = face.GetEdgeRef(i);
        if (e != -1 && m.GetE(e).IsBoundary())
            b[n++] = e;
    }
    if (n < 2)
        return -1;
    const TEdge& e0 = m.GetE(b[0]);
    const TEdge& e1 = m.GetE(b[1]);
    for (int k = 0; k < 2; ++k) {
        const int v = e0.GetIndex(k);
        if (v == e1.GetIndex(0) || v == e1.GetIndex(1))
            return v;
    }
    return -1;
}

} // namespace

void TMeshBase::GetChordalAxisLines(cvector<C3DLine>& lines)
{
    if (!FaceTypeLabelled)
        LabelXFaceType();
    lines.clear();
    ClearVisitedFlags();
    cvector<int> junctions;
    GetJunctionFaces(junctions);
    if (junctions.size() > 0) {
        for (unsigned i = 0; i < junctions.size(); ++i)
            SearchChordalAxisLinesFromAJFace(junctions[i], lines);
        return;
    }
    cvector<int> terminals;
    for (int f = 0; f < GetFNum(); ++f)
        if (m_faces[f].GetType() == kTerminal)
            terminals.push_back(f);
    if (terminals.size() == 2)
        SearchChordalAxisLinesBetweenTwoTFace(terminals[0], terminals[1], lines);
}

void TMeshBase::SearchChordalAxisLinesFromAJFace(int f, cvector<C3DLine>& lines)
{
    if (!guard::Valid(f, m_faces.size()))
        return;
    for (int r = 0; r < 3; ++r) {
        const int start = m_faces[f].GetEdgeRef(r);
        if (!guard::Valid(start, m_edges.size()) || m_edges[start].IsVisited())
            continue;
        C3DLine line;
        line.Setcpt(FaceCentroid(f), 0);
        line.Setcf(f, 0);
        // ifs[i] names the face between crossings i and i + 1, as for every surface
        // line, so the start face itself is not listed.
        line.Setipt(EdgeMidpoint(start));
        line.Setedges(start);
        m_edges[start].IsVisited() = true;
        int cur = f;
        int entry = start;
        for (;;) {
            const int next = NextFaceAcross(cur, entry);
            if (next == -1) {
                // An inner edge with one face: the triangulation is not a simple
                // polygon, and no branch found so far can be trusted.
                lines.clear();
                return;
            }
            const int exit = ExitEdge(next, entry);
            const int type = GetF(next).GetType();
            if (exit == -1 && type != kTerminal) {
                lines.push_back(line);
                break;
            }
            if (type == kJunction) {
                line.Setcpt(FaceCentroid(next), 1);
                line.Setcf(next, 1);
                lines.push_back(line);
                break;
            }
            if (type == kTerminal) {
                line.Setcpt(GetV(GetTirVid(next, entry)).Pos(), 1);
                line.Setcf(next, 1);
                lines.push_back(line);
                break;
            }
            if (m_edges[exit].IsVisited()) {
                // The sleeves close into a ring: stop where the walk has been.
                lines.push_back(line);
                break;
            }
            line.Setipt(EdgeMidpoint(exit));
            line.Setifs(next);
            line.Setedges(exit);
            m_edges[exit].IsVisited() = true;
            cur = next;
            entry = exit;
        }
    }
}

void TMeshBase::SearchChordalAxisLinesBetweenTwoTFace(int a, int b, cvector<C3DLine>& lines)
{
    const int nf = GetFNum();
    if (!guard::Valid(a, static_cast<unsigned>(nf)) || !guard::Valid(b, static_cast<unsigned>(nf)))
        return;
    for (int e = 0; e < GetENum(); ++e)
        m_edges[e].IsVisited() = false;
    int boundaryCount = 0;
    int start = -1;
    for (int i = 0; i < 3; ++i) {
        const int e = m_faces[a].GetEdgeRef(i);
        if (!guard::Valid(e, m_edges.size()))
            continue;
        if (m_edges[e].IsBoundary())
            ++boundaryCount;
        else
            start = e;
        m_edges[e].IsVisited() = true;
    }
    if (boundaryCount != 2 || start == -1)
        return;
    const int tip = TipOfTerminal(*this, a);
    if (tip == -1)
        return; // two outline edges that share no corner: not a tip
    C3DLine line;
    line.Setcpt(GetV(tip).Pos(), 0);
    line.Setcf(a, 0);
    line.Setipt(EdgeMidpoint(start));
    line.Setedges(start);
    int cur = a;
    int entry = start;
    for (;;) {
        const int next = NextFaceAcross(cur, entry);
        if (next == -1) {
            lines.clear();
            return;
        }
        const int exit = ExitEdge(next, entry);
        const int type = GetF(next).GetType();
        if (type == kSleeve && exit != -1 && !m_edges[exit].IsVisited()) {
            line.Setipt(EdgeMidpoint(exit));
            line.Setifs(next);
            line.Setedges(exit);
            m_edges[exit].IsVisited() = true;
            cur = next;
            entry = exit;
            continue;
        }
        if (type == kTerminal) {
            line.Setcpt(GetV(GetTirVid(next, entry)).Pos(), 1);
            line.Setcf(next, 1);
            lines.push_back(line);
        }
        return;
    }
}

} // namespace gomb
