/*
 * Decides whether the faces around moved vertices are free of flat triangles and of clashes with
 * other faces, either in one pass or from a snapshot kept between calls. Clear asks Holds whether
 * the snapshot still describes the mesh and has Build retake it if not. It then tests the moved
 * faces at their current positions: for flatness, against each other, and against the grid of
 * still faces. Without a usable grid, MovedFacesClear answers instead.
 */
#include "kernel/editing/moved_faces_check.h"

#include <algorithm>
#include <cmath>

#include "kernel/editing/union_soundness.h"
#include "kernel/geometry/exact_orientation.h"
#include "kernel/mesh/mesh_base.h"

namespace gomb {
namespace editing {

bool CornersCollinear(const Pnt3& a, const Pnt3& b, const Pnt3& c)
{
    // Points are collinear only if all three axis projections have zero area. (0,0,0), (1,0,0),
    // (0,0,1) look flat with x or z dropped, but not with y dropped.
    for (int drop = 0; drop < 3; ++drop)
        if (ExactOrient2d(a, b, c, drop) != 0)
            return false;
    return true;
}

namespace {

// An index outside the flags counts as not moved, so Build can ask before it knows the corners are
// valid.
bool Flagged(const std::vector<char>& flags, int v) { return v >= 0 && v < int(flags.size()) && flags[v]; }

bool Same(const Pnt3& a, const Pnt3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

} // namespace

bool AnyFaceFlat(const TMeshBase& m, const std::vector<int>& faces)
{
    for (int f : faces) {
        const int a = m.GetF(f).p(0), b = m.GetF(f).p(1), c = m.GetF(f).p(2);
        if (CornersCollinear(m.GetV(a).Pos(), m.GetV(b).Pos(), m.GetV(c).Pos()))
            return true;
    }
    return false;
}

bool MovedFacesClear(const TMeshBase& m, const std::vector<char>& moved)
{
    const int nv = m.GetVNum();
    for (int f = 0; f < m.GetFNum(); ++f) {
        const int a = m.GetF(f).p(0), b = m.GetF(f).p(1), c = m.GetF(f).p(2);
        // A bad corner on any face, moved or not, fails the check before a position is read
        // through it.
        if (a < 0 || b < 0 || c < 0 || a >= nv || b >= nv || c >= nv)
            return false;
        if ((Flagged(moved, a) || Flagged(moved, b) || Flagged(moved, c)) &&
            CornersCollinear(m.GetV(a).Pos(), m.GetV(b).Pos(), m.GetV(c).Pos()))
            return false;
    }
    return SeamCrossesNothing(m, moved);
}

bool MovedFacesCheck::Holds(const TMeshBase& m, const std::vector<char>& moved) const
{
    // The size test also keeps the corner loop below within m_corners.
    if (!m_built || moved != m_moved || m_corners.size() != 3 * size_t(m.GetFNum()))
        return false;
    for (int f = 0; f < m.GetFNum(); ++f)
        for (int k = 0; k < 3; ++k)
            if (m.GetF(f).p(k) != m_corners[3 * size_t(f) + size_t(k)])
                return false;
    // Walks m_stillPos in step with the unflagged vertices: flags 0,1,0 pair vertices 0 and 2 with
    // entries 0 and 1. Moved positions are not compared, since they may change every frame.
    size_t still = 0;
    for (int v = 0; v < m.GetVNum(); ++v) {
        if (Flagged(moved, v))
            continue;
        if (still == m_stillPos.size() || !Same(m.GetV(v).Pos(), m_stillPos[still]))
            return false;
        ++still;
    }
    return still == m_stillPos.size();
}

void MovedFacesCheck::Build(const TMeshBase& m, const std::vector<char>& moved)
{
    const int nv = m.GetVNum(), nf = m.GetFNum();
    m_built = true;
    // Stays false on the early return below, while m_built is already true, so an unchanged
    // invalid mesh goes to the whole pass without a rebuild.
    m_binned = false;
    m_moved = moved;
    m_corners.assign(3 * size_t(nf), 0);
    m_stillPos.clear();
    m_movedFaces.clear();
    m_still.reset();
    for (int v = 0; v < nv; ++v)
        if (!Flagged(moved, v))
            m_stillPos.push_back(m.GetV(v).Pos());
    bool valid = true;
    std::vector<int> still;
    for (int f = 0; f < nf; ++f) {
        bool flagged = false;
        for (int k = 0; k < 3; ++k) {
            const int v = m.GetF(f).p(k);
            m_corners[3 * size_t(f) + size_t(k)] = v;
            valid = valid && v >= 0 && v < nv;
            flagged = flagged || Flagged(moved, v);
        }
        (flagged ? m_movedFaces : still).push_back(f);
    }
    if (!valid)
        return;
    FaceCellSize cell;
    for (int f : still)
        cell.Add(m, f);
    m_still.emplace(m, still, cell.Cell());
    m_binned = m_still->usable;
}

bool MovedFacesCheck::Clear(const TMeshBase& m, const std::vector<char>& moved)
{
    if (!Holds(m, moved))
        Build(m, moved);
    if (!m_binned)
        return MovedFacesClear(m, moved);
    if (AnyFaceFlat(m, m_movedFaces))
        return false;
    if (m_movedFaces.empty())
        return true;
    // The moved faces against each other, binned as the whole pass bins them
    // (and refused as it refuses when they cannot be).
    std::vector<std::pair<Pnt3, Pnt3>> boxes;
    // boxes[i] belongs to m_movedFaces[i]; the loop below relies on that order.
    const FaceBoxGrid grid(m, m_movedFaces, FaceBoxes(m, m_movedFaces, boxes));
    if (!grid.usable)
        return false;
    if (!grid.EachPairMeeting([&](int f, int g) { return !FacesClash(m, f, g); }))
        return false;
    std::vector<int> near;
    // Each moved face against the faces that stay.
    for (size_t i = 0; i < m_movedFaces.size(); ++i) {
        const int f = m_movedFaces[i];
        m_still->Near(boxes[i].first, boxes[i].second, near);
        for (int g : near)
            if (FacesClash(m, f, g))
                return false;
    }
    return true;
}

} // namespace editing
} // namespace gomb
