#pragma once
// The segments of a polyline near a probe segment, found through a uniform grid
// over their boxes instead of a scan of every segment.
//
// A crossing test between two segments holds only where their boxes meet (up to
// rounding, which the margin the boxes are widened by covers), so the segments a
// query leaves out are the ones a full scan would have tested and passed over.
// The candidates come in index order, so that a scan over them keeps the
// first-found rule of the full scan. A polyline or probe with a coordinate that
// is not finite gets every segment.
#include <vector>

#include "foundation/cvector.h"
#include "foundation/points.h"

namespace shape {

class SegmentGrid {
public:
    // Segment i joins points i and i + 1 of the polyline (its xy plane).
    explicit SegmentGrid(const gomb::cvector<gomb::Pnt3>& polyline);

    // Fills out with the index, in increasing order, of every segment whose
    // widened box meets the widened box of a-b.
    void Near(const gomb::Pnt3& a, const gomb::Pnt3& b, std::vector<int>& out) const;

private:
    void All(std::vector<int>& out) const;

    int m_segments = 0;
    bool m_scan = true; // no grid: every segment is a candidate
    double m_x0 = 0.0, m_y0 = 0.0, m_cell = 1.0, m_margin = 0.0;
    int m_cols = 0, m_rows = 0;
    std::vector<int> m_start; // per cell, the first entry of its segments in m_items
    std::vector<int> m_items;
};

} // namespace shape
