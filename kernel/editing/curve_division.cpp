/*
 * Divides a mesh in two along a chain of surface lines. The edges the lines cross are marked
 * first, and a flood fill over the remaining edges then labels connected vertices. The geometry at
 * the first crossing decides which label is inside and which outside, and those two labels are
 * spread to all vertices and from them to the uncut faces. The mesh is only read; results go to
 * the three output lists.
 */
#include "kernel/editing/curve_division.h"

#include <vector>

using gomb::C3DLine;
using gomb::cvector;
using gomb::Pnt3;
using gomb::TMeshBase;

bool DivideByCrossedEdges(const TMeshBase& mesh, const cvector<C3DLine>& lines, cvector<int>& vertSide,
    cvector<int>& faceSide, cvector<bool>& edgeCut)
{
    const int nv = mesh.GetVNum(), ne = mesh.GetENum(), nf = mesh.GetFNum();
    vertSide = cvector<int>(static_cast<unsigned>(nv), 0);
    faceSide = cvector<int>(static_cast<unsigned>(nf), 0);
    edgeCut = cvector<bool>(static_cast<unsigned>(ne), false);

    int firstLine = -1;
    for (int k = 0; k < static_cast<int>(lines.size()); ++k) {
        const C3DLine& line = lines[k];
        for (int j = 0; j < line.GetedgesCount(); ++j) {
            const int e = line.Getedges(j);
            if (e >= 0 && e < ne) {
                edgeCut[e] = true;
                // Remembers the first line with a valid crossing; the search for that crossing
                // further down relies on it to end.
                if (firstLine == -1)
                    firstLine = k;
            }
        }
    }
    if (firstLine == -1)
        return false;

    // Regions of vertices joined by uncut edges.
    std::vector<int> region(static_cast<size_t>(nv), -1);
    std::vector<int> stack;
    int regions = 0;
    for (int s = 0; s < nv; ++s) {
        if (region[s] != -1)
            continue;
        // Marked before it is pushed, as the neighbours are below, so no vertex enters the stack
        // twice.
        region[s] = regions;
        stack.push_back(s);
        while (!stack.empty()) {
            const int v = stack.back();
            stack.pop_back();
            for (int e : mesh.GetV(v).AdjE()) {
                if (e < 0 || e >= ne || edgeCut[e])
                    continue;
                const int w = mesh.GetE(e).p(0) == v ? mesh.GetE(e).p(1) : mesh.GetE(e).p(0);
                if (w >= 0 && w < nv && region[w] == -1) {
                    region[w] = regions;
                    stack.push_back(w);
                }
            }
        }
        ++regions;
    }

    // Which end of the first crossed edge lies left of the direction of travel.
    const C3DLine& line = lines[firstLine];
    int j = 0;
    while (line.Getedges(j) < 0 || line.Getedges(j) >= ne)
        ++j;
    const int e = line.Getedges(j);
    const Pnt3 x = line.Getipt(j);
    Pnt3 before = j == 0 ? line.Getcpt(0) : line.Getipt(j - 1);
    Pnt3 travel = x - before;
    // A crossing that coincides with the point before it gives no direction, so the way onward to
    // the next point is used.
    if (travel.Magnitude() < 1e-12)
        travel = (j + 1 < line.GetiptCount() ? line.Getipt(j + 1) : line.Getcpt(1)) - x;
    const int face = mesh.GetE(e).GetFIdx(0);
    const Pnt3 c0 = mesh.GetV(mesh.GetF(face).GetIndex(0)).Pos();
    const Pnt3 c1 = mesh.GetV(mesh.GetF(face).GetIndex(1)).Pos();
    const Pnt3 c2 = mesh.GetV(mesh.GetF(face).GetIndex(2)).Pos();
    const Pnt3 normal = (c1 - c0).Cross(c2 - c1);
    // With normal (0,0,1) and travel (1,0,0) this gives (0,1,0), the left hand seen from outside.
    const Pnt3 left = normal.Cross(travel);
    const int v0 = mesh.GetE(e).p(0), v1 = mesh.GetE(e).p(1);
    if (v0 < 0 || v0 >= nv || v1 < 0 || v1 >= nv)
        return false;
    const Pnt3 d = mesh.GetV(v0).Pos() - x;
    const bool v0Left = d.x * left.x + d.y * left.y + d.z * left.z > 0.0;
    const int inside = region[v0Left ? v0 : v1];
    const int outside = region[v0Left ? v1 : v0];
    // One region at both ends means a path of uncut edges leads round the curve.
    if (inside == outside)
        return false;

    for (int v = 0; v < nv; ++v)
        vertSide[v] = region[v] == inside ? 1 : (region[v] == outside ? -1 : 0);
    for (int f = 0; f < nf; ++f) {
        bool cut = false;
        for (int i = 0; i < 3; ++i) {
            const int fe = mesh.GetF(f).GetEdgeRef(i);
            if (fe >= 0 && fe < ne && edgeCut[fe])
                cut = true;
        }
        // One corner speaks for the whole face: with no cut edge, its corners share a region.
        const int corner = mesh.GetF(f).GetIndex(0);
        if (cut || corner < 0 || corner >= nv)
            continue;
        faceSide[f] = vertSide[corner] == 1 ? -1 : (vertSide[corner] == -1 ? 1 : 0);
    }
    return true;
}
