#pragma once
// Point location in a flat triangle mesh: the first face, in index order, that
// holds a point by TMeshBase::IsPointIn2DTriangle, found through a uniform grid
// over the faces' boxes instead of a scan of every face.
//
// The answer is the one the full scan gives, for every point: a cell lists, in
// index order, every face that, widened a little past the containment test's
// tolerance, reaches into it (the part of the triangle in the cell's row, or
// the whole box of a face without a normal, which the test does not bound), so
// the faces skipped cannot hold the point. A point with a coordinate that is
// not finite is answered by the full scan.
// The grid keeps a reference to the mesh: the mesh must outlive it and keep
// its vertices and faces unchanged while it is used.
#include <vector>

#include "foundation/points.h"

namespace gomb {
class TMeshBase;
}

namespace shape {

class FlatFaceGrid {
public:
    explicit FlatFaceGrid(const gomb::TMeshBase& mesh);

    // The first face that holds p, or -1 when none does.
    int Locate(const gomb::Pnt3& p) const;

private:
    int Column(double x) const;
    int Row(double y) const;

    const gomb::TMeshBase& m_mesh;
    double m_x0 = 0.0, m_y0 = 0.0, m_cell = 1.0;
    int m_cols = 0, m_rows = 0;
    std::vector<int> m_start; // per cell, the first entry of its faces in m_faces
    std::vector<int> m_faces;
    // Per face its box widened past the containment test's tolerance (lx, ly,
    // hx, hy): a point outside it is not held, and the face's records are not read.
    std::vector<double> m_boxes;
};

} // namespace shape
