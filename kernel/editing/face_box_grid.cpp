/*
 * Finds the faces of a mesh whose bounding boxes meet, by filing the boxes in cubic cells so that
 * a query reads only the cells it overlaps. FaceCellSize gathers face widths and proposes a cell
 * size; the FaceBoxGrid constructor then files each face under every cell its box spans, in one
 * table or in hashed bins, and Near and EachPairMeeting read either form. The grid holds its own
 * copy of the boxes, so it does not follow vertices moved later. The usable flag must be checked
 * before any query, since a constructor that clears it stops with the grid incomplete.
 */
#include "kernel/editing/face_box_grid.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "kernel/mesh/mesh_base.h"

namespace gomb {
namespace editing {

void FaceBounds(const TMeshBase& m, int f, Pnt3& lo, Pnt3& hi)
{
    lo = hi = m.GetV(m.GetF(f).GetIndex(0)).Pos();
    for (int k = 1; k < 3; ++k) {
        const Pnt3& p = m.GetV(m.GetF(f).GetIndex(k)).Pos();
        for (int i = 0; i < 3; ++i) {
            lo[i] = std::min(lo[i], p[i]);
            hi[i] = std::max(hi[i], p[i]);
        }
    }
}

// boxes[i] belongs to faces[i]. The result is the longest side of any box along an axis, 0 for an
// empty list.
double FaceBoxes(const TMeshBase& m, const std::vector<int>& faces, std::vector<std::pair<Pnt3, Pnt3>>& boxes)
{
    boxes.resize(faces.size());
    double largest = 0.0;
    for (size_t i = 0; i < faces.size(); ++i) {
        FaceBounds(m, faces[i], boxes[i].first, boxes[i].second);
        for (int k = 0; k < 3; ++k)
            largest = std::max(largest, boxes[i].second[k] - boxes[i].first[k]);
    }
    return largest;
}

// Rounds down, not towards zero, so with cell 2 the position -0.5 falls in cell -1, not 0. The
// clamp keeps the cast within 64 bits for huge or infinite x.
std::int64_t GridCell(double x, double cell)
{
    const double c = std::floor(x / cell);
    return c < -1e15 ? -1000000000000000LL : (c > 1e15 ? 1000000000000000LL : static_cast<std::int64_t>(c));
}

// Packs the low 21 bits of each index, so cells 2097152 apart on an axis share a key. That costs
// only extra candidates, because Near tests every box it finds in a bin.
std::uint64_t GridCellKey(std::int64_t i, std::int64_t j, std::int64_t k)
{
    const std::uint64_t mask = 0x1FFFFF;
    return ((static_cast<std::uint64_t>(i) & mask) << 42) | ((static_cast<std::uint64_t>(j) & mask) << 21) |
        (static_cast<std::uint64_t>(k) & mask);
}

void FaceCellSize::Add(const TMeshBase& m, int f)
{
    Pnt3 lo, hi;
    FaceBounds(m, f, lo, hi);
    const double across = std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
    m_largest = std::max(m_largest, across);
    m_sum += across;
    ++m_faces;
}

// Twice the mean width, but at least an eighth of the largest, so that one huge face cannot span a
// great many cells. For 99 faces of width 1 and one of 101, twice the mean is 4 and the eighth is
// 12.625, which wins. Faces that are all single points give 0, which the grid's constructor
// refuses.
double FaceCellSize::Cell() const
{
    return m_faces == 0 ? 1.0 : std::max(2.0 * m_sum / double(m_faces), m_largest / 8.0);
}

FaceBoxGrid::FaceBoxGrid(const TMeshBase& m, const std::vector<int>& faces, double cell) : m_cell(cell)
{
    // An empty range, so the first face sets both ends; with no faces Near finds first past last
    // and returns nothing.
    for (int i = 0; i < 3; ++i) {
        m_lo[i] = LLONG_MAX;
        m_hi[i] = LLONG_MIN;
    }
    // Written as a negation so that NaN is refused too.
    if (!(cell > 0.0) || !std::isfinite(cell)) {
        usable = false;
        return;
    }
    // Bins, boxes and spans all go by slot, the position in this list, not by face number.
    m_faces = faces;
    m_boxes.resize(faces.size());
    // Each face's cells, first and last along each axis.
    std::vector<std::int64_t> spans(6 * faces.size());
    double binned = 0.0;
    for (size_t slot = 0; slot < faces.size(); ++slot) {
        const int f = faces[slot];
        Pnt3 lo, hi;
        FaceBounds(m, f, lo, hi);
        std::int64_t* a = &spans[6 * slot];
        std::int64_t* z = a + 3;
        double cells = 1.0;
        for (int i = 0; i < 3; ++i) {
            if (!std::isfinite(lo[i]) || !std::isfinite(hi[i])) {
                usable = false;
                return;
            }
            a[i] = Cell(lo[i]);
            z[i] = Cell(hi[i]);
            // Counted in double because the product of three long spans could overflow 64 bits.
            cells *= static_cast<double>(z[i] - a[i] + 1);
            m_lo[i] = std::min(m_lo[i], a[i]);
            m_hi[i] = std::max(m_hi[i], z[i]);
        }
        if (cells > 1e6) {
            usable = false;
            return;
        }
        binned += cells;
        m_boxes[slot] = {lo, hi};
    }
    if (faces.empty())
        return;
    // When the cells the faces span are not many more than the faces, the
    // bins are one table indexed by cell: a look-up is arithmetic, where a
    // hashed bin cost a search per cell of every query.
    double range = 1.0;
    for (int i = 0; i < 3; ++i) {
        m_dims[i] = m_hi[i] - m_lo[i] + 1;
        range *= static_cast<double>(m_dims[i]);
    }
    // For 1000 faces the limit is 12096 cells: a range of 20 by 20 by 30 gets the table, 25 by 25
    // by 25 the hashed bins.
    m_dense = range <= 8.0 * static_cast<double>(faces.size()) + 4096.0;
    if (m_dense) {
        m_first.assign(static_cast<size_t>(range) + 1, 0);
        // The first pass counts each cell's slots one entry ahead, the sums turn the counts into
        // starts, and the second pass fills. Counts 2, 0, 1 give starts 0, 2, 2, 3, which the fill
        // advances to 2, 2, 3, 3.
        for (int pass = 0; pass < 2; ++pass) {
            if (pass == 1) {
                for (size_t c = 1; c < m_first.size(); ++c)
                    m_first[c] += m_first[c - 1];
                m_slots.resize(static_cast<size_t>(binned));
            }
            for (size_t slot = 0; slot < faces.size(); ++slot) {
                const std::int64_t* a = &spans[6 * slot];
                const std::int64_t* z = a + 3;
                for (std::int64_t i = a[0]; i <= z[0]; ++i)
                    for (std::int64_t j = a[1]; j <= z[1]; ++j)
                        for (std::int64_t k = a[2]; k <= z[2]; ++k) {
                            const size_t c = DenseIndex(i, j, k);
                            if (pass == 0)
                                ++m_first[c + 1];
                            else
                                m_slots[static_cast<size_t>(m_first[c]++)] = static_cast<int>(slot);
                        }
            }
        }
        // The fill moved each cell's start to the next cell's: back by one.
        for (size_t c = m_first.size() - 1; c > 0; --c)
            m_first[c] = m_first[c - 1];
        m_first[0] = 0;
        m_spans = std::move(spans);
        return;
    }
    for (size_t slot = 0; slot < faces.size(); ++slot) {
        const std::int64_t* a = &spans[6 * slot];
        const std::int64_t* z = a + 3;
        for (std::int64_t i = a[0]; i <= z[0]; ++i)
            for (std::int64_t j = a[1]; j <= z[1]; ++j)
                for (std::int64_t k = a[2]; k <= z[2]; ++k)
                    m_bins[GridCellKey(i, j, k)].push_back(static_cast<int>(slot));
    }
}

// The cell must lie within m_lo to m_hi, otherwise the index names another cell or none. With
// dimensions 2, 3, 4 the last cell gets (1 * 3 + 2) * 4 + 3 = 23.
size_t FaceBoxGrid::DenseIndex(std::int64_t i, std::int64_t j, std::int64_t k) const
{
    return static_cast<size_t>(((i - m_lo[0]) * m_dims[1] + (j - m_lo[1])) * m_dims[2] + (k - m_lo[2]));
}

void FaceBoxGrid::Near(const Pnt3& lo, const Pnt3& hi, std::vector<int>& out) const
{
    out.clear();
    std::int64_t a[3], z[3];
    for (int i = 0; i < 3; ++i) {
        // Clipping keeps DenseIndex in range and spares a large query the cells outside the grid.
        a[i] = std::max(Cell(lo[i]), m_lo[i]);
        z[i] = std::min(Cell(hi[i]), m_hi[i]);
        if (a[i] > z[i])
            return;
    }
    const auto take = [&](const int* begin, const int* end) {
        for (const int* s = begin; s != end; ++s) {
            const auto& box = m_boxes[static_cast<size_t>(*s)];
            bool meets = true;
            for (int c = 0; c < 3; ++c)
                meets = meets && box.first[c] <= hi[c] && lo[c] <= box.second[c];
            if (meets)
                out.push_back(m_faces[static_cast<size_t>(*s)]);
        }
    };
    for (std::int64_t i = a[0]; i <= z[0]; ++i)
        for (std::int64_t j = a[1]; j <= z[1]; ++j)
            for (std::int64_t k = a[2]; k <= z[2]; ++k) {
                if (m_dense) {
                    const size_t c = DenseIndex(i, j, k);
                    take(m_slots.data() + m_first[c], m_slots.data() + m_first[c + 1]);
                    continue;
                }
                const auto bin = m_bins.find(GridCellKey(i, j, k));
                if (bin != m_bins.end())
                    take(bin->second.data(), bin->second.data() + bin->second.size());
            }
    // A face is taken once for each queried cell it spans, so repeats are dropped; callers get
    // ascending face numbers.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

// Calls each with the smaller face number first and stops with false as soon as it returns false.
// A pair comes once if the face list has no repeats. The order of pairs differs between the table
// and the hashed bins.
bool FaceBoxGrid::EachPairMeeting(const std::function<bool(int f, int g)>& each) const
{
    const auto meet = [&](size_t s, size_t t) {
        const auto &x = m_boxes[s], &y = m_boxes[t];
        for (int c = 0; c < 3; ++c)
            if (!(x.first[c] <= y.second[c] && y.first[c] <= x.second[c]))
                return false;
        return true;
    };
    const auto call = [&](size_t s, size_t t) {
        const int f = m_faces[s], g = m_faces[t];
        // A face listed twice would otherwise be paired with itself.
        return f == g || each(std::min(f, g), std::max(f, g));
    };
    if (!m_dense) {
        std::vector<int> near;
        for (size_t s = 0; s < m_faces.size(); ++s) {
            Near(m_boxes[s].first, m_boxes[s].second, near);
            for (int f : near)
                if (f < m_faces[s] && !each(f, m_faces[s]))
                    return false;
        }
        return true;
    }
    // Two faces meet in every cell both span; the pair is taken in the first
    // of those cells only.
    for (std::int64_t i = m_lo[0]; i <= m_hi[0]; ++i)
        for (std::int64_t j = m_lo[1]; j <= m_hi[1]; ++j)
            for (std::int64_t k = m_lo[2]; k <= m_hi[2]; ++k) {
                const size_t c = DenseIndex(i, j, k);
                const std::int64_t here[3] = {i, j, k};
                for (int u = m_first[c]; u < m_first[c + 1]; ++u) {
                    const size_t s = static_cast<size_t>(m_slots[static_cast<size_t>(u)]);
                    for (int v = u + 1; v < m_first[c + 1]; ++v) {
                        const size_t t = static_cast<size_t>(m_slots[static_cast<size_t>(v)]);
                        // On each axis the first shared cell is the larger of the two starts:
                        // spans 2 to 5 and 4 to 7 share cells 4 and 5, and only 4 passes.
                        bool first = true;
                        for (int a = 0; a < 3 && first; ++a)
                            first = std::max(m_spans[6 * s + size_t(a)], m_spans[6 * t + size_t(a)]) == here[a];
                        if (first && meet(s, t) && !call(s, t))
                            return false;
                    }
                }
            }
    return true;
}

} // namespace editing
} // namespace gomb
