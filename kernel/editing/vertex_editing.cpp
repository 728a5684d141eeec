// Editing single vertices and the vertices under a brush: deletion, pushing the
// surface out or in, vertex paint, colour fill and colour reading.
#include <algorithm>
#include <vector>

#include "kernel/editing/brush_region.h"
#include "kernel/editing/neighbour_mean.h"
#include "kernel/mesh/mesh_base.h"

namespace gomb {

namespace {

// Each pass moves a vertex one thirtieth of the way to its neighbours' mean, so twenty passes
// close about half the gap, 1 - (29/30)^20 = 0.49, if that mean stood still.
constexpr int kRelaxPasses = 20;
constexpr double kRelaxDivisor = 30.0;

using editing::ForNeighbours;
using editing::ValidFaceCorners;

// The lowest byte fills the first channel, the next two bytes follow, and the top byte is ignored
// with alpha set to 1: 0x0080FF gives (1, 0.502, 0).
ColorF FromColourRef(uint32_t c)
{
    return ColorF(static_cast<float>(c & 0xFFu) / 255.0f, static_cast<float>((c >> 8) & 0xFFu) / 255.0f,
                  static_cast<float>((c >> 16) & 0xFFu) / 255.0f, 1.0f);
}

// Number of entries of the sorted list below i: how far index i moves down when
// those entries are removed.
int Shift(const std::vector<int>& removed, int i)
{
    // The list must be sorted and free of repeats. With {2, 5} removed, index 6 moves down by 2 to
    // 4, index 3 by 1 to 2, and -1 by 0, so an empty reference stays -1.
    return static_cast<int>(std::lower_bound(removed.begin(), removed.end(), i) - removed.begin());
}

bool Contains(const std::vector<int>& sorted, int i) { return std::binary_search(sorted.begin(), sorted.end(), i); }

} // namespace

// Works in old indices until the end: gathers what touches v, detaches it from the surviving
// elements, renumbers every reference, and only then closes the gaps in the arrays. Returns false
// with the mesh untouched when v is out of range.
bool TMeshBase::DeleteVertex(int v)
{
    const int nv = GetVNum();
    const int ne = GetENum();
    const int nf = GetFNum();
    if (!guard::Valid(v, static_cast<unsigned>(nv)))
        return false;
    // A reference into m_verts, to be read only before the erase below, which moves or destroys
    // what it refers to.
    const TVert& gone = m_verts[v];

    std::vector<int> edges, faces, neighbours, opposite;
    for (unsigned k = 0; k < gone.AdjE().size(); ++k) {
        const int e = gone.AdjE()[k];
        if (!guard::Valid(e, static_cast<unsigned>(ne)))
            continue;
        edges.push_back(e);
        const int w = m_edges[e].p(0) != v ? m_edges[e].p(0) : m_edges[e].p(1);
        if (guard::Valid(w, static_cast<unsigned>(nv)) && w != v)
            neighbours.push_back(w);
    }
    for (unsigned k = 0; k < gone.AdjF().size(); ++k) {
        const int f = gone.AdjF()[k];
        if (!guard::Valid(f, static_cast<unsigned>(nf)))
            continue;
        faces.push_back(f);
        for (int i = 0; i < 3; ++i) {
            const int e = m_faces[f].GetEdgeRef(i);
            // The face's edge with neither end at v outlives the face and becomes part of the
            // hole's rim. It is pushed once for each deleted face it borders, and the slot
            // clearing below relies on that.
            if (guard::Valid(e, static_cast<unsigned>(ne)) && m_edges[e].p(0) != v && m_edges[e].p(1) != v) {
                opposite.push_back(e);
                break;
            }
        }
    }
    // A list with an index twice would shift the rest too far.
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::sort(faces.begin(), faces.end());
    faces.erase(std::unique(faces.begin(), faces.end()), faces.end());

    // Each edge around the hole keeps its remaining face in slot 0.
    for (int e : opposite) {
        // One slot is cleared per visit. With faces (4, 9) and 4 deleted, the slots become (-1, 9)
        // and then (9, -1). If 9 goes too, the edge is listed twice and the second visit leaves
        // (-1, -1).
        TEdge& edge = m_edges[e];
        for (int s = 0; s < 2; ++s)
            if (edge.GetFIdx(s) != -1 && Contains(faces, edge.GetFIdx(s))) {
                edge.GetFIdx(s) = -1;
                break;
            }
        if (edge.GetFIdx(0) == -1) {
            edge.GetFIdx(0) = edge.GetFIdx(1);
            edge.GetFIdx(1) = -1;
        }
    }
    // Deleted indices must leave the neighbours' lists before the shift: with edge 5 removed, a
    // leftover 5 would shift by 0 and then name the edge that used to be 6.
    for (int w : neighbours) {
        for (int e : edges)
            m_verts[w].DelAdjE(e);
        for (int f : faces)
            m_verts[w].DelAdjF(f);
    }

    for (int i = 0; i < nv; ++i) {
        cvector<int>& adjE = m_verts[i].AdjE();
        for (unsigned k = 0; k < adjE.size(); ++k)
            adjE[k] -= Shift(edges, adjE[k]);
        cvector<int>& adjF = m_verts[i].AdjF();
        for (unsigned k = 0; k < adjF.size(); ++k)
            adjF[k] -= Shift(faces, adjF[k]);
    }
    for (int e = 0; e < ne; ++e) {
        TEdge& edge = m_edges[e];
        for (int i = 0; i < 2; ++i) {
            // Edges that still end at v keep that index, which does no harm because they are
            // dropped in the compaction below.
            if (edge.p(i) > v)
                --edge.p(i);
            if (edge.GetFIdx(i) != -1)
                edge.GetFIdx(i) -= Shift(faces, edge.GetFIdx(i));
        }
    }
    for (int f = 0; f < nf; ++f) {
        TFace& face = m_faces[f];
        for (int i = 0; i < 3; ++i) {
            if (face.p(i) > v)
                --face.p(i);
            face.SetEdgeRef(i, face.GetEdgeRef(i) - Shift(edges, face.GetEdgeRef(i)));
        }
    }

    // Comes after the renumbering loops, which walk the vertices by their old count and positions.
    m_verts.erase(m_verts.begin() + v);
    // Compacts in place: kept never passes e, so no edge is overwritten before it has been read.
    // The faces below go the same way.
    int kept = 0;
    for (int e = 0; e < ne; ++e)
        if (!Contains(edges, e))
            m_edges[kept++] = m_edges[e];
    SetENum(kept);
    kept = 0;
    for (int f = 0; f < nf; ++f)
        if (!Contains(faces, f))
            m_faces[kept++] = m_faces[f];
    SetFNum(kept);
    return true;
}

// Pushes the brushed vertices along their normals, caps their distance from the rest position,
// then smooths them together with a surrounding ring. The cap binds the push alone, since the
// smoothing moves vertices after it.
void TMeshBase::ModifyConvexOrConcave(int face, Pnt3 centre, double radius, double height, Pnt3 point2, bool convex)
{
    (void)point2; // the brush is given by its centre and radius alone
    const double sign = convex ? 1.0 : -1.0;
    const double limit = convex ? 1.5 * height : 2.0 * height;

    cvector<int> list = editing::CollectBrush(*this, face, centre, radius, editing::BrushStart::WholeFace);
    if (list.size() == 0)
        return;
    for (unsigned i = 0; i < list.size(); ++i) {
        TVert& vert = m_verts[list[i]];
        // Measured before the vertex moves, so the push falls off linearly from the centre to
        // nothing at the radius: convex with height 2 has limit 3, and a vertex halfway out moves
        // 1.5.
        const double r = (vert.Pos() - centre).Magnitude();
        vert.Pos() += vert.Norm() * (sign * limit * (1.0 - r / radius));
        // Repeated pushes stop at the limit above (or below) the rest shape.
        if ((vert.Pos() - vert.Pos_Org()).Magnitude() > limit)
            vert.Pos() = vert.Pos_Org() + vert.Norm() * (sign * limit);
    }
    // One ring beyond the brush relaxes with it, so the push blends into the rest.
    const unsigned collected = list.size();
    // The bound is fixed before the loop, so vertices appended here are not expanded in turn and
    // the list grows by a single ring.
    for (unsigned i = 0; i < collected; ++i)
        ForNeighbours(*this, list[i], [&](int w) {
            if (m_verts[w].Marked == 0)
                list.push_back(w);
        });
    // Positions change in place, so vertices later in the list already see the moved ones; the
    // result depends on list order.
    for (int pass = 0; pass < kRelaxPasses; ++pass)
        for (unsigned i = 0; i < list.size(); ++i) {
            Pnt3 mean;
            if (editing::NeighbourMean(*this, list[i], mean))
                m_verts[list[i]].Pos() += (mean - m_verts[list[i]].Pos()) * (1.0 / kRelaxDivisor);
        }
    // Normals wait until all positions are final; the push above therefore used the normals from
    // before this stroke.
    for (unsigned i = 0; i < list.size(); ++i)
        ComputeVertNormal(list[i]);
}

void TMeshBase::VertexPaint(int face, Pnt3 centre, double radius, uint32_t colour)
{
    // ColorFill leaves its region marked, so marks cannot be assumed zero on entry.
    for (int v = 0; v < GetVNum(); ++v)
        m_verts[v].Marked = 0;
    const cvector<int> list = editing::CollectBrush(*this, face, centre, radius, editing::BrushStart::WholeFace);
    const ColorF c = FromColourRef(colour);
    for (unsigned i = 0; i < list.size(); ++i)
        m_verts[list[i]].Color() = c;
}

// Floods from the seed across neighbours whose first three channels equal the seed's exactly;
// alpha is not compared, and the slightest difference stops the flood.
void TMeshBase::ColorFill(int face, Pnt3 hit, uint32_t colour)
{
    (void)hit; // the region starts at the face's first corner
    for (int v = 0; v < GetVNum(); ++v)
        m_verts[v].Marked = 0;
    if (!ValidFaceCorners(*this, face))
        return;
    const int seed = m_faces[face].p(0);
    // Taken by value, so it still holds the old colour whatever is written to the seed.
    const ColorF ref = m_verts[seed].Color();
    auto sameColour = [&](int w) {
        const ColorF& c = m_verts[w].Color();
        return c[0] == ref[0] && c[1] == ref[1] && c[2] == ref[2];
    };
    m_verts[seed].Marked = 1;
    cvector<int> region;
    region.push_back(seed);
    cvector<int> stack = region;
    while (stack.size() > 0) {
        const int v = stack[stack.size() - 1];
        stack.pop_back();
        ForNeighbours(*this, v, [&](int w) {
            if (m_verts[w].Marked == 0 && sameColour(w)) {
                // Marked before being pushed, so a vertex enters the stack once. Since marks and
                // not colours record the visit, filling with the colour already there ends too.
                m_verts[w].Marked = 1;
                region.push_back(w);
                stack.push_back(w);
            }
        });
    }
    const ColorF c = FromColourRef(colour);
    for (unsigned i = 0; i < region.size(); ++i)
        m_verts[region[i]].Color() = c;
}

void TMeshBase::GetVertexColor(int face, Pnt3 hit, ColorF& out) const
{
    (void)hit; // the colour is the face's first corner's
    // For an invalid face out keeps the caller's value, so the caller must set it beforehand.
    if (ValidFaceCorners(*this, face))
        out = m_verts[m_faces[face].p(0)].Color();
}

} // namespace gomb
