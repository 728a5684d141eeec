// The stretch's path: the path stroke stood up on the part from a point on the
// base loop, and the picks of faces and surface lines near a window point that
// find where it starts and ends.
#include "app/tools/deform/free_hand_stretch.h"

#include <GL/gl.h>

#include <cmath>

#include "app/tools/shared/f3d_default_action.h"
#include "app/views/tool_view.h"
#include "foundation/point_ops.h"
#include "kernel/curves/c3dline.h"
#include "kernel/curves/c3dspline.h"
#include "kernel/geometry/angles_distances.h"
#include "kernel/geometry/axis_rotation.h"
#include "kernel/geometry/index_lists.h"
#include "kernel/mesh/tmesh.h"
#include "kernel/shape/outline_meshes.h"
#include "kernel/shape/outline_prep.h"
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
        const double pick = 2 * m_tool.View().Tools().pointRadius;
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
            path.push_back(m_tool.View().Gl().Cvt2Dto3D(stroke[i].x, stroke[i].y, Pnt3(0, 0, 0)));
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
    m_tool.View().BeginPicking(CPoint(x, y), 2 * m_tool.View().Tools().pointRadius);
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
