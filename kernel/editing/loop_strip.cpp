// Triangle bands between a mesh rim and a closed polyline.
#include "kernel/editing/loop_strip.h"

#include <algorithm>

#include "kernel/editing/face_source.h"
#include "kernel/geometry/centres_bounds.h"
#include "kernel/shape/loop_normal.h"

using gomb::cvector;
using gomb::Pnt3;
using gomb::TFace;
using gomb::TMeshBase;
using gomb::TVert;

namespace {

void AddFace(TMeshBase& mesh, int a, int b, int c)
{
    TFace face;
    face.SetIndex(a, b, c);
    face.GetSubMeshID() = 0;
    gomb::SrcFaceID(face) = -1;
    mesh.SetF(face);
}

double Dist(const Pnt3& a, const Pnt3& b) { return (a - b).Magnitude(); }

constexpr double kRimReach = 4.0;

} // namespace

bool BuildLoopStrip(const cvector<Pnt3>& rim, const cvector<Pnt3>& curve, TMeshBase& strip)
{
    const int n = static_cast<int>(rim.size());
    const int m = static_cast<int>(curve.size());
    if (n < 3 || m < 3)
        return false;
    strip.clear();
    strip.BoxValid = false;
    for (const Pnt3& p : rim) {
        TVert v;
        v.Pos() = p;
        strip.SetV(v);
    }
    for (const Pnt3& p : curve) {
        TVert v;
        v.Pos() = p;
        strip.SetV(v);
    }
    int i = 0, j = 0;
    while (i < n || j < m) {
        const int r0 = i % n, r1 = (i + 1) % n, c0 = j % m, c1 = (j + 1) % m;
        const bool stepRim =
            j == m || (i < n && Dist(rim[r1], curve[c0]) <= Dist(rim[r0], curve[c1]));
        if (stepRim) {
            AddFace(strip, r0, r1, n + c0);
            ++i;
        } else {
            AddFace(strip, n + c1, n + c0, r0);
            ++j;
        }
    }
    strip.CreateMeshEdges();
    strip.ComputeNormals(false, true);
    strip.SetBoundaryFlag(0, 0, 0);
    return true;
}

void OrientRowTo(const cvector<Pnt3>& reference, cvector<Pnt3>& row)
{
    if (row.empty() || reference.empty())
        return;
    const Pnt3 a = GetLoopNormal(reference);
    const Pnt3 b = GetLoopNormal(row);
    if (a.x * b.x + a.y * b.y + a.z * b.z <= 0.0)
        std::reverse(row.begin(), row.end());
    int nearest = 0;
    double best = Dist(row[0], reference[0]);
    for (int i = 1; i < static_cast<int>(row.size()); ++i) {
        const double d = Dist(row[i], reference[0]);
        if (d < best) {
            best = d;
            nearest = i;
        }
    }
    std::rotate(row.begin(), row.begin() + nearest, row.end());
}

bool PatchRimToLoop(TMeshBase& piece, const cvector<Pnt3>& loop, TMeshBase& patch)
{
    if (loop.size() < 3)
        return false;
    piece.AverageLenCalculation();
    piece.SetBoundaryFlag(0, 0, 0);
    cvector<cvector<int>> loopVerts, loopEdges;
    piece.FindBLoop(loopVerts, loopEdges);

    const Pnt3 c = GetBarycenter(loop);
    int winner = -1;
    double best = 1000000.0;
    for (int k = 0; k < static_cast<int>(loopVerts.size()); ++k) {
        if (loopVerts[k].size() < 3)
            continue;
        cvector<Pnt3> pts;
        for (int v : loopVerts[k])
            pts.push_back(piece.GetV(v).Pos());
        pts.push_back(pts[0]);
        const double d = Dist(GetBarycenter(pts), c);
        if (d < best) {
            best = d;
            winner = k;
        }
    }
    // The cut rim lies a ring or two of faces off the curve, on a slant; on fine
    // meshes its barycentre moves more than two edge lengths from the curve's.
    if (winner == -1 || best > kRimReach * piece.GetAverageELen())
        return false;

    const cvector<int>& verts = loopVerts[winner];
    cvector<Pnt3> rim;
    for (int v : verts)
        rim.push_back(piece.GetV(v).Pos());
    // The band's rim edges must run against piece's faces along the rim.
    const int e = piece.GetEdgeIdBy(verts[0], verts[1]);
    int f = piece.GetE(e).GetFIdx(0);
    if (f == -1)
        f = piece.GetE(e).GetFIdx(1);
    if (f != -1) {
        const TFace& face = piece.GetF(f);
        for (int a = 0; a < 3; ++a) {
            if (face.GetIndex(a) == verts[0] && face.GetIndex((a + 1) % 3) == verts[1]) {
                std::reverse(rim.begin(), rim.end());
                break;
            }
        }
    }
    cvector<Pnt3> row = loop;
    OrientRowTo(rim, row);
    return BuildLoopStrip(rim, row, patch);
}
