// The small geometric functions of the intersect-and-merge: the face-side
// crossing test of its trace, pulling a rim vertex
// in, joining surface lines, signed barycentric coordinates.
#include "kernel/editing/intersect_merge.h"
#include "kernel/geometry/side_tests.h"

using gomb::C3DLine;
using gomb::cvector;
using gomb::Pnt3;
using gomb::TMeshBase;

// Compares the signed offsets of p and q from the plane of face f, then tests the crossing point
// against the three sides. x is already written when that last test fails, so it means something
// only on true.
bool SideCrossesFace(const TMeshBase& m, int f, const Pnt3& p, const Pnt3& q, Pnt3& x, bool& firstBehind)
{
    auto corner = [&m, f](int i) { return m.GetV(m.GetF(f).GetIndex(i)).Pos(); };
    const Pnt3 n = (corner(1) - corner(0)).Cross(corner(2) - corner(1));
    const Pnt3 c = corner(0);
    const double sp = (p - c).dotmultiple(n), sq = (q - c).dotmultiple(n);
    // An end exactly on the plane still counts as a crossing. Equal offsets, as when the side lies
    // in the plane, would make the division below zero by zero.
    if (sp * sq > 0.0 || sp == sq)
        return false;
    // With sp = 2 and sq = -1 the point lies 2/3 of the way from p to q; the unnormalised length
    // of n cancels out.
    x = p + (q - p) * (sp / (sp - sq));
    for (int i = 0; i < 3; ++i) {
        const Pnt3 a = corner(i), b = corner((i + 1) % 3);
        if ((b - a).Cross(x - a).dotmultiple(n) < 0.0)
            return false;
    }
    firstBehind = sp < 0.0;
    return true;
}

Pnt3 AdjustBoundaryVertex(TMeshBase* mesh, int vertex)
{
    if (!mesh || vertex < 0 || vertex >= mesh->GetVNum())
        return Pnt3();
    Pnt3& pos = mesh->GetV(vertex).Pos();
    Pnt3 sum;
    int count = 0;
    for (int e : mesh->GetV(vertex).AdjE()) {
        const gomb::TEdge& edge = mesh->GetE(e);
        // Edges with a single face run along the rim; skipping them leaves only neighbours that
        // pull the vertex inwards.
        if (edge.GetFIdx(1) == -1)
            continue;
        const int other = edge.OtherEnd(vertex);
        sum += mesh->GetV(other).Pos() - pos;
        ++count;
    }
    // Moves a third of the mean offset: two offsets summing to (6, 0, 0) give a step of (1, 0, 0).
    if (count > 0)
        pos += sum * (1.0 / (3.0 * count));
    return pos;
}

void MergeClinesIntoOne(const cvector<C3DLine>& lines, C3DLine& line)
{
    if (lines.empty())
        return;
    // Clearing comes before any reading, so line must not be an element of lines.
    line.ClearCline();
    const int n = static_cast<int>(lines.size());
    line.Setcpt(lines[0].Getcpt(0), 0);
    line.Setcf(lines[0].Getcf(0), 0);
    for (int k = 0; k < n; ++k) {
        const C3DLine& l = lines[k];
        for (int j = 0; j < l.GetiptCount(); ++j)
            line.Setipt(l.Getipt(j));
        for (int j = 0; j < l.GetedgesCount(); ++j)
            line.Setedges(l.Getedges(j));
        for (int j = 0; j < l.GetifsCount(); ++j)
            line.Setifs(l.Getifs(j));
        // Only the outermost end faces stay as cf, so the face at each joint is kept among the
        // passed faces.
        if (k + 1 < n)
            line.Setifs(l.Getcf(1));
    }
    line.Setcpt(lines[n - 1].Getcpt(1), 1);
    line.Setcf(lines[n - 1].Getcf(1), 1);
}

void GetBarycentCoorIn3D(Pnt3 p, Pnt3 a, Pnt3 b, Pnt3 c, float& u, float& v, float& w)
{
    const double whole = (b - a).Cross(c - a).Magnitude();
    double du = (b - p).Cross(c - p).Magnitude() / whole;
    double dv = (c - p).Cross(a - p).Magnitude() / whole;
    double dw = (a - p).Cross(b - p).Magnitude() / whole;
    // Magnitudes carry no sign, so a weight turns negative when p lies across that side from the
    // opposite corner.
    if (IsOnDiffSide(p, b, c, a))
        du = -du;
    if (IsOnDiffSide(p, a, c, b))
        dv = -dv;
    if (IsOnDiffSide(p, a, b, c))
        dw = -dw;
    // Off the triangle's plane the areas no longer add up to one; dividing by their sum restores
    // that.
    const float sum = static_cast<float>(du) + static_cast<float>(dv) + static_cast<float>(dw);
    u = static_cast<float>(du / sum);
    v = static_cast<float>(dv / sum);
    w = static_cast<float>(dw / sum);
}
