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

std::int64_t FaceBoxGrid::Cell(double x) const
{
    const double c = std::floor(x / m_cell);
    return c < -1e15 ? -1000000000000000LL : (c > 1e15 ? 1000000000000000LL : static_cast<std::int64_t>(c));
}

std::uint64_t FaceBoxGrid::Key(std::int64_t i, std::int64_t j, std::int64_t k)
{
    const std::uint64_t mask = 0x1FFFFF;
    return ((static_cast<std::uint64_t>(i) & mask) << 42) | ((static_cast<std::uint64_t>(j) & mask) << 21) |
        (static_cast<std::uint64_t>(k) & mask);
}

FaceBoxGrid::FaceBoxGrid(const TMeshBase& m, const std::vector<int>& faces, double cell) : m_cell(cell)
{
    for (int i = 0; i < 3; ++i) {
        m_lo[i] = LLONG_MAX;
        m_hi[i] = LLONG_MIN;
    }
    if (!(cell > 0.0) || !std::isfinite(cell)) {
        usable = false;
        return;
    }
    m_faces = faces;
    m_boxes.resize(faces.size());
    for (size_t slot = 0; slot < faces.size(); ++slot) {
        const int f = faces[slot];
        Pnt3 lo, hi;
        FaceBounds(m, f, lo, hi);
        std::int64_t a[3], z[3];
        double cells = 1.0;
        for (int i = 0; i < 3; ++i) {
            if (!std::isfinite(lo[i]) || !std::isfinite(hi[i])) {
                usable = false;
                return;
            }
            a[i] = Cell(lo[i]);
            z[i] = Cell(hi[i]);
            cells *= static_cast<double>(z[i] - a[i] + 1);
            m_lo[i] = std::min(m_lo[i], a[i]);
            m_hi[i] = std::max(m_hi[i], z[i]);
        }
        if (cells > 1e6) {
            usable = false;
            return;
        }
        m_boxes[slot] = {lo, hi};
        for (std::int64_t i = a[0]; i <= z[0]; ++i)
            for (std::int64_t j = a[1]; j <= z[1]; ++j)
                for (std::int64_t k = a[2]; k <= z[2]; ++k)
                    m_bins[Key(i, j, k)].push_back(static_cast<int>(slot));
    }
}

void FaceBoxGrid::Near(const Pnt3& lo, const Pnt3& hi, std::vector<int>& out) const
{
    out.clear();
    std::int64_t a[3], z[3];
    for (int i = 0; i < 3; ++i) {
        a[i] = std::max(Cell(lo[i]), m_lo[i]);
        z[i] = std::min(Cell(hi[i]), m_hi[i]);
        if (a[i] > z[i])
            return;
    }
    for (std::int64_t i = a[0]; i <= z[0]; ++i)
        for (std::int64_t j = a[1]; j <= z[1]; ++j)
            for (std::int64_t k = a[2]; k <= z[2]; ++k) {
                const auto bin = m_bins.find(Key(i, j, k));
                if (bin == m_bins.end())
                    continue;
                for (int slot : bin->second) {
                    const auto& box = m_boxes[slot];
                    bool meets = true;
                    for (int c = 0; c < 3; ++c)
                        meets = meets && box.first[c] <= hi[c] && lo[c] <= box.second[c];
                    if (meets)
                        out.push_back(m_faces[slot]);
                }
            }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

} // namespace editing
} // namespace gomb
