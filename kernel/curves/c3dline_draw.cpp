// Drawing of a surface polyline over its mesh with fixed-function OpenGL: lifted
// towards the viewer so the faces it lies on do not hide it, pieces on faces that
// turn away left out.
#include <GL/gl.h>

#include "kernel/curves/c3dline.h"
#include "kernel/curves/surface_lookups.h"
#include "kernel/geometry/angles_distances.h"
#include "kernel/geometry/draw_helpers.h"
#include "kernel/mesh/mesh_base.h"

namespace gomb {

namespace {

using surface::ValidFace;
using surface::ValidEdge;
using surface::UnitOrZero;
using surface::Facing;
using surface::Inner;

void Segment(const Pnt3& a, const Pnt3& b, const Pnt3& lift) { DrawLine(a + lift, b + lift); }

// Mode 2 hides the line altogether; the null check comes first so that GetVNum is not called on a
// null mesh.
bool Drawable(const TMeshBase* mesh, int mode) { return mesh && mesh->GetVNum() > 0 && mode != 2; }

// The normalised sum of the normals of the edge's faces.
Pnt3 EdgeNormal(const TMeshBase& m, int e)
{
    const TEdge& te = m.GetE(e);
    Pnt3 sum;
    for (int i = 0; i < 2; ++i)
        if (ValidFace(m, te.GetFIdx(i)))
            sum = sum + m.GetF(te.GetFIdx(i)).Norm();
    return UnitOrZero(sum);
}

// An invalid face gives a default point in place of a normal, so callers can pass cf values
// unchecked.
Pnt3 FaceNormal(const TMeshBase& m, int f) { return ValidFace(m, f) ? m.GetF(f).Norm() : Pnt3(); }

} // namespace

// Each piece is judged by the face it crosses: cf[0] for the first, ifs[i] for those between
// crossings, cf[1] for the last. All are shifted by the same offset along the view direction, so
// joined pieces stay joined.
void C3DLine::Draw(const TMeshBase* mesh, const Pnt3& dir, double lift) const
{
    if (!Drawable(mesh, mode))
        return;
    // A line in mode 1 without segments falls through and is drawn whole.
    if (mode == 1 && segments.size() > 0) {
        DrawPartial(mesh, dir, lift);
        return;
    }
    const TMeshBase& m = *mesh;
    const Pnt3 o = UnitOrZero(dir) * lift;
    const int n = int(ipt.size());
    if (n == 0) {
        if (Facing(m, cf[0], dir))
            Segment(cpt[0], cpt[1], o);
        return;
    }
    if (n == 1) {
        // With a single crossing both halves are drawn or neither is, so one end face turning away
        // hides the whole line.
        if (Facing(m, cf[0], dir) && Facing(m, cf[1], dir)) {
            Segment(cpt[0], ipt[0], o);
            Segment(cpt[1], ipt[0], o);
        }
        return;
    }
    if (edges.size() > 0 && Inner(m, edges[0]) && Facing(m, cf[0], dir))
        Segment(cpt[0], ipt[0], o);
    for (int i = 0; i + 1 < n; ++i) {
        // The list of edges may be shorter than the list of crossings, so the index is checked
        // before edges[i] is read.
        if (!guard::Valid(i, edges.size()) || !Inner(m, edges[i]))
            continue;
        // A piece whose face the line does not know is drawn.
        if (guard::Valid(i, ifs.size()) && ValidFace(m, ifs[i]) && !Facing(m, ifs[i], dir))
            continue;
        Segment(ipt[i], ipt[i + 1], o);
    }
    if (guard::Valid(n - 1, edges.size()) && Inner(m, edges[n - 1]) && Facing(m, cf[1], dir))
        Segment(ipt[n - 1], cpt[1], o);
}

void C3DLine::DrawOffByViewDir(const TMeshBase* mesh, const Pnt3& dir, double lift) const
{
    Draw(mesh, dir, lift);
}

void C3DLine::DrawPartial(const TMeshBase* mesh, const Pnt3& dir, double lift) const
{
    if (!mesh)
        return;
    const Pnt3 o = UnitOrZero(dir) * lift;
    for (unsigned i = 0; i < segments.size(); ++i)
        if (Facing(*mesh, segments[i].face, dir))
            Segment(segments[i].start, segments[i].end, o);
}

void C3DLine::DrawPartialOffByViewDir(const TMeshBase* mesh, const Pnt3& dir, double lift) const
{
    DrawPartial(mesh, dir, lift);
}

bool C3DLine::IsCptNeedDisplay(int i) const
{
    if (mode == 0)
        return true;
    if (mode == 2 || segments.size() == 0)
        return false;
    // A control point shows only if the visible part reaches it, so the segments must be stored in
    // order from start to end: only the first one's start and the last one's end are compared.
    if (i == 0)
        return (segments[0].start - cpt[0]).Magnitude() <= 1e-6;
    if (i == 1)
        return (segments[segments.size() - 1].end - cpt[1]).Magnitude() <= 1e-6;
    return false;
}

void C3DLine::DrawCpt(const TMeshBase* mesh, const Pnt3& dir) const
{
    if (!mesh || mode == 2)
        return;
    const Pnt3 o = UnitOrZero(dir) * 0.25;
    for (int i = 0; i < 2; ++i)
        if (Facing(*mesh, cf[i], dir) && IsCptNeedDisplay(i))
            DrawPoint(cpt[i] + o);
}

void C3DLine::DrawCpt(const TMeshBase* mesh, const Pnt3& dir, unsigned long startColour,
    unsigned long endColour) const
{
    if (!mesh || mode == 2)
        return;
    const Pnt3 o = UnitOrZero(dir) * double(0.35f);
    const unsigned long colours[2] = {startColour, endColour};
    for (int i = 0; i < 2; ++i) {
        if (!Facing(*mesh, cf[i], dir) || !IsCptNeedDisplay(i))
            continue;
        const unsigned long c = colours[i];
        // Red is in the lowest byte, then green, then blue: 0xFF8040 gives red 64/255, green
        // 128/255 and blue 1. The colour remains current in OpenGL after the call.
        glColor3f(float(c & 0xFF) / 255.0f, float((c >> 8) & 0xFF) / 255.0f, float((c >> 16) & 0xFF) / 255.0f);
        DrawPoint(cpt[i] + o);
    }
}

bool C3DLine::JudgeALineUpperOrLowerYvalue(Pnt3& a, Pnt3& b, double level, int side)
{
    if (side == 0) {
        if (a.y >= level && level >= b.y) {
            a.y = level;
            return true;
        }
        if (a.y <= level && level <= b.y) {
            b.y = level;
            return true;
        }
        return a.y <= level && b.y <= level;
    }
    if (side == 1) {
        if (a.y >= level && level >= b.y) {
            b.y = level;
            return true;
        }
        if (a.y <= level && level <= b.y) {
            a.y = level;
            return true;
        }
        return a.y >= level && b.y >= level;
    }
    return false;
}

// Here points are lifted along the surface normals instead of the view direction. The partial
// drawing of mode 1 ignores level and side.
void C3DLine::Draw(const TMeshBase* mesh, const Pnt3& view, double level, int side, double lift) const
{
    if (!Drawable(mesh, mode))
        return;
    if (mode == 1 && segments.size() > 0) {
        DrawPartial(mesh, view, lift);
        return;
    }
    const TMeshBase& m = *mesh;
    auto piece = [&](const Pnt3& a, const Pnt3& na, const Pnt3& b, const Pnt3& nb) {
        // The level is applied after lifting and to local copies, so the stored points are not
        // altered by the clipping.
        Pnt3 p = a + na * lift, q = b + nb * lift;
        if (JudgeALineUpperOrLowerYvalue(p, q, level, side))
            DrawLine(p, q);
    };
    const int n = int(ipt.size());
    if (n == 0) {
        if (Facing(m, cf[0], view))
            piece(cpt[0], FaceNormal(m, cf[0]), cpt[1], FaceNormal(m, cf[0]));
        return;
    }
    if (n == 1) {
        if (Facing(m, cf[0], view) && Facing(m, cf[1], view)) {
            // Both halves use the same blended normal at the crossing, so they meet in one lifted
            // point although their faces tilt differently.
            const Pnt3 mid = UnitOrZero(FaceNormal(m, cf[0]) + FaceNormal(m, cf[1]));
            piece(cpt[0], FaceNormal(m, cf[0]), ipt[0], mid);
            piece(cpt[1], FaceNormal(m, cf[1]), ipt[0], mid);
        }
        return;
    }
    // The code below reads edges up to index n - 1 without further checks, and n is at least 2
    // here, so edges[1] exists as well.
    if (edges.size() < unsigned(n))
        return;
    if (Inner(m, edges[0]) && Facing(m, cf[0], view)) {
        const Pnt3 at = Inner(m, edges[1]) ? EdgeNormal(m, edges[0]) : FaceNormal(m, m.GetE(edges[0]).GetFIdx(0));
        piece(cpt[0], FaceNormal(m, cf[0]), ipt[0], at);
    }
    for (int i = 0; i + 1 < n; ++i) {
        const bool facing = !guard::Valid(i, ifs.size()) || !ValidFace(m, ifs[i]) || Facing(m, ifs[i], view);
        if (!Inner(m, edges[i]) || !facing)
            continue;
        const Pnt3 from = EdgeNormal(m, edges[i]);
        // When the next edge fails the Inner test, the piece keeps the normal of its own starting
        // edge at both ends.
        const Pnt3 to = Inner(m, edges[i + 1]) ? EdgeNormal(m, edges[i + 1]) : from;
        piece(ipt[i], from, ipt[i + 1], to);
    }
    if (Inner(m, edges[n - 1]) && Facing(m, cf[1], view))
        piece(ipt[n - 1], EdgeNormal(m, edges[n - 1]), cpt[1], FaceNormal(m, cf[1]));
}

} // namespace gomb
