// The free-hand tool's stretching: a base loop laid on a part (a closed stroke,
// or a thin loop around a line), a path stroke stood up on the part, and the
// kernel's sweep that pulls the new piece out of the surface.
#include "app/tools/deform/free_hand_stretch.h"

#include <GL/gl.h>

#include <cmath>

#include "app/model/part_paint_copy.h"
#include "app/model/tool_document.h"
#include "app/tools/deform/axis_deform.h"
#include "app/tools/shared/f3d_default_action.h"
#include "app/views/tool_view.h"
#include "foundation/point_ops.h"
#include "kernel/geometry/angles_distances.h"
#include "kernel/geometry/axis_rotation.h"
#include "kernel/geometry/index_lists.h"
#include "kernel/shape/outline_meshes.h"
#include "kernel/shape/outline_prep.h"
#include "kernel/shape/xtoymodel.h"
#include "platform/prompter.h"
#include "viewlib/select_send.h"

using gomb::cvector;
using gomb::Pnt2;
using gomb::Pnt3;

namespace {

void AddOnce(cvector<int>& list, int v)
{
    if (v >= 0 && !IsInTheVarray(v, list))
        list.push_back(v);
}

} // namespace

void FreeHandStretch::AfterStretch(int part, int mode, const partpaint::PaintBefore& paint)
{
    gomb::XSubToy& toy = m_tool.Document()->Model().subToys[part];
    toy.mesh3D.AverageELenValid = false;
    // The sweep gave the part new faces: the faces it kept show their paint
    // still, the new piece the part's colour.
    partpaint::TransferPaintToNewMesh(*m_tool.Document(), toy.mesh3D, paint, toy.color);
    gomb::cvector<bool> flags(unsigned(m_tool.Document()->Model().size()), false);
    flags[part] = true;
    const int keep = m_tool.GetSubMode();
    m_tool.SetSubMode(mode);
    m_tool.RecordGeometryStep(flags);
    m_tool.SetSubMode(keep);
}

void FreeHandStretch::CommitLoopStretch(int, int)
{
    // A stroke over no part (or after Alt navigation) has nothing to stretch.
    if (m_tool.StrokeParts().size() == 0 || !m_tool.DeformMesh(m_tool.StrokeParts()[0]))
        return;
    const int part = m_tool.StrokeParts()[0];
    gomb::XSubToy& toy = m_tool.Document()->Model().subToys[part];
    if (m_tool.DeformState() == -1) {
        if (!axisdeform::IsClosedStroke(m_tool.Stroke2D()))
            return;
        if (BuildStretchLoop(m_tool.SurfaceCurve(), m_tool.Stroke2D(), part)) {
            m_tool.DeformState() = 0;
            toy.surfSpline = m_tool.SurfaceCurve();
            m_tool.StretchState() = part;
        } else {
            toy.surfSpline.Clear();
        }
        return;
    }
    if (m_tool.DeformState() != 0 || part != m_tool.StretchState())
        return;
    if (!BuildLoopStretchPath(toy.surfSpline, part, m_tool.Stroke2D(), m_tool.StretchData())) {
        m_tool.Stroke2D().clear();
        m_tool.StretchData().clear();
        return;
    }
    toy.sweepPts = m_tool.StretchData();
    gomb::TMeshBase swept;
    const partpaint::PaintBefore paint = partpaint::PaintOf(toy.mesh3D);
    if (toy.Extrusion(swept, toy.surfSpline, m_tool.StretchData(), m_tool.Stroke2D())) {
        m_tool.DeformState() = -1;
        toy.surfSpline.Clear();
        AfterStretch(part, 29, paint);
    } else {
        // Loop and path were laid, but no sound piece could be swept along
        // them (a low arch, say): the part stays as it was, and says so.
        platform::Message(shape::kMsgFailed);
        m_tool.Stroke2D().clear();
        m_tool.StretchData().clear();
        toy.sweepPts.clear();
    }
}

void FreeHandStretch::DropStretchLoop()
{
    // The part carries the loop only for the path stroke that should follow;
    // once the gesture is left no path can use it, and it would stay drawn on
    // the part (and be saved with it).
    if (m_tool.Document() && m_tool.GetSubMode() == 29 && m_tool.DeformState() == 0 && m_tool.StretchState() >= 0
        && m_tool.StretchState() < m_tool.Document()->Model().size())
        m_tool.Document()->Model().subToys[m_tool.StretchState()].surfSpline.Clear();
    m_tool.StretchState() = -1;
}

void FreeHandStretch::CommitLineStretch(int, int)
{
    if (m_tool.StrokeParts().size() == 0 || !m_tool.DeformMesh(m_tool.StrokeParts()[0]))
        return;
    const int part = m_tool.StrokeParts()[0];
    gomb::XSubToy& toy = m_tool.Document()->Model().subToys[part];
    const bool looped = BuildLineStretchLoop(m_tool.Stroke2D(), part, m_tool.SurfaceCurve());
    if (looped)
        toy.surfSpline = m_tool.SurfaceCurve();
    else
        toy.surfSpline.Clear();
    if (!BuildLineStretchPath(toy.surfSpline, part, m_tool.Stroke2D(), m_tool.StretchData())) {
        m_tool.Stroke2D().clear();
        m_tool.StretchData().clear();
        toy.surfSpline.Clear();
        return;
    }
    toy.sweepPts = m_tool.StretchData();
    gomb::TMeshBase swept;
    const partpaint::PaintBefore paint = partpaint::PaintOf(toy.mesh3D);
    if (toy.Extrusion_2(swept, toy.surfSpline, m_tool.StretchData(), m_tool.Stroke2D())) {
        toy.extraMeshes.push_back(gomb::TMesh(swept));
        AfterStretch(part, 30, paint);
    } else {
        // A stroke too short for a loop is refused quietly; a loop and path
        // along which no sound piece could be swept say so.
        if (looped)
            platform::Message(shape::kMsgFailed);
        m_tool.Stroke2D().clear();
        m_tool.StretchData().clear();
        toy.surfSpline.Clear();
        toy.sweepPts.clear();
    }
}

bool FreeHandStretch::BuildStretchLoop(gomb::C3DSpline& out, cvector<CPoint>& stroke, int part)
{
    gomb::TMesh* mesh = m_tool.DeformMesh(part);
    if (!mesh)
        return false;
    // A pointer held still for a moment repeats its window point; two equal
    // points would ask for a surface line of no length, which cannot be laid,
    // and the whole loop would be lost.
    cvector<CPoint> distinct;
    for (int i = 0; i < int(stroke.size()); ++i)
        if (distinct.size() == 0 || stroke[i] != distinct[int(distinct.size()) - 1])
            distinct.push_back(stroke[i]);
    stroke = distinct;
    if (stroke.size() <= 2)
        return false;
    out.Clear();
    cvector<Pnt2> loop;
    for (int i = 0; i < int(stroke.size()); ++i)
        loop.push_back(Pnt2(stroke[i].x, stroke[i].y));
    if (!IsLoopPtsAnticlockwise(loop)) {
        cvector<CPoint> reversed;
        for (int i = int(stroke.size()) - 1; i >= 0; --i)
            reversed.push_back(stroke[i]);
        stroke = reversed;
    }
    const CPoint first = stroke[0], last = stroke[int(stroke.size()) - 1];
    if (std::hypot(double(last.x - first.x), double(last.y - first.y)) > 0.01)
        stroke.push_back(first);
    cvector<Pnt3> pts;
    cvector<int> faces;
    for (int i = 0; i < int(stroke.size()); ++i) {
        const int f = m_tool.PickFaceAt(*mesh, stroke[i].x, stroke[i].y);
        if (f < 0)
            return false;
        pts.push_back(m_tool.PointOnFaceAt(*mesh, f, stroke[i].x, stroke[i].y));
        faces.push_back(f);
    }
    const int n = int(pts.size());
    for (int i = 0; i + 1 < n; ++i) {
        out.spline.AddCtrlPoint(pts[i]);
        out.ctrlFaces.push_back(faces[i]);
    }
    out.spline.ChangeMode(4);
    for (int i = 0; i + 1 < n; ++i) {
        Pnt3 p = pts[i], q = pts[i + 1];
        const int f = faces[i], g = faces[i + 1];
        const Pnt3 N = mesh->GetIntersectPlaneNorm(p, f, q, g);
        const Pnt3 D = (mesh->GetF(f).Norm() + mesh->GetF(g).Norm()).Normalize();
        gomb::C3DLine line;
        int endFace = g;
        Pnt3 endPt = q;
        if (!line.CreateInModel(D, mesh, f, p, endFace, endPt, q, N, 0, -1)) {
            out.Clear();
            return false;
        }
        out.lines.push_back(line);
    }
    return true;
}

bool FreeHandStretch::BuildLineStretchLoop(const cvector<CPoint>& stroke, int part, gomb::C3DSpline& out)
{
    gomb::TMesh* mesh = m_tool.DeformMesh(part);
    if (!mesh || stroke.size() == 0)
        return false;
    const CPoint first = stroke[0], last = stroke[int(stroke.size()) - 1];
    Pnt3 A, B;
    const int fA = m_tool.PickPointAt(*mesh, A, first.x, first.y);
    const int fB = m_tool.PickPointAt(*mesh, B, last.x, last.y);
    if (fA < 0 || fB < 0)
        return false;
    mesh->AverageLenCalculation();
    const float w = float(0.125 * mesh->GetAverageELen());
    const Pnt3 V = m_tool.ViewDirection();
    gomb::C3DSpline guide;
    guide.spline.AddCtrlPoint(A);
    guide.spline.AddCtrlPoint(B);
    guide.ctrlFaces.push_back(fA);
    guide.ctrlFaces.push_back(fB);
    guide.spline.ChangeMode(1);
    {
        ModelSpaceScope scope(m_tool.View());
        if (!guide.Draw(*mesh, V, false, true, 0))
            return false;
    }
    const double C = guide.GetLength();
    if (4 * w > C)
        return false;
    const float f59 = 5.0f / 9.0f, f89 = 8.0f / 9.0f;
    const double W = w;
    const double positions[9] = {W / 3, 2 * W / 3, W, W + (C - 2 * W) / 4, W + (C - 2 * W) / 2,
        W + 3 * (C - 2 * W) / 4, C - W, C - 2 * W / 3, C - W / 3};
    const double halves[9] = {std::sqrt(double(f59)) * W, std::sqrt(double(f89)) * W, W, W, W, W, W,
        std::sqrt(double(f89)) * W, std::sqrt(double(f59)) * W};
    const Pnt3 D = (B - A).Normalize();
    cvector<Pnt3> left, right;
    cvector<int> leftFaces, rightFaces;
    for (int k = 0; k < 9; ++k) {
        Pnt3 p;
        int fid = -1;
        if (!guide.GetPointAndFidByLength(positions[k], p, fid) || fid < 0)
            return false;
        const Pnt3 m = mesh->GetF(fid).Norm();
        // The axis matrix turns a point clockwise seen from the tip of m, so the
        // "left" walk goes to the right of A -> B: the loop A, left points, B,
        // right points then runs anticlockwise seen from outside, and its inside
        // is the thin strip, not the rest of the part.
        gomb::MatX4 quarter;
        GetRotMatrixByAxis(1.5707963267948966, m, quarter);
        const Pnt3 Dq = D * quarter;
        const Pnt3 normal = m.Cross(Dq);
        for (int side = 0; side < 2; ++side) {
            cvector<Pnt3> pts;
            cvector<int> edges, faces;
            const Pnt3 dir = side == 0 ? Dq : Dq * -1.0;
            if (!mesh->InterPlaneWithLen(p, fid, normal, dir, halves[k], pts, edges, faces, false)
                || pts.size() == 0 || faces.size() == 0)
                return false;
            (side == 0 ? left : right).push_back(pts[int(pts.size()) - 1]);
            (side == 0 ? leftFaces : rightFaces).push_back(faces[int(faces.size()) - 1]);
        }
    }
    out.Clear();
    out.spline.AddCtrlPoint(A);
    out.ctrlFaces.push_back(fA);
    for (int k = 0; k < 9; ++k) {
        out.spline.AddCtrlPoint(left[k]);
        out.ctrlFaces.push_back(leftFaces[k]);
    }
    out.spline.AddCtrlPoint(B);
    out.ctrlFaces.push_back(fB);
    for (int k = 8; k >= 0; --k) {
        out.spline.AddCtrlPoint(right[k]);
        out.ctrlFaces.push_back(rightFaces[k]);
    }
    out.spline.ChangeMode(4);
    ModelSpaceScope scope(m_tool.View());
    if (!out.Draw(*mesh, V, true, true, 0)) {
        out.Clear();
        return false;
    }
    return true;
}

bool FreeHandStretch::BuildStretchPath(const gomb::C3DSpline& base, int part, const cvector<CPoint>& stroke,
    cvector<Pnt3>& out, bool snapToLoop)
{
    gomb::TMesh* mesh = m_tool.DeformMesh(part);
    if (!mesh || stroke.size() <= 2)
        return false;
    out.clear();
    const CPoint first = stroke[0], last = stroke[int(stroke.size()) - 1];
    Pnt3 S, E;
    if (snapToLoop) {
        const double pick = 2 * m_tool.View().m_pointRadius;
        auto snap = [&](const CPoint& at, Pnt3& result) {
            cvector<int> faces;
            if (!PickFacesNearPoint(*mesh, faces, at.x, at.y))
                return false;
            for (int i = 0; i < int(base.lines.size()); ++i) {
                int face = -1;
                if (SnapToSurfaceLine(*mesh, faces, float(pick), base.lines[i], result, face, at.x, at.y))
                    return true;
            }
            return false;
        };
        if (!snap(first, S) || !snap(last, E))
            return false;
    } else {
        if (m_tool.PickPointAt(*mesh, S, first.x, first.y) < 0 || m_tool.PickPointAt(*mesh, E, last.x, last.y) < 0)
            return false;
    }
    const Pnt3 J = (E - S).Normalize();
    cvector<int> loopFaces;
    for (int i = 0; i < int(base.lines.size()); ++i) {
        const gomb::C3DLine& line = base.lines[i];
        AddOnce(loopFaces, line.cf[0]);
        for (int k = 0; k < int(line.ifs.size()); ++k)
            AddOnce(loopFaces, line.ifs[k]);
        AddOnce(loopFaces, line.cf[1]);
    }
    Pnt3 n;
    for (int i = 0; i < int(loopFaces.size()); ++i)
        if (loopFaces[i] < mesh->GetFNum())
            n += mesh->GetF(loopFaces[i]).Norm();
    n = n.Normalize();
    Pnt3 K = J.Cross(n).Normalize();
    const Pnt3 V = m_tool.ViewDirection();
    cvector<Pnt3> path;
    {
        ModelSpaceScope scope(m_tool.View());
        for (int i = 0; i < int(stroke.size()); ++i)
            path.push_back(m_tool.View().m_gl.Cvt2Dto3D(stroke[i].x, stroke[i].y, Pnt3(0, 0, 0)));
    }
    const Pnt3 origin = path[0];
    for (int i = 0; i < int(path.size()); ++i)
        path[i] = path[i] - origin;
    // The stroke lies in the view plane; the turn about the chord below stands
    // it up only when the chord lies in that plane too. Where the surface slopes
    // away from the viewer the chord dips into the depth: the stroke is first
    // tipped with its plane so that its chord on the screen runs along J, or the
    // arch would lean off the loop's normal and its piece graze the surface
    // around the loop.
    Pnt3 Vs = V;
    {
        const Pnt3 onScreen = (J - V * Dot(J, V)).Normalize();
        const Pnt3 hinge = onScreen.Cross(J);
        const double tip = GetAngleOf2Vector(onScreen, J);
        if (hinge.Magnitude() > 1e-9 && tip > 1e-9) {
            const Pnt3 h = hinge.Normalize();
            double turn = tip;
            if ((RotatePointAroundAxis(onScreen, h, turn) - J).Magnitude()
                > (RotatePointAroundAxis(onScreen, h, -turn) - J).Magnitude())
                turn = -turn;
            for (int i = 0; i < int(path.size()); ++i)
                path[i] = RotatePointAroundAxis(path[i], h, turn);
            Vs = RotatePointAroundAxis(V, h, turn).Normalize();
        }
    }
    const Pnt3 T = Vs.Cross(K).Normalize();
    if (float(Dot(T, J)) < 0)
        K = K * -1.0;
    // The stroke was drawn in the view plane: turning about the chord takes the
    // viewing direction onto K, which stands the stroke in the plane of the chord
    // and the loop's mean normal.
    const float a = float(GetAngleOf2Vector(Vs, K));
    for (int i = 0; i < int(path.size()); ++i)
        path[i] = S + RotatePointAroundAxis(path[i], J, a);
    // The turn stands the arch on the normal's side of the chord only when it
    // was drawn one way round (over the chord from its left end, say); drawn the
    // other way it stood under the surface and its piece burrowed into the part.
    // Such an arch is mirrored across the plane of the chord and K.
    const Pnt3 up = (n - J * Dot(n, J)).Normalize();
    double rise = 0;
    for (int i = 0; i < int(path.size()); ++i)
        rise += Dot(path[i] - S, up);
    if (rise < 0)
        for (int i = 0; i < int(path.size()); ++i)
            path[i] = path[i] - up * (2 * Dot(path[i] - S, up));
    path[int(path.size()) - 1] = E;
    out = path;
    return true;
}

bool FreeHandStretch::BuildLoopStretchPath(const gomb::C3DSpline& base, int part, const cvector<CPoint>& stroke,
    cvector<Pnt3>& out)
{
    return BuildStretchPath(base, part, stroke, out, true);
}

bool FreeHandStretch::BuildLineStretchPath(const gomb::C3DSpline& base, int part, const cvector<CPoint>& stroke,
    cvector<Pnt3>& out)
{
    return BuildStretchPath(base, part, stroke, out, false);
}

bool FreeHandStretch::PickFacesNearPoint(gomb::TMeshBase& mesh, cvector<int>& faces, int x, int y)
{
    if (mesh.GetFNum() == 0)
        return false;
    faces.clear();
    const Pnt3 V = m_tool.ViewDirection();
    m_tool.View().BeginPicking(CPoint(x, y), 2 * m_tool.View().m_pointRadius);
    selectsend::SendNamedFaces(mesh, [&](int f) { return IsSharpAngleOfTwoVert(mesh.GetF(f).Norm(), V); });
    cvector<int> hits;
    m_tool.View().EndPickingOnView(hits);
    if (hits.size() == 0)
        return false;
    const int F0 = hits[0];
    cvector<int> allowed;
    auto allowAround = [&](int f) {
        for (int k = 0; k < 3; ++k) {
            const gomb::TVert& v = mesh.GetV(mesh.GetF(f).p(k));
            for (int j = 0; j < int(v.AdjF().size()); ++j)
                AddOnce(allowed, v.AdjF()[j]);
        }
    };
    allowAround(F0);
    if (hits.size() >= 2) {
        const int F1 = hits[1];
        bool neighbour = false;
        for (int k = 0; k < 3; ++k) {
            const gomb::TEdge& e = mesh.GetE(mesh.GetF(F0).GetEdgeRef(k));
            neighbour = neighbour || e.GetFIdx(0) == F1 || e.GetFIdx(1) == F1;
        }
        // A neighbour across a seam of duplicated vertices: an edge of F1 lying
        // on the line of an edge of F0.
        bool seam = false;
        for (int i = 0; i < 3 && !neighbour && !seam; ++i)
            for (int j = 0; j < 3 && !seam; ++j) {
                const Pnt3 a0 = mesh.GetV(mesh.GetF(F0).p(i)).Pos(), a1 = mesh.GetV(mesh.GetF(F0).p((i + 1) % 3)).Pos();
                const Pnt3 b0 = mesh.GetV(mesh.GetF(F1).p(j)).Pos(), b1 = mesh.GetV(mesh.GetF(F1).p((j + 1) % 3)).Pos();
                const Pnt3 da = (a1 - a0).Normalize(), db = (b1 - b0).Normalize();
                if (std::fabs(Dot(da, db)) > 0.95 && GetDistOfPntToLn(a0, b0, b1) < 0.001)
                    seam = true;
            }
        if (seam)
            allowAround(F1);
    }
    for (int i = 0; i < int(hits.size()); ++i)
        if (IsInTheVarray(hits[i], allowed))
            faces.push_back(hits[i]);
    return faces.size() > 0;
}

bool FreeHandStretch::SnapToSurfaceLine(gomb::TMeshBase& mesh, const cvector<int>& candidates, float pickSize,
    const gomb::C3DLine& line, Pnt3& out, int& face, int x, int y)
{
    face = -1;
    if (candidates.size() == 0)
        return false;
    const Pnt3 V = m_tool.ViewDirection();
    auto point = [](const Pnt3& p) {
        glBegin(GL_POINTS);
        glVertex3d(p.x, p.y, p.z);
        glEnd();
    };
    // Crossings with other lines first.
    if (line.interp.size() > 0) {
        m_tool.View().BeginPicking(CPoint(x, y), pickSize);
        for (int i = 0; i < int(line.interp.size()); ++i) {
            glLoadName(GLuint(i));
            point(line.interp[i]);
        }
        cvector<int> hits;
        m_tool.View().EndPicking(hits);
        for (int i = 0; i < int(hits.size()); ++i) {
            const int k = hits[i];
            if (k >= 0 && k < int(line.interpinfid.size()) && IsInTheVarray(line.interpinfid[k], candidates)) {
                out = line.interp[k];
                face = line.interpinfid[k];
                return true;
            }
        }
    }
    // Then the line's ends.
    m_tool.View().BeginPicking(CPoint(x, y), pickSize);
    for (int i = 0; i < 2; ++i) {
        glLoadName(GLuint(i));
        point(line.cpt[i]);
    }
    const int end = m_tool.View().EndPicking();
    if (end == 0 || end == 1) {
        out = line.cpt[end];
        face = line.cf[end];
        return true;
    }
    // Then the pieces between the ends and the crossings.
    const int n = int(line.ipt.size());
    cvector<Pnt3> poly;
    poly.push_back(line.cpt[0]);
    for (int i = 0; i < n; ++i)
        poly.push_back(line.ipt[i]);
    poly.push_back(line.cpt[1]);
    auto cand = [&](int f) { return IsInTheVarray(f, candidates); };
    auto faces = [&](int f) { return f >= 0 && f < mesh.GetFNum() && IsSharpAngleOfTwoVert(mesh.GetF(f).Norm(), V); };
    auto crossed = [&](int k) { return k >= 0 && k < int(line.ifs.size()) ? line.ifs[k] : -1; };
    cvector<bool> eligible;
    const bool startOk = cand(line.cf[0]) && faces(line.cf[0]);
    eligible.push_back(startOk);
    for (int k = 0; k < n; ++k) {
        bool ok;
        if (k == 0)
            ok = startOk || (cand(crossed(0)) && faces(crossed(0)));
        else if (k == n - 1)
            ok = (cand(line.cf[1]) || cand(crossed(n - 2))) && faces(line.cf[1]);
        else
            ok = (cand(crossed(k)) || cand(crossed(k + 1))) && faces(crossed(k));
        eligible.push_back(ok);
    }
    eligible.push_back(cand(line.cf[1]) && faces(line.cf[1]));
    m_tool.View().BeginPicking(CPoint(x, y), pickSize);
    for (int i = 0; i + 1 < int(poly.size()); ++i) {
        if (!(eligible[i] || eligible[i + 1]) || (poly[i + 1] - poly[i]).SquareMagnitude() < 0.01)
            continue;
        glLoadName(GLuint(i));
        glBegin(GL_LINES);
        glVertex3d(poly[i].x, poly[i].y, poly[i].z);
        glVertex3d(poly[i + 1].x, poly[i + 1].y, poly[i + 1].z);
        glEnd();
    }
    cvector<int> pieces;
    m_tool.View().EndPicking(pieces);
    // The surface point under the cursor.
    int under = m_tool.PickFaceAt(mesh, x, y);
    if (under < 0) {
        for (int i = 0; i < int(candidates.size()) && under < 0; ++i)
            if (candidates[i] < mesh.GetFNum() && mesh.GetF(candidates[i]).IsBoundary())
                under = candidates[i];
        if (under < 0)
            under = candidates[0];
    }
    if (under < 0)
        return false;
    const Pnt3 P = m_tool.PointOnFaceAt(mesh, under, x, y);
    double best = 1e6;
    int bestPiece = -1;
    Pnt3 bestPoint;
    for (int i = 0; i < int(pieces.size()); ++i) {
        const int k = pieces[i];
        if (k < 0 || k + 1 >= int(poly.size()))
            continue;
        const Pnt3 p = poly[k], q = poly[k + 1];
        const double lambda = (q - p).Magnitude();
        if (lambda <= 0)
            continue;
        const Pnt3 u = (q - p) * (1 / lambda);
        const double t = Dot(P - p, u);
        Pnt3 c;
        if (t > 0.01 && t < lambda - 0.01) {
            c = p + u * t;
        } else {
            const double in = lambda < 1 ? 0.02 : 0.01 * lambda;
            c = t >= lambda - 0.01 ? q - u * in : p + u * in;
        }
        const double d = (c - P).Magnitude();
        if (d > 0.01 && d < best) {
            best = d;
            bestPiece = k;
            bestPoint = c;
        }
    }
    if (bestPiece < 0)
        return false;
    int f;
    if (bestPiece == 0)
        f = line.cf[0];
    else if (bestPiece + 1 == int(poly.size()) - 1)
        f = line.cf[1];
    else
        f = crossed(bestPiece - 1);
    if (f < 0)
        return false;
    out = bestPoint;
    face = f;
    return true;
}
