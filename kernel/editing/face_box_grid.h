#pragma once
// Faces of a mesh binned by their boxes in a uniform grid, so that the faces
// whose boxes meet a given box are found without testing every face.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/points.h"

namespace gomb {
class TMeshBase;

namespace editing {

// The bounds of face f's three corners.
void FaceBounds(const TMeshBase& m, int f, Pnt3& lo, Pnt3& hi);

// The bounds of each listed face, in the list's order; returns the largest
// extent of any of them along an axis (0 without faces).
double FaceBoxes(const TMeshBase& m, const std::vector<int>& faces, std::vector<std::pair<Pnt3, Pnt3>>& boxes);

// The cell along one axis that x falls in, in cells of the given size, held far
// beyond any real coordinate; and the key of a cell in a hash of bins.
std::int64_t GridCell(double x, double cell);
std::uint64_t GridCellKey(std::int64_t i, std::int64_t j, std::int64_t k);

// The cell size for binning faces: about twice a face across, where a face much
// larger than the others spans a few more cells rather than making every cell
// hold many faces.
class FaceCellSize {
public:
    void Add(const TMeshBase& m, int f);
    // 1 when no face was added.
    double Cell() const;

private:
    double m_largest = 0.0, m_sum = 0.0;
    std::size_t m_faces = 0;
};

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

    // Calls each(f, g), f < g, once for every two listed faces whose boxes
    // meet (touching counts), in no set order; stops at the first call that
    // returns false, and returns false then.
    bool EachPairMeeting(const std::function<bool(int f, int g)>& each) const;

private:
    std::int64_t Cell(double x) const { return GridCell(x, m_cell); }
    size_t DenseIndex(std::int64_t i, std::int64_t j, std::int64_t k) const;

    double m_cell;
    // The bins and boxes go by place in the list of faces, so that a grid of a
    // few faces of a large mesh stays small.
    std::vector<int> m_faces;
    // The bins: hashed by cell, or where the faces span few cells beyond
    // their number, one table over the cells from m_lo to m_hi (each cell's
    // slots from m_first[c] up to m_first[c + 1]).
    std::unordered_map<std::uint64_t, std::vector<int>> m_bins;
    bool m_dense = false;
    std::int64_t m_dims[3] = {0, 0, 0};
    std::vector<int> m_first;
    std::vector<int> m_slots;
    // In a table, the first and last cells of each slot's face along each axis.
    std::vector<std::int64_t> m_spans;
    std::vector<std::pair<Pnt3, Pnt3>> m_boxes;
    std::int64_t m_lo[3], m_hi[3];
};

} // namespace editing
} // namespace gomb
