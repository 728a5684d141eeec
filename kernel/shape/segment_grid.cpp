/*
 * Bins the segments of a polyline into grid cells by their widened xy boxes, then answers probes
 * from the cells a probe box covers. The cells are stored flat: m_start holds offsets into
 * m_items, which holds segment indices. The constructor clears m_scan only once the grid is
 * complete, so each early return leaves an object whose queries yield all segments. Only indices
 * are kept, so results refer to the polyline as it was at construction.
 */
#include "kernel/shape/segment_grid.h"

#include <algorithm>
#include <cmath>

using gomb::cvector;
using gomb::Pnt3;

namespace shape {

namespace {

struct Box {
    double lx, ly, hx, hy;
};

Box BoxOf(const Pnt3& a, const Pnt3& b, double margin)
{
    return {std::min(a.x, b.x) - margin, std::min(a.y, b.y) - margin, std::max(a.x, b.x) + margin,
            std::max(a.y, b.y) + margin};
}

bool Finite(const Pnt3& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

} // namespace

SegmentGrid::SegmentGrid(const cvector<Pnt3>& polyline)
    : m_segments(polyline.size() > 1 ? int(polyline.size()) - 1 : 0)
{
    // Few segments are scanned faster than looked up.
    if (m_segments < 64)
        return;
    double lx = polyline[0].x, ly = polyline[0].y, hx = lx, hy = ly, length = 0.0;
    for (int i = 0; i <= m_segments; ++i) {
        const Pnt3& p = polyline[i];
        if (!Finite(p))
            return;
        lx = std::min(lx, p.x);
        ly = std::min(ly, p.y);
        hx = std::max(hx, p.x);
        hy = std::max(hy, p.y);
        if (i > 0)
            length += std::hypot(p.x - polyline[i - 1].x, p.y - polyline[i - 1].y);
    }
    const double extent = std::max(hx - lx, hy - ly);
    // Scales with both the size and the position of the polyline, because rounding grows with the
    // coordinates: points spanning 0 to 100 on both axes give about 2e-7.
    m_margin = 1e-9 * (extent + std::max(std::fabs(lx), std::fabs(ly)) + std::max(std::fabs(hx), std::fabs(hy))) +
               1e-12;
    // Cells about twice the mean segment, and no more cells than a few per
    // segment.
    m_cell = std::max(2.0 * length / m_segments, extent / std::sqrt(4.0 * m_segments));
    // The extent term holds each side to about 2 * sqrt(m_segments) cells: 100 unit segments in a
    // straight line along x give max(2, 5) = 5, hence 21 columns. Points all on one spot give a
    // cell of 0, which the divisions below cannot take.
    if (!(m_cell > 0.0) || !std::isfinite(m_cell))
        return;
    m_x0 = lx - m_margin;
    m_y0 = ly - m_margin;
    m_cols = int((hx + m_margin - m_x0) / m_cell) + 1;
    m_rows = int((hy + m_margin - m_y0) / m_cell) + 1;
    auto column = [this](double x) { return std::min(m_cols - 1, std::max(0, int((x - m_x0) / m_cell))); };
    auto row = [this](double y) { return std::min(m_rows - 1, std::max(0, int((y - m_y0) / m_cell))); };

    // Counted first, then filled, cell by cell in segment order.
    m_start.assign(size_t(m_cols) * size_t(m_rows) + 1, 0);
    // Counts go one slot late, at cell + 1, so that the running sum turns them into start offsets:
    // counts 2, 0, 1 become 0, 2, 2, 3.
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<int> at;
        if (pass == 1) {
            for (size_t c = 1; c < m_start.size(); ++c)
                m_start[c] += m_start[c - 1];
            m_items.resize(size_t(m_start.back()));
            // A separate write cursor per cell; advancing m_start itself would lose the offsets
            // that queries read.
            at.assign(m_start.begin(), m_start.end() - 1);
        }
        for (int i = 0; i < m_segments; ++i) {
            const Box b = BoxOf(polyline[i], polyline[i + 1], m_margin);
            for (int r = row(b.ly); r <= row(b.hy); ++r)
                for (int c = column(b.lx); c <= column(b.hx); ++c) {
                    const size_t cell = size_t(r) * size_t(m_cols) + size_t(c);
                    if (pass == 0)
                        ++m_start[cell + 1];
                    else
                        m_items[size_t(at[cell]++)] = i;
                }
        }
    }
    m_scan = false;
}

void SegmentGrid::All(std::vector<int>& out) const
{
    out.resize(size_t(m_segments));
    for (int i = 0; i < m_segments; ++i)
        out[size_t(i)] = i;
}

void SegmentGrid::Near(const Pnt3& a, const Pnt3& b, std::vector<int>& out) const
{
    out.clear();
    if (m_scan || !Finite(a) || !Finite(b)) {
        All(out);
        return;
    }
    const Box q = BoxOf(a, b, m_margin);
    // A probe box wholly outside the grid gets an empty list, unlike the fallback above, which
    // returns all segments.
    const double gx = m_x0 + m_cols * m_cell, gy = m_y0 + m_rows * m_cell;
    if (q.hx < m_x0 || q.hy < m_y0 || q.lx > gx || q.ly > gy)
        return;
    const int c0 = std::max(0, int((q.lx - m_x0) / m_cell)), c1 = std::min(m_cols - 1, int((q.hx - m_x0) / m_cell));
    const int r0 = std::max(0, int((q.ly - m_y0) / m_cell)), r1 = std::min(m_rows - 1, int((q.hy - m_y0) / m_cell));
    // A probe across most of the grid reads every segment anyway.
    if (double(c1 - c0 + 1) * double(r1 - r0 + 1) > double(m_segments)) {
        All(out);
        return;
    }
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
            const size_t cell = size_t(r) * size_t(m_cols) + size_t(c);
            for (int k = m_start[cell]; k < m_start[cell + 1]; ++k)
                out.push_back(m_items[size_t(k)]);
        }
    // A segment is listed in each cell its box touches and cells are read row by row, so the raw
    // list can repeat and jump; unique needs equal indices side by side.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

} // namespace shape
