/*
 * Turns a closed outline into a flat triangle mesh. The loop is written into the triangulator's
 * input record, the triangulator runs with a switch string chosen by the kind of triangulation,
 * and its output is copied into the mesh. Both Triangulation overloads end in Run, which empties
 * the mesh when a step fails. Outline points come first in the point list, and extra points follow
 * them; the segment indices and the boundary marks both rely on that order.
 */
#include "kernel/shape/outline_triangulation.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <exception>

#include "kernel/mesh/mesh_base.h"

using gomb::cvector;
using gomb::Pnt2;
using gomb::Pnt3;
using gomb::TMeshBase;
using gomb::TVert;

namespace shape {

namespace {

// The area of the loop (shoelace, closing segment included).
double LoopArea(const cvector<Pnt2>& loop)
{
    // The sum is negative for one direction of the loop, so its absolute value is taken. A square
    // of side 2 from the origin sums to 8, giving 4.
    double twice = 0.0;
    const int n = int(loop.size());
    for (int i = 0; i < n; ++i) {
        const Pnt2& a = loop[i];
        const Pnt2& b = loop[(i + 1) % n];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::fabs(twice) * 0.5;
}

// Runs the triangulator on the loop (and extra points) into mesh; the records are
// released on every path.
bool Run(const char* switches, const cvector<Pnt2>& loop, const cvector<Pnt2>* extra, TMeshBase& mesh)
{
    triangulateio in, out;
    try {
        BuildTriangulateioInfoFromLoop(loop, in);
        if (extra && extra->size() > 0) {
            // The count after repeats were dropped, which can be smaller than loop.size().
            const int k = in.numberofpoints;
            const int all = k + int(extra->size());
            // Outline points keep their places, so the segment indices stay valid. With 3 outline
            // points and 2 extra ones, the extras fill entries 6 to 9.
            float* points = triangulateio::Alloc<float>(size_t(all) * 2);
            for (int i = 0; i < 2 * k; ++i)
                points[i] = in.pointlist[i];
            for (int i = 0; i < int(extra->size()); ++i) {
                points[2 * (k + i)] = float((*extra)[i].x);
                points[2 * (k + i) + 1] = float((*extra)[i].y);
            }
            std::free(in.pointlist);
            in.pointlist = points;
            in.numberofpoints = all;
        }
        if (!DoTriangulation(switches, &in, &out, nullptr) || !AddTriedInfoToMesh(&mesh, out)) {
            mesh.clear();
            return false;
        }
        mesh.ComputeNormals(true, true);
        return true;
    } catch (const std::exception&) {
        mesh.clear();
        return false;
    }
}

} // namespace

std::string QualitySwitches(double area)
{
    // Two decimals keep six significant digits from 1000 on; a smaller bound (an
    // outline drawn zoomed in) keeps six as well, so that the triangles are cut
    // alike at every zoom.
    int decimals = 2;
    // For 250 the logarithm's floor is 2, giving 3 decimals (250.000); for 0.05 it is -2, giving 7
    // (0.0500000). The cap of 12 leaves fewer digits below 1e-7.
    if (area > 0.0 && area < 1000.0)
        decimals = std::min(12, 5 - int(std::floor(std::log10(area))));
    // Room for the longest fixed form of a double, 309 digits before the point. to_chars writes no
    // terminator, hence the append by range.
    char number[400];
    const auto res = std::to_chars(number, number + sizeof(number), area, std::chars_format::fixed, decimals);
    std::string s = "pq30a";
    s.append(number, res.ptr);
    s += "Yesz";
    return s;
}

bool Triangulation(const cvector<Pnt2>& loop, TMeshBase& mesh, int type, float refArea)
{
    if (loop.size() < 3)
        return false;
    std::string switches;
    if (type == kTriQuality) {
        const double area = double(refArea);
        // The bound the triangulator reads is the printed one.
        const double printed = std::isfinite(area) ? std::round(area * 100.0) / 100.0 : area;
        // An outline of area 500000 with a bound of 4 has the ratio 125000 and is refused.
        if (!std::isfinite(area) || !(printed > 0.0) || LoopArea(loop) / printed > kMaxAreaRatio) {
            mesh.clear();
            return false;
        }
        switches = QualitySwitches(area);
    } else if (type == kTriPlain) {
        switches = "ez";
    } else {
        switches = "pYez";
    }
    return Run(switches.c_str(), loop, nullptr, mesh);
}

void Triangulation(const cvector<Pnt2>& loop, const cvector<Pnt2>& extra, TMeshBase& mesh)
{
    // No result is returned: a failure shows only as an empty mesh.
    Run("pYYez", loop, &extra, mesh);
}

void BuildTriangulateioInfoFromLoop(const cvector<Pnt2>& loop, triangulateio& io)
{
    io.clear();
    // The outline in single precision, each point different from the one before.
    cvector<Pnt2> kept;
    for (unsigned i = 0; i < loop.size(); ++i) {
        // Rounded before comparing, since 1.0 and 1.00000001 differ as doubles but are the same
        // float.
        const Pnt2 p(float(loop[i].x), float(loop[i].y));
        if (kept.size() > 0) {
            const Pnt2& q = kept[int(kept.size()) - 1];
            if (p.x == q.x && p.y == q.y)
                continue;
        }
        kept.push_back(p);
    }
    // Neighbours already differ, so at most one point goes; the size test keeps a lone point.
    while (kept.size() > 1 && kept[int(kept.size()) - 1].x == kept[0].x && kept[int(kept.size()) - 1].y == kept[0].y)
        kept.pop_back();
    const int n = int(kept.size());
    io.numberofpoints = n;
    io.numberofsegments = n;
    io.numberofholes = 0;
    io.pointlist = triangulateio::Alloc<float>(size_t(n) * 2);
    io.segmentlist = triangulateio::Alloc<int>(size_t(n) * 2);
    for (int i = 0; i < n; ++i) {
        io.pointlist[2 * i] = float(kept[i].x);
        io.pointlist[2 * i + 1] = float(kept[i].y);
        io.segmentlist[2 * i] = i;
        // The modulo closes the chain: 4 points give 0-1, 1-2, 2-3, 3-0.
        io.segmentlist[2 * i + 1] = (i + 1) % n;
    }
}

bool AddTriedInfoToMesh(TMeshBase* mesh, const triangulateio& io)
{
    if (!mesh)
        return false;
    mesh->clear();
    if (io.numberoftriangles <= 0 || io.numberofpoints <= 0 || io.numberofedges <= 0 || io.numberofsegments <= 0 ||
        !io.trianglelist || !io.pointlist)
        return false;
    const int nv = io.numberofpoints;
    // The stride between triangles; only the first three entries of each are used.
    const int corners = io.numberofcorners > 0 ? io.numberofcorners : 3;
    // All indices are checked before anything is filled in, so a bad one leaves the mesh empty.
    for (int t = 0; t < io.numberoftriangles; ++t)
        for (int k = 0; k < 3; ++k) {
            const int v = io.trianglelist[corners * t + k];
            if (v < 0 || v >= nv)
                return false;
        }
    mesh->SetFNum(io.numberoftriangles);
    for (int t = 0; t < io.numberoftriangles; ++t) {
        const int* c = io.trianglelist + corners * t;
        mesh->GetF(t).SetIndex(c[0], c[1], c[2]);
    }
    mesh->SetVNum(nv);
    for (int i = 0; i < nv; ++i) {
        TVert& v = mesh->GetV(i);
        v.Pos() = Pnt3(io.pointlist[2 * i], io.pointlist[2 * i + 1], 0.0);
        // Relies on one segment per outline point: with 4 segments, vertices 0 to 3 are marked and
        // later ones are not.
        v.IsOnBoundary() = i < io.numberofsegments;
    }
    mesh->CreateMeshEdges();
    return true;
}

} // namespace shape
