#pragma once
// The faces of one mesh binned by where they lie in the window, for a drag that
// picks a face of the same part at every move (the flattening brush): the pick
// then tests the faces binned round the pointer, not every face of the part.
// A face that may reach a pick region has a window box that reaches it; the
// bins hold each face in every cell its box, widened by a margin, overlaps, so
// the faces near a point are a superset of those a pick there could hit.
// Vertices that moved since the grid last looked are found against the
// positions it binned from, and the faces round them are binned again where
// they now lie (their old places stay: a few stale entries only widen the set).
// A mesh whose stamp is unchanged is not read again: a stroke's picks, one
// per point on a part that stays still, each read every vertex before.
#include <cstdint>
#include <vector>

#include "foundation/points.h"
#include "kernel/mesh/change_counted.h"

namespace gomb {
class TMeshBase;
}

class FaceWindowGrid {
public:
    // Brings the grid to the mesh as drawn with the column-major matrix `clip`
    // (projection times model view) into the viewport (x, y, width, height):
    // made anew when the view, the viewport or the mesh's counts changed, else
    // the faces round moved vertices binned again.
    void Follow(const gomb::TMeshBase& mesh, const double clip[16], const int viewport[4]);
    // The faces that may reach GL window point (x, y) (y from the bottom), in
    // ascending order; false when the point lies off the grid (any face may).
    bool FacesNear(double x, double y, std::vector<int>& faces);
    void Clear();

private:
    // The GL window point of p; false behind the eye.
    bool Window(const gomb::Pnt3& p, double& x, double& y) const;
    void Build(const gomb::TMeshBase& mesh);
    void Bin(const gomb::TMeshBase& mesh, int face);

    double m_clip[16] = {};
    int m_viewport[4] = {0, 0, 0, 0};
    int m_columns = 0, m_rows = 0;
    std::vector<gomb::Pnt3> m_positions;
    int m_faceCount = -1;
    // The mesh as the grid last followed it.
    gomb::MeshStamp m_stamp;
    std::vector<std::vector<int>> m_cells;
    // Faces every point may reach: a corner behind the eye, or a box too wide to bin.
    std::vector<int> m_everywhere;
    // Per face, the query that last listed it.
    std::vector<uint32_t> m_listed;
    uint32_t m_query = 0;
    std::vector<unsigned char> m_faceMoved;
};
