#pragma once
// Faces of a mesh binned by their boxes in a uniform grid, so that the faces
// whose boxes meet a given box are found without testing every face.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "foundation/points.h"

namespace gomb {
class TMeshBase;

namespace editing {

// The bounds of face f's three corners.
void FaceBounds(const TMeshBase& m, int f, Pnt3& lo, Pnt3& hi);

class FaceBoxGrid {
public:
    // The listed faces of m in cells of the given size (positive and finite; the
    // cells a face box spans are counted, a box of more than a million cells is
    // not binned and `usable` turns false). The grid reads m's positions only
    // while it is built.
    FaceBoxGrid(const TMeshBase& m, const std::vector<int>& faces, double cell);

    bool usable = true;

    // The listed faces whose boxes meet [lo, hi] (touching counts), in ascending
    // index order, each once.
    void Near(const Pnt3& lo, const Pnt3& hi, std::vector<int>& out) const;

private:
    std::int64_t Cell(double x) const;
    static std::uint64_t Key(std::int64_t i, std::int64_t j, std::int64_t k);

    double m_cell;
    // The bins and boxes go by place in the list of faces, so that a grid of a
    // few faces of a large mesh stays small.
    std::vector<int> m_faces;
    std::unordered_map<std::uint64_t, std::vector<int>> m_bins;
    std::vector<std::pair<Pnt3, Pnt3>> m_boxes;
    std::int64_t m_lo[3], m_hi[3];
};

} // namespace editing
} // namespace gomb
