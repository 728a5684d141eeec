/*
 * Tells, while a brush moves some vertices, whether the faces they carry are still free of flat
 * faces and clashes, without going over the whole part each time. Build sorts the faces into grid
 * cells and lists them by vertex; Begin turns the flagged vertices into a list of moved faces;
 * Clear tests those against each other and against their neighbours in the grid; End puts them
 * into the cells of their new places. Between Begin and End the grid still holds the moved faces
 * where they were, so the tests pass over them there. The calls must come in that order, and the
 * flags given to Begin must live until End.
 */
#include "kernel/editing/dab_clear_check.h"

#include <algorithm>
#include <cmath>

#include "kernel/editing/face_box_grid.h"
#include "kernel/editing/moved_faces_check.h"
#include "kernel/editing/union_soundness.h"
#include "kernel/mesh/mesh_base.h"

namespace gomb {
namespace editing {

namespace {

// A face whose box spans more cells than this is not binned.
constexpr double kMostCells = 4096.0;

} // namespace

void DabClearCheck::Build(const TMeshBase& m)
{
    // Recorded before the corners are checked, so a mesh that fails the check is not gone through
    // again at the next dab.
    m_mesh = &m;
    m_nv = m.GetVNum();
    m_nf = m.GetFNum();
    m_valid = false;
    m_binned = false;
    m_bins.clear();
    for (int f = 0; f < m_nf; ++f)
        for (int k = 0; k < 3; ++k)
            if (m.GetF(f).p(k) < 0 || m.GetF(f).p(k) >= m_nv)
                return;
    m_valid = true;
    // Counts go one place up, then are summed: vertices with 2, 1 and 3 faces give starts 0, 2, 3,
    // 6, and the faces of vertex 1 are at m_vf[2] alone.
    m_vfStart.assign(size_t(m_nv) + 1, 0);
    for (int f = 0; f < m_nf; ++f)
        for (int k = 0; k < 3; ++k)
            ++m_vfStart[size_t(m.GetF(f).p(k)) + 1];
    for (int v = 0; v < m_nv; ++v)
        m_vfStart[size_t(v) + 1] += m_vfStart[size_t(v)];
    m_vf.assign(size_t(m_vfStart.back()), 0);
    // A copy of the starts serves as write positions, since m_vfStart itself must stay as it is
    // for Begin.
    std::vector<int> fill(m_vfStart.begin(), m_vfStart.end() - 1);
    for (int f = 0; f < m_nf; ++f)
        for (int k = 0; k < 3; ++k)
            m_vf[size_t(fill[size_t(m.GetF(f).p(k))]++)] = f;
    m_isMoved.assign(size_t(m_nf), 0);
    m_stamp.assign(size_t(m_nf), 0);
    m_range.assign(6 * size_t(m_nf), 0);
    m_box.assign(size_t(m_nf), {});
    // Cells as the check of a drag's frames bins.
    FaceCellSize cell;
    for (int f = 0; f < m_nf; ++f)
        cell.Add(m, f);
    m_cell = cell.Cell();
    if (!(m_cell > 0.0) || !std::isfinite(m_cell))
        return;
    m_binned = true;
    // One face that cannot be binned ends the binning, because a grid lacking a face could miss a
    // clash.
    for (int f = 0; f < m_nf && m_binned; ++f)
        m_binned = Bin(m, f);
    if (!m_binned)
        m_bins.clear();
}

bool DabClearCheck::Bin(const TMeshBase& m, int f)
{
    Pnt3& lo = m_box[size_t(f)].first;
    Pnt3& hi = m_box[size_t(f)].second;
    FaceBounds(m, f, lo, hi);
    // The range is kept because Unbin needs the cells the face was put in, after its corners have
    // moved.
    std::int64_t* r = &m_range[6 * size_t(f)];
    // Counted in floating point so that a huge box cannot overflow the product. Ranges include
    // both ends: cells 0 to 2 by 4 to 5 by 7 make 3 * 2 * 1 = 6 entries. Nothing is inserted
    // before the limit is checked.
    double cells = 1.0;
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(lo[i]) || !std::isfinite(hi[i]))
            return false;
        r[i] = Cell(lo[i]);
        r[3 + i] = Cell(hi[i]);
        cells *= double(r[3 + i] - r[i] + 1);
    }
    if (cells > kMostCells)
        return false;
    for (std::int64_t i = r[0]; i <= r[3]; ++i)
        for (std::int64_t j = r[1]; j <= r[4]; ++j)
            for (std::int64_t k = r[2]; k <= r[5]; ++k)
                m_bins[GridCellKey(i, j, k)].push_back(f);
    return true;
}

void DabClearCheck::Unbin(int f)
{
    const std::int64_t* r = &m_range[6 * size_t(f)];
    for (std::int64_t i = r[0]; i <= r[3]; ++i)
        for (std::int64_t j = r[1]; j <= r[4]; ++j)
            for (std::int64_t k = r[2]; k <= r[5]; ++k) {
                std::vector<int>& bin = m_bins[GridCellKey(i, j, k)];
                const auto at = std::find(bin.begin(), bin.end(), f);
                // The order within a bin does not matter, so the last entry fills the gap.
                if (at != bin.end()) {
                    *at = bin.back();
                    bin.pop_back();
                }
            }
}

void DabClearCheck::Begin(const TMeshBase& m, const std::vector<char>& moved)
{
    if (m_mesh != &m || m_nv != m.GetVNum() || m_nf != m.GetFNum())
        Build(m);
    m_moved = &moved;
    m_movedFaces.clear();
    if (!m_valid)
        return;
    // Vertices past the end of the flags count as not moved.
    const int n = std::min(m_nv, int(moved.size()));
    for (int v = 0; v < n; ++v) {
        if (!moved[size_t(v)])
            continue;
        for (int i = m_vfStart[size_t(v)]; i < m_vfStart[size_t(v) + 1]; ++i) {
            const int f = m_vf[size_t(i)];
            // A face with two or three flagged corners is listed once.
            if (!m_isMoved[size_t(f)]) {
                m_isMoved[size_t(f)] = 1;
                m_movedFaces.push_back(f);
            }
        }
    }
    std::sort(m_movedFaces.begin(), m_movedFaces.end());
}

bool DabClearCheck::FacesClear(const TMeshBase& m) const
{
    if (AnyFaceFlat(m, m_movedFaces))
        return false;
    if (m_movedFaces.empty())
        return true;
    // The moved faces against each other. The whole pass bins them in cells as
    // large as the largest of them, and refuses when they cannot be binned.
    std::vector<std::pair<Pnt3, Pnt3>> boxes;
    const double cell = FaceBoxes(m, m_movedFaces, boxes);
    bool finite = true;
    for (const std::pair<Pnt3, Pnt3>& box : boxes)
        for (int k = 0; k < 3; ++k)
            finite = finite && std::isfinite(box.first[k]) && std::isfinite(box.second[k]);
    if (!finite || !(cell > 0.0) || !std::isfinite(cell))
        return false;
    const auto meet = [](const std::pair<Pnt3, Pnt3>& a, const std::pair<Pnt3, Pnt3>& b) {
        bool meets = true;
        // Boxes that only touch count as meeting, so contact still reaches the exact test.
        for (int c = 0; c < 3; ++c)
            meets = meets && a.first[c] <= b.second[c] && b.first[c] <= a.second[c];
        return meets;
    };
    // The pairs whose boxes meet, swept along x: fewer steps than binning the
    // moved faces at every check.
    std::vector<int> order(m_movedFaces.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return boxes[size_t(a)].first[0] < boxes[size_t(b)].first[0]; });
    for (size_t i = 0; i < order.size(); ++i) {
        const auto& a = boxes[size_t(order[i])];
        // Boxes come in order of their lowest x, so the first that starts beyond the end of a ends
        // the search. If a spans 0 to 2 and the next start at 1.5 and 2.5, only the first is
        // tried.
        for (size_t j = i + 1; j < order.size() && boxes[size_t(order[j])].first[0] <= a.second[0]; ++j) {
            if (!meet(a, boxes[size_t(order[j])]))
                continue;
            const int f = m_movedFaces[size_t(order[i])], g = m_movedFaces[size_t(order[j])];
            if (FacesClash(m, std::min(f, g), std::max(f, g)))
                return false;
        }
    }
    // Each moved face against the others whose boxes meet its box.
    for (size_t i = 0; i < m_movedFaces.size(); ++i) {
        const int f = m_movedFaces[i];
        const Pnt3 &lo = boxes[i].first, &hi = boxes[i].second;
        std::int64_t a[3], z[3];
        double cells = 1.0;
        for (int k = 0; k < 3; ++k) {
            a[k] = Cell(lo[k]);
            z[k] = Cell(hi[k]);
            cells *= double(z[k] - a[k] + 1);
        }
        if (cells > kMostCells)
            return MovedFacesClear(m, *m_moved);
        // A face lying in several cells is tested once for each f. Raising the number makes the
        // old stamps void without clearing the array.
        ++m_stampNow;
        for (std::int64_t x = a[0]; x <= z[0]; ++x)
            for (std::int64_t y = a[1]; y <= z[1]; ++y)
                for (std::int64_t w = a[2]; w <= z[2]; ++w) {
                    const auto bin = m_bins.find(GridCellKey(x, y, w));
                    if (bin == m_bins.end())
                        continue;
                    for (int g : bin->second) {
                        // Moved faces are binned at their old places, and the sweep has already
                        // tested them against each other.
                        if (m_isMoved[size_t(g)] || m_stamp[size_t(g)] == m_stampNow)
                            continue;
                        m_stamp[size_t(g)] = m_stampNow;
                        if (meet(boxes[i], m_box[size_t(g)]) && FacesClash(m, f, g))
                            return false;
                    }
                }
    }
    return true;
}

bool DabClearCheck::Clear(const TMeshBase& m) const
{
    return m_valid && m_binned ? FacesClear(m) : MovedFacesClear(m, *m_moved);
}

void DabClearCheck::End(const TMeshBase& m)
{
    if (!m_valid)
        return;
    // Run once the vertices are in their final place: the old cells are emptied by the stored
    // range, the new ones taken from the mesh. If a face no longer fits, the grid is given up
    // until the next Build.
    for (int f : m_movedFaces) {
        if (!m_binned)
            break;
        Unbin(f);
        if (!Bin(m, f)) {
            m_binned = false;
            m_bins.clear();
        }
    }
    // Clears just the flags that Begin set, so the cost follows the size of the dab.
    for (int f : m_movedFaces)
        m_isMoved[size_t(f)] = 0;
    m_movedFaces.clear();
    m_moved = nullptr;
}

} // namespace editing
} // namespace gomb
