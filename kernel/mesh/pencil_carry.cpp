/*
 * Moves freehand lines onto a mesh and merges sets of lines without doubling them.
 * CarryPencilLines sorts mesh faces into a hash grid, looks up each line point in its own cell,
 * and uses NearestInTriangle to find the closest face within reach. PencilCarryReach gives a
 * distance scaled to the mesh, which also helps size the cells. AddMissingPencilLines uses the
 * same grid for points instead of faces, to tell which lines are already there.
 */
#include "kernel/mesh/pencil_carry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

#include "kernel/mesh/mesh_base.h"

namespace gomb {

namespace {

double Dot(const Pnt3& a, const Pnt3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// A uniform grid of cubes of side `side`; cells are keyed by their packed
// integer coordinates.
struct CellGrid {
    double side = 1;
    static constexpr std::int64_t kSpan = 1 << 20;

    std::int64_t Coord(double v) const
    {
        // Rounding down keeps negative values in cells of their own: with side 2, -0.5 falls in
        // cell -1 and 3.9 in cell 1. Clamping holds far-off points to the 20 bits Key has for each
        // axis.
        const double c = std::floor(v / side);
        return std::int64_t(std::max(-double(kSpan / 2), std::min(double(kSpan / 2 - 1), c)));
    }
    static std::int64_t Key(std::int64_t x, std::int64_t y, std::int64_t z)
    {
        // Each coordinate is shifted to start at 0 and takes 20 bits, 60 in all, so cells in range
        // have distinct keys within 64 bits.
        return ((x + kSpan / 2) * kSpan + (y + kSpan / 2)) * kSpan + (z + kSpan / 2);
    }
    std::int64_t KeyOf(const Pnt3& p) const { return Key(Coord(p.x), Coord(p.y), Coord(p.z)); }
};

bool Finite(const Pnt3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

} // namespace

// Returns the weights of a, b and c for the nearest point, not the point itself. Corners and edges
// are tested in turn before the interior formula applies. For a = (0, 0, 0), b = (1, 0, 0), c =
// (0, 1, 0) and p = (0.5, -1, 0), d1 = 0.5 and d3 = -0.5 lead to edge ab with v = 0.5, giving
// (0.5, 0.5, 0).
Pnt3 NearestInTriangle(const Pnt3& p, const Pnt3& a, const Pnt3& b, const Pnt3& c)
{
    const Pnt3 ab = b - a, ac = c - a, ap = p - a;
    const double d1 = Dot(ab, ap), d2 = Dot(ac, ap);
    if (d1 <= 0 && d2 <= 0)
        return Pnt3(1, 0, 0);
    const Pnt3 bp = p - b;
    const double d3 = Dot(ab, bp), d4 = Dot(ac, bp);
    if (d3 >= 0 && d4 <= d3)
        return Pnt3(0, 1, 0);
    const double vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) {
        const double v = d1 - d3 != 0 ? d1 / (d1 - d3) : 0;
        return Pnt3(1 - v, v, 0);
    }
    const Pnt3 cp = p - c;
    const double d5 = Dot(ab, cp), d6 = Dot(ac, cp);
    if (d6 >= 0 && d5 <= d6)
        return Pnt3(0, 0, 1);
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) {
        const double w = d2 - d6 != 0 ? d2 / (d2 - d6) : 0;
        return Pnt3(1 - w, 0, w);
    }
    const double va = d3 * d6 - d5 * d4;
    if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0) {
        const double w = (d4 - d3) + (d5 - d6) != 0 ? (d4 - d3) / ((d4 - d3) + (d5 - d6)) : 0;
        return Pnt3(0, 1 - w, w);
    }
    const double sum = va + vb + vc;
    if (!(sum != 0))
        return Pnt3(1, 0, 0);
    const double v = vb / sum, w = vc / sum;
    return Pnt3(1 - v - w, v, w);
}

// A quarter of the mean edge length, so 1 for a mean of 4. An edge shared by two faces is counted
// twice. A mesh without measurable edges gives 0, and with that as its reach CarryPencilLines
// returns nothing.
double PencilCarryReach(const TMeshBase& mesh)
{
    double sum = 0;
    int count = 0;
    for (int f = 0; f < mesh.GetFNum(); ++f) {
        const TFace& face = mesh.GetF(f);
        for (int k = 0; k < 3; ++k) {
            const double d = (mesh.GetV(face.p(k)).Pos() - mesh.GetV(face.p((k + 1) % 3)).Pos()).GetLength();
            if (std::isfinite(d)) {
                sum += d;
                ++count;
            }
        }
    }
    return count > 0 ? 0.25 * sum / count : 0;
}

cvector<FreehandLine> CarryPencilLines(const cvector<FreehandLine>& lines, const TMeshBase& mesh, double reach)
{
    cvector<FreehandLine> out;
    if (!(reach > 0) || mesh.GetFNum() == 0)
        return out;
    CellGrid grid;
    // PencilCarryReach is a quarter of the mean edge, so times 8 makes cells at least two mean
    // edges wide and a usual face falls in few of them.
    grid.side = std::max(reach, PencilCarryReach(mesh) * 8);
    // Only the cells that hold a point get their faces listed.
    std::unordered_map<std::int64_t, std::vector<int>> cells;
    for (const FreehandLine& line : lines)
        for (const Pnt3& p : line.SurfacePts)
            if (Finite(p))
                cells[grid.KeyOf(p)];
    if (cells.empty())
        return out;
    for (int f = 0; f < mesh.GetFNum(); ++f) {
        const TFace& face = mesh.GetF(f);
        Pnt3 lo(std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
            std::numeric_limits<double>::max());
        Pnt3 hi = lo * -1.0;
        for (int k = 0; k < 3; ++k) {
            const Pnt3& v = mesh.GetV(face.p(k)).Pos();
            for (int a = 0; a < 3; ++a) {
                // Growing the box by reach lists a face in each kept cell whose points it could be
                // near; the lookup below can then read a single cell per point.
                lo[a] = std::min(lo[a], v[a] - reach);
                hi[a] = std::max(hi[a], v[a] + reach);
            }
        }
        if (!Finite(lo) || !Finite(hi))
            continue;
        const std::int64_t x0 = grid.Coord(lo.x), x1 = grid.Coord(hi.x), y0 = grid.Coord(lo.y),
                           y1 = grid.Coord(hi.y), z0 = grid.Coord(lo.z), z1 = grid.Coord(hi.z);
        // A face wider than the cells it could meet is tested cell by cell only
        // while that is cheaper than walking the listed cells.
        const double span = double(x1 - x0 + 1) * double(y1 - y0 + 1) * double(z1 - z0 + 1);
        if (span > double(cells.size())) {
            for (auto& cell : cells) {
                const std::int64_t k = cell.first;
                const std::int64_t z = k % CellGrid::kSpan - CellGrid::kSpan / 2;
                const std::int64_t y = (k / CellGrid::kSpan) % CellGrid::kSpan - CellGrid::kSpan / 2;
                const std::int64_t x = k / CellGrid::kSpan / CellGrid::kSpan - CellGrid::kSpan / 2;
                if (x >= x0 && x <= x1 && y >= y0 && y <= y1 && z >= z0 && z <= z1)
                    cell.second.push_back(f);
            }
            continue;
        }
        for (std::int64_t x = x0; x <= x1; ++x)
            for (std::int64_t y = y0; y <= y1; ++y)
                for (std::int64_t z = z0; z <= z1; ++z) {
                    auto it = cells.find(CellGrid::Key(x, y, z));
                    if (it != cells.end())
                        it->second.push_back(f);
                }
    }

    // A point with no face within reach splits its line, and a piece with under two points is
    // dropped: hit, hit, miss, hit yields one piece of two points.
    for (const FreehandLine& line : lines) {
        FreehandLine piece;
        auto closePiece = [&]() {
            if (piece.SurfacePts.size() >= 2)
                out.push_back(piece);
            piece.Clear();
        };
        for (const Pnt3& p : line.SurfacePts) {
            int best = -1;
            double bestDistance = reach;
            Pnt3 bestBary, bestPoint;
            if (Finite(p)) {
                const auto it = cells.find(grid.KeyOf(p));
                if (it != cells.end())
                    for (int f : it->second) {
                        const TFace& face = mesh.GetF(f);
                        const Pnt3& a = mesh.GetV(face.p(0)).Pos();
                        const Pnt3& b = mesh.GetV(face.p(1)).Pos();
                        const Pnt3& c = mesh.GetV(face.p(2)).Pos();
                        const Pnt3 bary = NearestInTriangle(p, a, b, c);
                        const Pnt3 q = a * bary.x + b * bary.y + c * bary.z;
                        const double d = (q - p).GetLength();
                        // Accepts a distance of exactly reach. On a tie, as on an edge between two
                        // faces, the later face in the list wins.
                        if (d <= bestDistance) {
                            bestDistance = d;
                            best = f;
                            bestBary = bary;
                            bestPoint = q;
                        }
                    }
            }
            if (best < 0) {
                closePiece();
                continue;
            }
            const TFace& face = mesh.GetF(best);
            // The five arrays grow together, one entry per point. The weights found in space also
            // place the point in the 2D layout.
            piece.SurfacePts.push_back(bestPoint);
            piece.FaceIdx.push_back(best);
            piece.EdgeIdx.push_back(-1);
            piece.BaryCoords.push_back(bestBary);
            piece.FlatPts.push_back(mesh.GetV(face.p(0)).Pos2d() * bestBary.x
                + mesh.GetV(face.p(1)).Pos2d() * bestBary.y + mesh.GetV(face.p(2)).Pos2d() * bestBary.z);
        }
        closePiece();
    }
    return out;
}

// Adds a line from more whole if at least one of its points lies farther than reach from the
// points of into. Those points are gathered beforehand, so lines added here are not compared with
// each other. A line without points is never added.
void AddMissingPencilLines(cvector<FreehandLine>& into, const cvector<FreehandLine>& more, double reach)
{
    CellGrid grid;
    // With cells as wide as reach, a point within reach is at most one cell away on each axis, so
    // 27 cells suffice. The tiny fallback avoids dividing by zero.
    grid.side = reach > 0 ? reach : 1e-9;
    std::unordered_map<std::int64_t, std::vector<Pnt3>> held;
    for (const FreehandLine& line : into)
        for (const Pnt3& p : line.SurfacePts)
            held[grid.KeyOf(p)].push_back(p);
    auto isHeld = [&](const Pnt3& p) {
        const std::int64_t x = grid.Coord(p.x), y = grid.Coord(p.y), z = grid.Coord(p.z);
        for (std::int64_t dx = -1; dx <= 1; ++dx)
            for (std::int64_t dy = -1; dy <= 1; ++dy)
                for (std::int64_t dz = -1; dz <= 1; ++dz) {
                    const auto it = held.find(CellGrid::Key(x + dx, y + dy, z + dz));
                    if (it == held.end())
                        continue;
                    for (const Pnt3& q : it->second)
                        if ((q - p).GetLength() <= reach)
                            return true;
                }
        return false;
    };
    for (const FreehandLine& line : more) {
        bool there = true;
        for (unsigned k = 0; there && k < line.SurfacePts.size(); ++k)
            there = isHeld(line.SurfacePts[k]);
        if (!there)
            into.push_back(line);
    }
}

} // namespace gomb
