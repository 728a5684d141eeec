// Drawing a surface spline with fixed-function OpenGL: fitted and drawn through
// its surface lines, its fit points as one strip, or its lines and control-point
// spheres as the views render them.
#include <GL/gl.h>

#include "kernel/curves/c3dspline.h"
#include "kernel/curves/surface_lookups.h"
#include "kernel/geometry/angles_distances.h"
#include "kernel/geometry/draw_helpers.h"
#include "kernel/geometry/side_tests.h"
#include "kernel/mesh/mesh_base.h"

namespace gomb {

namespace {

using surface::ValidFace;
using surface::ValidEdge;
using surface::UnitOrZero;
using surface::Facing;
using surface::Inner;

void Vertex(const Pnt3& p) { glVertex3d(p.x, p.y, p.z); }

} // namespace

// Every call refits from the control points, so the old lines are gone even when a later check
// returns false. Drawing starts only after the last step that can fail.
bool C3DSpline::Draw(TMeshBase& mesh, const Pnt3& dir, bool addLength, bool drawPoints, int type)
{
    length = 0.0;
    lines.clear();
    const int n = spline.size();
    if (int(ctrlFaces.size()) != n)
        return false;
    for (int i = 0; i < n; ++i)
        if (ctrlFaces[i] < 0)
            return false;
    if (!CreateFitSplineCLinesCfsAndCpts(mesh, type) || fitPoints.size() != fitFaces.size())
        return false;
    CLineSegment set;
    // The lines are built in a local list because a failed build can leave some in it; the member
    // then stays empty.
    cvector<C3DLine> built;
    if (!CreateCLinesFromCtrlPtsAndFaces(mesh, set, built))
        return false;
    lines = built;
    // The type 2 fit leaves out the last segment of an open spline, so its two end points are
    // joined here by a single plane cut. If that cut fails, the fitted lines stay stored but
    // undrawn.
    if (type == 2 && n >= 2) {
        Pnt3 a = spline.p(n - 2), b = spline.p(n - 1);
        const Pnt3 normal = mesh.GetIntersectPlaneNorm(a, ctrlFaces[n - 2], b, ctrlFaces[n - 1]);
        C3DLine last;
        if (!last.Create2(&mesh, unsigned(ctrlFaces[n - 2]), a, unsigned(ctrlFaces[n - 1]), b, normal, 0, layerId))
            return false;
        lines.push_back(last);
    }
    for (unsigned i = 0; i < lines.size(); ++i) {
        lines[i].Draw(&mesh, dir, 0.3);
        if (addLength)
            length += lines[i].GetLength();
    }
    // The lines have just been replaced, so their places within the faces are stored anew for
    // ReCalulatePointsByBaryCenterCoor.
    CalBaryCenterCoor(mesh);
    if (drawPoints) {
        glColor3f(255, 0, 0);
        glBegin(GL_POINTS);
        for (int i = 0; i < n; ++i)
            Vertex(spline.p(i));
        glEnd();
    }
    return true;
}

// The whole strip is collected before any vertex goes to OpenGL, so a false return draws nothing.
// By then the line width and colour may have changed, and len may hold a partial sum.
bool C3DSpline::Draw(TMeshBase& mesh, const Pnt3& dir, bool addLength, double& len, bool drawPoints, int highlight)
{
    len = 0.0;
    const int n = spline.size();
    for (int i = 0; i < n; ++i)
        if (GetCtrlFaceIdx(i) < 0)
            return false;
    glLineWidth(1);
    glColor3f(0, 0, 0.5f);
    const Pnt3 U = UnitOrZero(dir) * 0.3;
    if (fitPoints.size() < 2 || fitFaces.size() != fitPoints.size())
        return false;
    cvector<Pnt3> strip;
    strip.push_back(fitPoints[0] + U);
    auto add = [&](double d) {
        if (addLength)
            len += d;
    };
    for (unsigned j = 0; j + 1 < fitPoints.size(); ++j) {
        Pnt3 p = fitPoints[j], q = fitPoints[j + 1];
        const int a = fitFaces[j], b = fitFaces[j + 1];
        if (a == b) {
            strip.push_back(q + U);
            add((p - q).Magnitude());
            continue;
        }
        const Pnt3 np = mesh.GetIntersectPlaneNorm(p, a, q, b);
        const int shared = mesh.GetSharedEdge(a, b);
        if (shared != -1) {
            const TEdge& e = mesh.GetE(shared);
            // X is where the shared edge meets the plane through p with normal np; going from p
            // over X to q keeps the strip on both faces. If the two parts measure 0.3 and 0.4, len
            // grows by 0.7, not by the shorter chord.
            const Pnt3 X = GetLineFaceIntersectPnt(mesh.GetV(e.GetIndex(0)).Pos(), mesh.GetV(e.GetIndex(1)).Pos(), p, np);
            strip.push_back(X + U);
            strip.push_back(q + U);
            add((p - X).Magnitude() + (q - X).Magnitude());
            continue;
        }
        C3DLine cut;
        cut.Create2(&mesh, unsigned(a), p, unsigned(b), q, np, 5, layerId);
        const int m = cut.GetiptCount();
        if (m < 2 || m > 5)
            return false;
        if (Inner(mesh, cut.edges[0]) && Facing(mesh, a, dir)) {
            strip.push_back(cut.ipt[0] + U);
            add((p - cut.ipt[0]).Magnitude());
        }
        for (int k = 0; k + 1 < m; ++k) {
            // The piece from crossing k to k + 1 lies in ifs[k]; with m = 3 the loop uses ifs[0]
            // and ifs[1]. A face that is not valid has no direction to test, so the edge alone
            // decides.
            const int f = k < cut.GetifsCount() ? cut.ifs[k] : -1;
            if (Inner(mesh, cut.edges[k]) && (!ValidFace(mesh, f) || Facing(mesh, f, dir))) {
                strip.push_back(cut.ipt[k + 1] + U);
                add((cut.ipt[k] - cut.ipt[k + 1]).Magnitude());
            }
        }
        strip.push_back(q + U);
        add((q - cut.ipt[m - 1]).Magnitude());
    }
    glBegin(GL_LINE_STRIP);
    for (unsigned i = 0; i < strip.size(); ++i)
        Vertex(strip[i]);
    glEnd();
    if (drawPoints) {
        for (int i = 0; i < n; ++i) {
            if (i == highlight)
                glColor3f(0, 255, 0);
            else
                glColor3f(255, 0, 0);
            glBegin(GL_POINTS);
            // Here dir keeps its own length. A unit dir puts the points 1.25 out, in front of the
            // strip at 0.3.
            Vertex(spline.p(i) + dir * 1.25);
            glEnd();
        }
    }
    return true;
}

void C3DSpline::Render(TMeshBase& mesh, Pnt3 dir, bool spheres, bool showLines, double radius, double width,
    float lift)
{
    Render(mesh, dir, 0.0, false, spheres, showLines, radius, width, 0, double(lift));
}

// Nothing is fitted here, so the lines must have been built before, by Create3DSpline or the first
// Draw. A parameter named lines would hide the member read below, hence showLines.
void C3DSpline::Render(TMeshBase& mesh, Pnt3 dir, double level, bool clamped, bool spheres, bool showLines,
    double radius, double width, int side, double lift)
{
    if (spheres) {
        for (int i = 0; i < spline.size(); ++i)
            DrawOnePt(spline.p(i), radius);
    }
    if (!showLines)
        return;
    glLineWidth(float(width));
    for (unsigned i = 0; i < lines.size(); ++i) {
        if (clamped)
            lines[i].Draw(&mesh, dir, level, side, lift);
        else
            lines[i].Draw(&mesh, dir, lift);
    }
}

void C3DSpline::Render1(TMeshBase& mesh, Pnt3 dir, float level, bool clamped, bool spheres, bool showLines,
    double radius, float width, int side, float lift)
{
    Render(mesh, dir, double(level), clamped, spheres, showLines, radius, double(width), side, double(lift));
}

} // namespace gomb
