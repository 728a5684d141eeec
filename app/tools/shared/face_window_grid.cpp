/*
 * Sorts a mesh's faces into square window cells so that a pick tests only those near the pointer.
 * Follow comes first: it stores the matrix and viewport, then either has Build bin every face or
 * bins just the faces around moved vertices. Bin projects the corners with Window and enters the
 * face in the cells its box overlaps, or in m_everywhere when it has no usable box. FacesNear then
 * joins one cell with m_everywhere, so its answer fits the view and mesh of the last Follow.
 */
#include "app/tools/shared/face_window_grid.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "kernel/mesh/mesh_base.h"

namespace {

constexpr int kCellPixels = 8;
// Window boxes are widened by this many pixels: the select pass clips in its
// own arithmetic, and the pick region has a size of its own.
constexpr double kMarginPixels = 2;
// A face whose box covers more cells is listed for every point instead.
constexpr long kMostCells = 256;

} // namespace

void FaceWindowGrid::Clear()
{
    // A count of -1 makes the next Follow build anew even for the same view, and zero columns and
    // rows make FacesNear answer false until then.
    m_faceCount = -1;
    m_stamp = gomb::MeshStamp();
    m_positions.clear();
    m_cells.clear();
    m_everywhere.clear();
    m_listed.clear();
    m_faceMoved.clear();
    m_columns = m_rows = 0;
}

bool FaceWindowGrid::Window(const gomb::Pnt3& p, double& x, double& y) const
{
    const double* m = m_clip;
    const double cx = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
    const double cy = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
    const double cw = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    // Dividing by a w of zero or less would mirror the point or blow it up; the negated test also
    // turns away NaN.
    if (!(cw > 0))
        return false;
    // From -1..1 to pixels: in a viewport 800 wide starting at 0, cx / cw = 0.5 gives x = 600.
    x = m_viewport[0] + (cx / cw + 1) * 0.5 * m_viewport[2];
    y = m_viewport[1] + (cy / cw + 1) * 0.5 * m_viewport[3];
    return std::isfinite(x) && std::isfinite(y);
}

void FaceWindowGrid::Bin(const gomb::TMeshBase& mesh, int face)
{
    const gomb::TFace& f = mesh.GetF(face);
    double lo[2] = {0, 0}, hi[2] = {0, 0};
    bool known = true;
    for (int k = 0; k < 3 && known; ++k) {
        const int v = f.p(k);
        double x = 0, y = 0;
        known = v >= 0 && v < mesh.GetVNum() && Window(mesh.GetV(v).Pos(), x, y);
        if (!known)
            break;
        if (k == 0) {
            lo[0] = hi[0] = x;
            lo[1] = hi[1] = y;
        } else {
            lo[0] = std::min(lo[0], x), hi[0] = std::max(hi[0], x);
            lo[1] = std::min(lo[1], y), hi[1] = std::max(hi[1], y);
        }
    }
    if (!known) {
        m_everywhere.push_back(face);
        return;
    }
    const double left = m_viewport[0], bottom = m_viewport[1];
    // A box from 10 to 20 pixels widens to 8..22 and covers columns 1 and 2.
    const long c0 = long(std::floor((lo[0] - kMarginPixels - left) / kCellPixels));
    const long c1 = long(std::floor((hi[0] + kMarginPixels - left) / kCellPixels));
    const long r0 = long(std::floor((lo[1] - kMarginPixels - bottom) / kCellPixels));
    const long r1 = long(std::floor((hi[1] + kMarginPixels - bottom) / kCellPixels));
    // Wholly off the grid: no point of the grid can reach it.
    if (c1 < 0 || r1 < 0 || c0 >= m_columns || r0 >= m_rows)
        return;
    const long ca = std::max(c0, 0L), cb = std::min(c1, long(m_columns) - 1);
    const long ra = std::max(r0, 0L), rb = std::min(r1, long(m_rows) - 1);
    // A block of 16 by 16 cells is still binned, 17 by 16 (272) is not; the limit bounds the
    // entries one face adds per binning.
    if ((cb - ca + 1) * (rb - ra + 1) > kMostCells) {
        m_everywhere.push_back(face);
        return;
    }
    for (long r = ra; r <= rb; ++r)
        for (long c = ca; c <= cb; ++c)
            m_cells[size_t(r * m_columns + c)].push_back(face);
}

void FaceWindowGrid::Build(const gomb::TMeshBase& mesh)
{
    // Rounded up, so a partial cell at the edge still counts: 801 pixels make 101 columns.
    m_columns = std::max(1, (m_viewport[2] + kCellPixels - 1) / kCellPixels);
    m_rows = std::max(1, (m_viewport[3] + kCellPixels - 1) / kCellPixels);
    m_cells.assign(size_t(m_columns) * size_t(m_rows), {});
    m_everywhere.clear();
    m_faceCount = mesh.GetFNum();
    m_positions.resize(size_t(mesh.GetVNum()));
    for (int v = 0; v < mesh.GetVNum(); ++v)
        m_positions[size_t(v)] = mesh.GetV(v).Pos();
    m_listed.assign(size_t(m_faceCount), 0);
    // Marks and query restart together: FacesNear raises m_query to 1 first, so no face counts as
    // listed yet.
    m_query = 0;
    m_faceMoved.assign(size_t(m_faceCount), 0);
    for (int f = 0; f < m_faceCount; ++f)
        Bin(mesh, f);
}

void FaceWindowGrid::Follow(const gomb::TMeshBase& mesh, const double clip[16], const int viewport[4])
{
    const gomb::MeshStamp stamp = mesh.VertexFaceStamp();
    const bool sameView
        = std::memcmp(m_clip, clip, sizeof(m_clip)) == 0 && std::memcmp(m_viewport, viewport, sizeof(m_viewport)) == 0;
    if (sameView && m_faceCount >= 0 && stamp == m_stamp)
        return;
    m_stamp = stamp;
    if (m_faceCount != mesh.GetFNum() || m_positions.size() != size_t(mesh.GetVNum())
        || !sameView) {
        std::memcpy(m_clip, clip, sizeof(m_clip));
        std::memcpy(m_viewport, viewport, sizeof(m_viewport));
        Build(mesh);
        return;
    }
    std::vector<int> moved;
    for (int v = 0; v < mesh.GetVNum(); ++v) {
        const gomb::Pnt3& p = mesh.GetV(v).Pos();
        if (std::memcmp(&p, &m_positions[size_t(v)], sizeof(gomb::Pnt3)) == 0)
            continue;
        const gomb::cvector<int>& around = mesh.GetV(v).AdjF();
        // A face its corners do not list would keep its old place: a mesh
        // without its adjacency is binned anew.
        if (around.size() == 0) {
            // Build also resets the m_faceMoved flags this loop has set, so leaving here strands
            // none.
            Build(mesh);
            return;
        }
        m_positions[size_t(v)] = p;
        for (unsigned k = 0; k < around.size(); ++k) {
            const int f = around[k];
            if (f >= 0 && f < m_faceCount && !m_faceMoved[size_t(f)]) {
                m_faceMoved[size_t(f)] = 1;
                moved.push_back(f);
            }
        }
    }
    for (int f : moved) {
        m_faceMoved[size_t(f)] = 0;
        Bin(mesh, f);
    }
}

bool FaceWindowGrid::FacesNear(double x, double y, std::vector<int>& faces)
{
    faces.clear();
    // Kept as doubles until the range test has passed, since a NaN or huge value must not be cast
    // to long.
    const double c = std::floor((x - m_viewport[0]) / kCellPixels);
    const double r = std::floor((y - m_viewport[1]) / kCellPixels);
    if (!(c >= 0 && r >= 0 && c < m_columns && r < m_rows))
        return false;
    // A new number makes the old marks stale without clearing m_listed; only when the counter
    // wraps to 0 must they be wiped.
    if (++m_query == 0) {
        std::fill(m_listed.begin(), m_listed.end(), 0);
        m_query = 1;
    }
    auto add = [&](const std::vector<int>& list) {
        for (int f : list)
            if (m_listed[size_t(f)] != m_query) {
                m_listed[size_t(f)] = m_query;
                faces.push_back(f);
            }
    };
    add(m_cells[size_t(long(r) * m_columns + long(c))]);
    add(m_everywhere);
    std::sort(faces.begin(), faces.end());
    return true;
}
