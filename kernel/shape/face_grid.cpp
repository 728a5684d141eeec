#include "kernel/shape/face_grid.h"

#include <algorithm>
#include <cmath>

#include "kernel/mesh/mesh_base.h"

namespace shape {

namespace {

// The tolerance of TMeshBase::IsPointIn2DTriangle's box test, widened a little
// so that rounding at a cell border never drops a face.
constexpr double kReach = 0.001;

struct Box {
    double lx, ly, hx, hy;
};

Box FaceBox(const gomb::TMeshBase& mesh, int f)
{
    const gomb::TFace& face = mesh.GetF(f);
    Box b{1e300, 1e300, -1e300, -1e300};
    for (int k = 0; k < 3; ++k) {
        const int v = face.GetIndex(k);
        if (v < 0 || v >= mesh.GetVNum())
            continue;
        const gomb::Pnt3& p = mesh.GetV(v).Pos();
        b.lx = std::min(b.lx, p.x);
        b.ly = std::min(b.ly, p.y);
        b.hx = std::max(b.hx, p.x);
        b.hy = std::max(b.hy, p.y);
    }
    b.lx -= kReach;
    b.ly -= kReach;
    b.hx += kReach;
    b.hy += kReach;
    return b;
}

bool Finite(const Box& b)
{
    return std::isfinite(b.lx) && std::isfinite(b.ly) && std::isfinite(b.hx) && std::isfinite(b.hy) &&
           b.lx <= b.hx && b.ly <= b.hy;
}

} // namespace

inline int FlatFaceGrid::Column(double x) const
{
    const double c = std::floor((x - m_x0) / m_cell);
    return c < 0 ? 0 : (c >= m_cols ? m_cols - 1 : int(c));
}

inline int FlatFaceGrid::Row(double y) const
{
    const double r = std::floor((y - m_y0) / m_cell);
    return r < 0 ? 0 : (r >= m_rows ? m_rows - 1 : int(r));
}

FlatFaceGrid::FlatFaceGrid(const gomb::TMeshBase& mesh) : m_mesh(mesh)
{
    const int nf = mesh.GetFNum();
    std::vector<Box> boxes(static_cast<size_t>(nf));
    Box all{1e300, 1e300, -1e300, -1e300};
    bool any = false;
    for (int f = 0; f < nf; ++f) {
        boxes[f] = FaceBox(mesh, f);
        if (!Finite(boxes[f])) {
            // A face the grid cannot place: every lookup falls back to the full scan.
            m_cols = m_rows = 0;
            return;
        }
        all.lx = std::min(all.lx, boxes[f].lx);
        all.ly = std::min(all.ly, boxes[f].ly);
        all.hx = std::max(all.hx, boxes[f].hx);
        all.hy = std::max(all.hy, boxes[f].hy);
        any = true;
    }
    if (!any)
        return;
    m_boxes.resize(size_t(nf) * 4);
    for (int f = 0; f < nf; ++f) {
        m_boxes[size_t(f) * 4] = boxes[f].lx;
        m_boxes[size_t(f) * 4 + 1] = boxes[f].ly;
        m_boxes[size_t(f) * 4 + 2] = boxes[f].hx;
        m_boxes[size_t(f) * 4 + 3] = boxes[f].hy;
    }
    // About one face per cell.
    const double w = all.hx - all.lx, h = all.hy - all.ly;
    m_cell = std::max(std::sqrt(w * h / double(nf)), 1e-9);
    m_x0 = all.lx;
    m_y0 = all.ly;
    m_cols = std::min(4096, std::max(1, int(std::ceil(w / m_cell))));
    m_rows = std::min(4096, std::max(1, int(std::ceil(h / m_cell))));

    // A face enters only the cells of each row that its triangle, widened by the
    // reach, passes through: a long thin triangle across the outline (a chord
    // of a round one) fills a band of cells, not its whole box. The spans are
    // worked out once, kept in face and row order, then counted and filed.
    struct Span {
        int face, row, c0, c1;
    };
    std::vector<Span> spans;
    spans.reserve(size_t(nf) * 2);
    for (int f = 0; f < nf; ++f) {
        const Box& b = boxes[f];
        const int boxC0 = Column(b.lx), boxC1 = Column(b.hx);
        const int r0 = Row(b.ly), r1 = Row(b.hy);
        const gomb::TFace& face = mesh.GetF(f);
        // The containment test of a face without a normal passes every point of
        // its box.
        if (!(face.Norm().Magnitude() > 0.5)) {
            for (int r = r0; r <= r1; ++r)
                spans.push_back(Span{f, r, boxC0, boxC1});
            continue;
        }
        const gomb::Pnt3* corner[3] = {&mesh.GetV(face.GetIndex(0)).Pos(), &mesh.GetV(face.GetIndex(1)).Pos(),
                                       &mesh.GetV(face.GetIndex(2)).Pos()};
        for (int r = r0; r <= r1; ++r) {
            const double lo = r == 0 ? -1e300 : m_y0 + r * m_cell - kReach;
            const double hi = r == m_rows - 1 ? 1e300 : m_y0 + (r + 1) * m_cell + kReach;
            double lx = 1e300, hx = -1e300;
            for (int k = 0; k < 3; ++k) {
                const gomb::Pnt3& a = *corner[k];
                const gomb::Pnt3& b2 = *corner[(k + 1) % 3];
                if (a.y >= lo && a.y <= hi) {
                    lx = std::min(lx, a.x);
                    hx = std::max(hx, a.x);
                }
                for (const double y : {lo, hi})
                    if ((a.y - y) * (b2.y - y) < 0) {
                        const double x = a.x + (y - a.y) / (b2.y - a.y) * (b2.x - a.x);
                        lx = std::min(lx, x);
                        hx = std::max(hx, x);
                    }
            }
            if (lx > hx)
                continue;
            // Widened by the reach and by the rounding of the crossings.
            const double slack = kReach + 1e-9 * (std::fabs(lx) + std::fabs(hx));
            const int c0 = std::max(boxC0, Column(lx - slack)), c1 = std::min(boxC1, Column(hx + slack));
            if (c0 <= c1)
                spans.push_back(Span{f, r, c0, c1});
        }
    }

    m_start.assign(static_cast<size_t>(m_cols) * m_rows + 1, 0);
    for (const Span& sp : spans)
        for (int c = sp.c0; c <= sp.c1; ++c)
            ++m_start[size_t(sp.row) * m_cols + c + 1];
    for (size_t i = 1; i < m_start.size(); ++i)
        m_start[i] += m_start[i - 1];
    m_faces.resize(static_cast<size_t>(m_start.back()));
    // Faces enter each cell in index order.
    std::vector<int> next(m_start.begin(), m_start.end() - 1);
    for (const Span& sp : spans)
        for (int c = sp.c0; c <= sp.c1; ++c)
            m_faces[size_t(next[size_t(sp.row) * m_cols + c]++)] = sp.face;
}

int FlatFaceGrid::Locate(const gomb::Pnt3& p) const
{
    if (m_cols == 0 || !std::isfinite(p.x) || !std::isfinite(p.y)) {
        for (int f = 0; f < m_mesh.GetFNum(); ++f)
            if (m_mesh.IsPointIn2DTriangle(p, f))
                return f;
        return -1;
    }
    const size_t cell = size_t(Row(p.y)) * m_cols + Column(p.x);
    for (int i = m_start[cell]; i < m_start[cell + 1]; ++i) {
        const int f = m_faces[size_t(i)];
        const double* b = &m_boxes[size_t(f) * 4];
        if (p.x < b[0] || p.y < b[1] || p.x > b[2] || p.y > b[3])
            continue;
        if (m_mesh.IsPointIn2DTriangle(p, f))
            return f;
    }
    return -1;
}

} // namespace shape
