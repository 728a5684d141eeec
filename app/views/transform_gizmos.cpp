/*
 * Draws a part's transform handles and the symmetry rectangle with OpenGL calls in the current
 * context. DrawTransformGizmo checks the part index and picks the drawing by mode; move and scale
 * share DrawAxisGizmo and differ only in the tips of their lines. The three gizmos take their unit
 * and origin from StartGizmo. The routines share GL state, so SavedLook puts colour and width
 * back, and stippling is switched off right after the dashed lines.
 */
#include "app/views/transform_gizmos.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdio>

#include "app/model/view_document.h"
#include "app/views/gizmo_shapes.h"
#include "app/views/tool_ops.h"
#include "kernel/geometry/draw_helpers.h"
#include "kernel/geometry/text_agent.h"
#include "kernel/shape/xtoymodel.h"
#include "platform/key_state.h"

using gomb::Pnt3;

namespace {

// A vector of zero length comes back as the zero vector instead of being divided by zero; in
// StartGizmo the gizmo's origin then stays at the part's centre.
Pnt3 Unit(const Pnt3& v)
{
    const double m = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return m > 0 ? Pnt3(v.x / m, v.y / m, v.z / m) : Pnt3(0, 0, 0);
}

// A gizmo line in the colour it is given, whatever lighting the solids use.
void Line(const Pnt3& a, const Pnt3& b)
{
    gizmo::UnlitLines unlit;
    DrawLine(a, b);
}

Pnt3 Along(const Pnt3& p, const Pnt3& v, double s)
{
    return Pnt3(p.x + v.x * s, p.y + v.y * s, p.z + v.z * s);
}

// Saves the colour and line width on entry and puts them back on exit.
class SavedLook {
public:
    SavedLook()
    {
        glGetFloatv(GL_CURRENT_COLOR, m_colour);
        glGetFloatv(GL_LINE_WIDTH, &m_width);
    }
    ~SavedLook()
    {
        glColor4fv(m_colour);
        glLineWidth(m_width);
    }
    SavedLook(const SavedLook&) = delete;
    SavedLook& operator=(const SavedLook&) = delete;

private:
    GLfloat m_colour[4];
    GLfloat m_width = 1;
};

// The unit of every gizmo dimension and the gizmo's origin in front of the part.
struct GizmoFrame {
    double s;
    Pnt3 v;
    Pnt3 origin;
};

// Also sets the state the gizmo is drawn in, blending off and lighting on. SavedLook covers
// neither, so both settings outlast the gizmo.
GizmoFrame StartGizmo(gomb::TMeshBase& mesh, CToyView& view)
{
    glDisable(GL_BLEND);
    glEnable(GL_LIGHTING);
    GizmoFrame g;
    g.s = view.ScreenScale();
    g.v = Unit(view.m_viewVec1);
    g.origin = Along(mesh.Centre3D, g.v, 1000);
    return g;
}

const float kRed[3] = {1, 0, 0};
const float kGreen[3] = {0, 1, 0};
const float kBlue[3] = {0, 0, 1};
const float kBlack[3] = {0, 0, 0};
const float kMagenta[3] = {1, 0, 1};
const float kCyan[3] = {0, 1, 1};

// Move and scale share their shape: the axis lines with an arrowhead or a sphere
// at their ends, and the ring about the view direction.
void DrawAxisGizmo(gomb::TMeshBase& mesh, CToyView& view, int axis, bool arrows)
{
    SavedLook look;
    const GizmoFrame g = StartGizmo(mesh, view);
    // With -1 all three axes appear in their own colours; with 0 to 2 only that axis, in black;
    // with 3 all three in black.
    if (axis < -1 || axis > 3)
        return;
    const double s = g.s;
    glColor3f(1, 1, 1);
    gizmo::DrawSphereAt(5 * s, g.origin);
    glLineWidth(2);
    const Pnt3 ends[3] = {Along(g.origin, Pnt3(1, 0, 0), 100 * s), Along(g.origin, Pnt3(0, 1, 0), 100 * s),
        Along(g.origin, Pnt3(0, 0, 1), 100 * s)};
    const float* colours[3] = {kRed, kGreen, kBlue};
    for (int a = 0; a < 3; ++a) {
        if (axis >= 0 && axis <= 2 && a != axis)
            continue;
        glColor3fv(axis == -1 ? colours[a] : kBlack);
        Line(g.origin, ends[a]);
        if (!arrows)
            gizmo::DrawSphereAt(5 * s, ends[a]);
        else if (a == 0)
            gizmo::DrawArrowHeadX(5 * s, 20 * s, ends[a]);
        else if (a == 1)
            gizmo::DrawArrowHeadY(5 * s, 20 * s, ends[a]);
        else
            gizmo::DrawArrowHeadZ(5 * s, 20 * s, ends[a]);
    }
    glColor3fv(axis == -1 ? kMagenta : kBlack);
    gizmo::DrawCircleAroundAxis(20 * s, view.m_viewVec1, view.m_viewVec1, g.origin);
}

} // namespace

void TransformGizmos::DrawTransformGizmo(CToyView& view, int part, TransformMode mode, int axis)
{
    ViewDocument* doc = view.GetViewDocument();
    if (!doc || part < 0 || part >= doc->Model().size())
        return;
    gomb::TMesh& mesh = doc->Model().subToys[part].mesh3D;
    if (mode == TransformMode::Move) {
        DrawMoveGizmo(mesh, view, axis);
        const FreeHandToolOps* tool = view.GetTool() ? view.GetTool()->FreeHandOps() : nullptr;
        // The list is null without a tool, without free-hand operations or when AlignedParts gives
        // none; the gizmo is then drawn with no link lines.
        if (const gomb::cvector<int>* aligned = tool ? tool->AlignedParts() : nullptr)
            DrawLinkLines(part, *aligned, view);
    } else if (mode == TransformMode::Scale) {
        DrawScaleGizmo(mesh, view, axis);
    } else if (mode == TransformMode::Rotate) {
        DrawRotateGizmo(mesh, view, axis);
        DrawRotationReadout(axis, view);
    }
}

void TransformGizmos::DrawMoveGizmo(gomb::TMeshBase& mesh, CToyView& view, int axis)
{
    DrawAxisGizmo(mesh, view, axis, true);
}

void TransformGizmos::DrawScaleGizmo(gomb::TMeshBase& mesh, CToyView& view, int axis)
{
    DrawAxisGizmo(mesh, view, axis, false);
}

// The black circle of size R is drawn for every axis value. A picked axis 0 to 2 adds its arc, 3
// adds the outer ring, and -1 adds all arcs and the ring in colour. At a scale of 0.5, R is 75 and
// the outer ring 90.
void TransformGizmos::DrawRotateGizmo(gomb::TMeshBase& mesh, CToyView& view, int axis)
{
    SavedLook look;
    const GizmoFrame g = StartGizmo(mesh, view);
    const double R = 150 * g.s;
    // (255, 128, 255) clamps to white.
    glColor3f(255, 128, 255);
    gizmo::DrawSphereAt(5 * g.s, g.origin);
    glLineWidth(2);
    glColor3fv(kBlack);
    gizmo::DrawCircleAroundAxis(R, view.m_viewVec1, view.m_viewVec1, g.origin);
    const Pnt3 axes[3] = {Pnt3(1, 0, 0), Pnt3(0, 1, 0), Pnt3(0, 0, 1)};
    if (axis >= 0 && axis <= 2) {
        gizmo::DrawArcAroundAxis(R, axes[axis], view.m_viewVec1, g.origin);
    } else if (axis == 3) {
        gizmo::DrawCircleAroundAxis(1.2 * R, view.m_viewVec1, view.m_viewVec1, g.origin);
    } else if (axis == -1) {
        const float* colours[3] = {kRed, kGreen, kBlue};
        for (int a = 0; a < 3; ++a) {
            glColor3fv(colours[a]);
            gizmo::DrawArcAroundAxis(R, axes[a], view.m_viewVec1, g.origin);
        }
        glColor3fv(kCyan);
        gizmo::DrawCircleAroundAxis(1.2 * R, view.m_viewVec1, view.m_viewVec1, g.origin);
        // With no handle picked there is no drag, so the arm below is left out.
        return;
    }
    // The arm of the drag in progress.
    glColor3fv(kMagenta);
    Line(Along(view.Transform().DragPoint(0), g.v, 1000), Along(view.Transform().DragPoint(2), g.v, 1000));
}

// Angles come in radians and are shown in degrees: axis 0 with pi / 2 gives "Rotate X: 90.0". An
// axis outside 0 to 2 gets the prefix without a letter.
std::string TransformGizmos::RotationText(int axis, double angle)
{
    const char* prefix = axis == 0 ? "Rotate X: " : axis == 1 ? "Rotate Y: " : axis == 2 ? "Rotate Z: " : "Rotate: ";
    char number[64];
    std::snprintf(number, sizeof number, "%.1f", angle * 180.0 / M_PI);
    return std::string(prefix) + number;
}

void TransformGizmos::DrawRotationReadout(int axis, CToyView& view)
{
    if (axis == -1 || !platform::keystate::IsDown(platform::keystate::kLButton))
        return;
    glPushMatrix();
    // The node's matrix is already applied, so multiplying by its inverse cancels it, and the
    // label is placed in coordinates that do not turn with the model.
    gomb::MatX4 inverse = view.m_node.GetGlobalMatrix();
    inverse.Invert();
    glMultMatrixd(inverse.m);
    const double W = view.m_gl.Width(), H = view.m_gl.Height();
    Pnt3 at = view.m_gl.Cvt2Dto3D(int(W) - 120, int(H) - 20, Pnt3(0, 0, 0));
    at.z = 1000;
    CGLText label;
    label.SetText(RotationText(axis, view.Transform().RotateAngle()));
    label.SetPosition(at);
    // Dividing by the window width and multiplying by the half-width cancels resizing and zoom, so
    // the text keeps its size on the screen. At the initial width a half-width of 200 gives 0.15
    // and 400 gives 0.3. A width of 0 takes the factor 1.
    label.SetScale(float(0.15 * (W > 0 ? view.InitialWidth() / W : 1.0) * view.m_halfWidth / 200));
    label.SetColor(0x000000);
    label.Display(view.m_textAgent);
    glPopMatrix();
}

void TransformGizmos::DrawLinkLines(int picked, const gomb::cvector<int>& linked, CToyView& view)
{
    ViewDocument* doc = view.GetViewDocument();
    if (!doc || picked < 0 || picked >= doc->Model().size())
        return;
    gomb::XToyModel& model = doc->Model();
    const Pnt3 from = Along(model.subToys[picked].mesh3D.Centre3D, view.m_viewVec1, 1000);
    for (int j = 0; j < int(linked.size()); ++j) {
        if (linked[j] < 0 || linked[j] >= model.size())
            continue;
        glColor3fv(kBlue);
        glLineWidth(1);
        glEnable(GL_LINE_STIPPLE);
        glLineStipple(1, 0x00FF);
        Line(from, Along(model.subToys[linked[j]].mesh3D.Centre3D, view.m_viewVec1, 1000));
        glDisable(GL_LINE_STIPPLE);
    }
}

// E widens the box by a tenth of its size at each end. P[0] and P[3] lie on the symmetry plane,
// P[1] and P[2] beyond the box on the chosen side. Plane 1 with box x 0 to 10, y 0 to 20, centre x
// 5 and side 1 gives (5, 22), (11, 22), (11, -2), (5, -2), all at z 1000.
void TransformGizmos::SymmetryCorners(const Pnt3& A, const Pnt3& B, const Pnt3& C, int plane, int side, Pnt3 P[4])
{
    const Pnt3 E((A.x - B.x) * 0.1, (A.y - B.y) * 0.1, (A.z - B.z) * 0.1);
    const bool plus = side != -1;
    const double Sx = plus ? A.x + E.x : B.x - E.x;
    const double Sy = plus ? A.y + E.y : B.y - E.y;
    const double Sz = plus ? A.z + E.z : B.z - E.z;
    for (int i = 0; i < 4; ++i)
        P[i] = Pnt3(0, 0, 0);
    switch (plane) {
    case 1:
        P[0] = Pnt3(C.x, A.y + E.y, 1000);
        P[1] = Pnt3(Sx, A.y + E.y, 1000);
        P[2] = Pnt3(Sx, B.y - E.y, 1000);
        P[3] = Pnt3(C.x, B.y - E.y, 1000);
        break;
    case 2:
        P[0] = Pnt3(1000, A.y + E.y, C.z);
        P[1] = Pnt3(1000, A.y + E.y, Sz);
        P[2] = Pnt3(1000, B.y - E.y, Sz);
        P[3] = Pnt3(1000, B.y - E.y, C.z);
        break;
    case 3:
        P[0] = Pnt3(A.x + E.x, C.y, 1000);
        P[1] = Pnt3(A.x + E.x, Sy, 1000);
        P[2] = Pnt3(B.x - E.x, Sy, 1000);
        P[3] = Pnt3(B.x - E.x, C.y, 1000);
        break;
    default:
        break;
    }
}

void TransformGizmos::DrawSymmetryPlane(CToyView& view)
{
    ViewDocument* doc = view.GetViewDocument();
    const SymmetryPlane& sym = view.Symmetry();
    if (!doc || sym.Toy() < 0 || sym.Toy() >= doc->Model().size())
        return;
    gomb::TMesh& mesh = doc->Model().subToys[sym.Toy()].mesh3D;
    // Must come before MeshBox is read, so that the rectangle is built on the mesh as it is now.
    mesh.ComputeMeshBox3D();
    Pnt3 A = mesh.MeshBox.pmax, B = mesh.MeshBox.pmin;
    // An empty mesh has no box: the rectangle is built on a zero one.
    if (mesh.GetVNum() == 0)
        A = B = Pnt3(0, 0, 0);
    Pnt3 P[4];
    SymmetryCorners(A, B, sym.Centre(), sym.Plane(), sym.Side(), P);
    SavedLook look;
    glColor3fv(kBlack);
    Line(P[0], P[1]);
    Line(P[1], P[2]);
    Line(P[2], P[3]);
    // The edge from P[0] to P[3] lies in the symmetry plane itself and is dashed to set it apart.
    // Stippling ends before the cross, or its lines would be dashed too.
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(1, 0x00FF);
    Line(P[0], P[3]);
    glDisable(GL_LINE_STIPPLE);
    if (sym.Snapped())
        DrawCrossAtPoint(Pnt3((P[0].x + P[3].x) / 2, (P[0].y + P[3].y) / 2, (P[0].z + P[3].z) / 2), 8, view);
}

// Projects p to the window, steps h pixels out to four corners there and converts these back to
// model points, so the cross spans 2h pixels whatever the zoom.
void TransformGizmos::DrawCrossAtPoint(const Pnt3& p, int h, CToyView& view)
{
    Pnt3 w;
    view.m_gl.Cvt3Dto2D(&w, &p);
    const double px = w.x, py = w.y;
    const double corners[4][2] = {{px - h, py - h}, {px + h, py - h}, {px + h, py + h}, {px - h, py + h}};
    const Pnt3 n = view.m_viewVec1;
    const double nn = n.x * n.x + n.y * n.y + n.z * n.z;
    const Pnt3 q = Along(p, n, 2000);
    Pnt3 m[4];
    for (int i = 0; i < 4; ++i) {
        Pnt3 a = view.m_gl.Cvt2Dto3D(int(corners[i][0]), int(corners[i][1]), Pnt3(0, 0, 0));
        // Along the view direction onto the plane through q normal to it.
        if (nn > 0) {
            // Solves (a + t n - q) . n = 0 for t. Dividing by nn makes it hold for an n of any
            // length: n = (0, 0, 2), a.z = 0 and q.z = 10 give t = 20 / 4 = 5, and a.z becomes 10.
            const double t = ((q.x - a.x) * n.x + (q.y - a.y) * n.y + (q.z - a.z) * n.z) / nn;
            a = Along(a, n, t);
        }
        m[i] = a;
    }
    SavedLook look;
    glColor3fv(kBlack);
    glLineWidth(1);
    Line(m[0], m[2]);
    Line(m[1], m[3]);
}
