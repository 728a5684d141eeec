// Triangle bands between a mesh rim and a closed polyline.
#include "kernel/editing/loop_strip.h"

#include <algorithm>

#include "kernel/editing/face_source.h"
#include "kernel/shape/loop_normal.h"

using gomb::cvector;
using gomb::Pnt3;
using gomb::TFace;
using gomb::TMeshBase;
using gomb::TVert;

namespace {

// Builds a triangle band between two closed rows of points and prepares a row to match another.
// Neither row repeats its first point. BuildLoopStrip starts at entry 0 of both and advances along
// one or the other, so they should wind alike and start close together, which is what OrientRowTo
// arranges.
void AddFace(TMeshBase& mesh, int a, int b, int c)
{
    TFace face;
    face.SetIndex(a, b, c);
    face.GetSubMeshID() = 0;
    gomb::SrcFaceID(face) = -1;
    mesh.SetF(face);
}

double Dist(const Pnt3& a, const Pnt3& b) { return (a - b).Magnitude(); }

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
        // Takes the shorter of the two possible diagonals, the rim on a tie, until one side is
        // used up. Each step adds one face: n = 4 and m = 3 give 7.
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
    // Perpendicular normals also reverse the row. This comes before the nearest search because
    // reversing changes the indices.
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
