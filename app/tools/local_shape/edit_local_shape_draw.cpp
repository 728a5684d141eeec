// The local-shape tool's overlay: the wire frames with the region in blue, the
// control curve, the handle and the stroke being drawn.
#include <GL/gl.h>

#include <cmath>

#include "app/model/tool_document.h"
#include "app/tools/local_shape/edit_local_shape.h"
#include "kernel/shape/xtoymodel.h"

using gomb::Pnt3;

namespace {

constexpr unsigned long kWireGrey = 0x606060;
constexpr double kStrokeLift = 1000.0;
constexpr int kDiscSegments = 32;
constexpr double kDiscRadius = 0.05;

void Vertex(const Pnt3& p)
{
    glVertex3d(p.x, p.y, p.z);
}

// Byte-valued colours as the drawing has always given them: the GL clamps them.
void ByteColour(float r, float g, float b)
{
    // Components above 1 are cut to 1, so 128, 64, 0 appears as yellow and 162, 104, 64 as white.
    glColor3f(r, g, b);
}

} // namespace

void FEditLocalShape::Draw(ToolView*)
{
    switch (m_nState) {
    case 1:
    case 4:
        DrawControlCurve();
        if (m_handle.bValid)
            DrawHandle();
        break;
    case 0:
    case 3:
        if (m_handle.bValid)
            DrawHandle();
        break;
    case 2:
        DrawControlCurve();
        if (m_nSelCtrlPoint >= 0) {
            glColor3f(1, 0, 0);
            glPointSize(10);
            glBegin(GL_POINTS);
            Vertex(m_ctrlCurve.GetCtrlPoint(m_nSelCtrlPoint) + ViewDir());
            glEnd();
        }
        break;
    default: break;
    }

    if (m_pDoc) {
        gomb::XToyModel& model = m_pDoc->Model();
        for (int i = 0; i < model.size(); ++i)
            model.subToys[i].mesh3D.RenderMeshWire(kWireGrey, 1.0, true);
    }

    // These are the states in which OnMouseMove collects points, and a line needs at least two of
    // them.
    if ((m_nState == -1 || m_nState == 0 || m_nState == 1) && m_stroke3D.size() > 1) {
        // ViewDir points towards the viewer, so the lift brings the stroke forward to keep the
        // parts from hiding it.
        const Pnt3 lift = ViewDir() * kStrokeLift;
        glDisable(GL_LIGHTING);
        glColor3f(0, 0, 0);
        glLineWidth(2);
        glBegin(GL_LINE_STRIP);
        for (unsigned i = 0; i < m_stroke3D.size(); ++i)
            Vertex(m_stroke3D[i] + lift);
        glEnd();
        glEnable(GL_LIGHTING);
    }
}

void FEditLocalShape::DrawControlCurve()
{
    GLfloat colour[4], width = 1, size = 1;
    // Colour, line width and point size are put back at the end. Lighting is not saved: it is
    // switched on afterwards whatever it was before.
    glGetFloatv(GL_CURRENT_COLOR, colour);
    glGetFloatv(GL_LINE_WIDTH, &width);
    glGetFloatv(GL_POINT_SIZE, &size);
    const Pnt3 v = ViewDir();
    glDisable(GL_LIGHTING);
    glLineWidth(2);
    glColor3f(0, 0, 1);
    for (unsigned i = 0; i < m_ctrlCurve.lines.size(); ++i)
        m_ctrlCurve.lines[i].Draw(m_pTargetMesh, v, 1.0);
    glColor3f(0, 1, 0);
    glPointSize(10);
    glBegin(GL_POINTS);
    for (int i = 0; i < m_ctrlCurve.GetCtrlPointCount(); ++i)
        Vertex(m_ctrlCurve.GetCtrlPoint(i) + v);
    glEnd();
    glEnable(GL_LIGHTING);
    glColor4fv(colour);
    glLineWidth(width);
    glPointSize(size);
}

void FEditLocalShape::DrawHandle()
{
    const Pnt3 v = ViewDir();
    const Pnt3 n = m_handle.vNormal;
    const double L = m_handle.fLength;
    glDisable(GL_LIGHTING);
    // While the point is being dragged only the point is drawn, without shaft or disc. With the
    // shaft grabbed, the branch below leaves out the point instead.
    if (m_handle.nGrab == 0) {
        ByteColour(128, 64, 0);
        glPointSize(12);
        glBegin(GL_POINTS);
        Vertex(m_handle.ptPos + v);
        glEnd();
        glEnable(GL_LIGHTING);
        return;
    }
    if (m_handle.nGrab == 1) {
        ByteColour(128, 64, 0);
        glLineWidth(2.5f);
    } else {
        ByteColour(162, 104, 64);
        glPointSize(10);
        glBegin(GL_POINTS);
        Vertex(m_handle.ptPos + v);
        glEnd();
        glColor3f(0, 1, 0);
        glLineWidth(2.0f);
    }
    const Pnt3 tip = m_handle.ptPos + n * L + v;
    glBegin(GL_LINES);
    Vertex(m_handle.ptPos + v);
    Vertex(tip);
    glEnd();

    // A disc closes the tip, facing along the handle.
    Pnt3 n2 = n;
    // Looking straight along the handle makes the cross product vanish, so the normal is tilted a
    // little first. With v and n both (0,0,1), n2 is (-0.01,-0.01,0.99) and the product
    // (0.01,-0.01,0), which still gives a direction across the handle.
    if (std::fabs(v.dotmultiple(n)) > 0.9999)
        n2 = Pnt3(n.x - 0.01, n.y - 0.01, n.z - 0.01);
    Pnt3 a = v.Cross(n2);
    const double len = a.Magnitude();
    // With a zero normal the product is zero as well; the division is skipped and the disc shrinks
    // to a point.
    if (len > 0)
        a = a * (1.0 / len);
    const Pnt3 b = n.Cross(a);
    // The disc grows with the handle: a length of 40 gives a radius of 2.
    const double r = kDiscRadius * L;
    glBegin(GL_TRIANGLE_FAN);
    Vertex(tip);
    for (int k = 0; k <= kDiscSegments; ++k) {
        // Sixteen steps make half a turn, so k = 8 lies on b and k = 32 returns to the first rim
        // point, which closes the fan.
        const double t = k * M_PI / 16.0;
        Vertex(m_handle.ptPos + n * L + (a * std::cos(t) + b * std::sin(t)) * r + v);
    }
    glEnd();
    glEnable(GL_LIGHTING);
}
