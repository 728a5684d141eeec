// What a frame of the 3D view draws behind the parts: the axes in the corner,
// the grid and the pictures (the background picture and the picture being
// mapped onto the model). Immediate mode.
#include <GL/gl.h>

#include <cmath>

#include "app/model/view_document.h"
#include "app/views/toy_view.h"
#include "app/views/view_rules.h"
#include "kernel/geometry/text_agent.h"
#include "services/base_operation.h"

using gomb::Pnt3;

namespace {

// Draws with OpenGL at set depths: the background picture lies at z -1000, the grid at -500 and
// the axes start at 1000. DrawAxisGizmo works out where the axes stand and how they are turned,
// then hands over to DrawAxes, which BuildGizmoPipelines also calls with unturned axes. The corner
// of the axes and the extent of the grid come from window pixels converted by m_gl. DrawAxes,
// DrawGrid and DrawPictures put the current colour back when they end, and DrawGrid leaves its
// corners and colour in members.
Pnt3 TurnDirection(const gomb::MatX4& m, const Pnt3& v)
{
    // With w = 0 the matrix's translation drops out, so a direction is turned but not moved.
    gomb::Pnt4 r = m * gomb::Pnt4(v.x, v.y, v.z, 0);
    return Pnt3(r.x, r.y, r.z);
}

void Vertex(const Pnt3& p)
{
    glVertex3d(p.x, p.y, p.z);
}

} // namespace

void CToyView::DrawAxisGizmo()
{
    const double g = ScreenScale();
    const gomb::MatX4& m = m_orientNode.GetGlobalMatrix();
    Pnt3 ends[3] = {TurnDirection(m, Pnt3(30, 0, 0)), TurnDirection(m, Pnt3(0, 30, 0)),
        TurnDirection(m, Pnt3(0, 0, 30))};
    // Arms and label size take the same factor and keep their proportion: with g = 0.5 the arms
    // are 15 long and the label scale is 0.2.
    for (Pnt3& e : ends)
        e = Pnt3(e.x * g, e.y * g, e.z * g);
    // Only x is used from this point and only y from the next: the origin sits at pixel column 30
    // and row height - 20.
    const Pnt3 a = m_gl.Cvt2Dto3D(30, 0, Pnt3(0, 0, 0));
    const Pnt3 b = m_gl.Cvt2Dto3D(20, int(m_gl.Height()) - 20, Pnt3(0, 0, 0));
    DrawAxes(Pnt3(a.x, b.y, 1000.0), ends, float(0.4 * g));
}

void CToyView::DrawAxes(const Pnt3& origin, const Pnt3 ends[3], float labelScale)
{
    GLfloat saved[4];
    glGetFloatv(GL_CURRENT_COLOR, saved);
    glPushMatrix();
    // From here the origin is (0, 0, 0), so the lines and the labels can both use ends[i] as it
    // stands.
    glTranslatef(float(origin.x), float(origin.y), float(origin.z));
    // Full colours saturate under the light anyway: unlit, the lines look the
    // same, and an empty view's first frame need not wait for the software
    // renderer to build its lit pipeline.
    const GLboolean lit = glIsEnabled(GL_LIGHTING);
    glDisable(GL_LIGHTING);
    glBegin(GL_LINES);
    static const float kAxisColour[3][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    for (int i = 0; i < 3; ++i) {
        glColor3fv(kAxisColour[i]);
        glVertex3d(0, 0, 0);
        Vertex(ends[i]);
    }
    glEnd();
    static const char* const kNames[3] = {"X", "Y", "Z"};
    static const uint32_t kLabelColour[3] = {0x0000FF, 0x00FF00, 0xFF0000};
    for (int i = 0; i < 3; ++i) {
        CGLText label;
        label.SetText(kNames[i]);
        label.SetColor(kLabelColour[i]);
        label.SetPosition(ends[i]);
        label.SetScale(labelScale);
        label.Display(m_textAgent);
    }
    glPopMatrix();
    if (lit)
        glEnable(GL_LIGHTING);
    glColor4fv(saved);
}

void CToyView::BuildGizmoPipelines()
{
    // The state a frame has when it draws the axes (see DrawFrame), and the axes.
    GLint texture = 0;
    // Drawing the labels may change the texture binding, so it is kept here and put back at the
    // end.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    GLfloat width = 1;
    glGetFloatv(GL_LINE_WIDTH, &width);
    const GLboolean lit = glIsEnabled(GL_LIGHTING);
    glLineWidth(1);
    glColor4f(1, 1, 1, 1);
    glEnable(GL_LIGHTING);
    const Pnt3 ends[3] = {Pnt3(30, 0, 0), Pnt3(0, 30, 0), Pnt3(0, 0, 30)};
    DrawAxes(Pnt3(0, 0, 0), ends, 0.4f);
    // Waits until the drawing has been carried out, so that its cost falls here and not in a later
    // frame.
    glFinish();
    if (!lit)
        glDisable(GL_LIGHTING);
    glLineWidth(width);
    glBindTexture(GL_TEXTURE_2D, GLuint(texture));
}

void CToyView::DrawGrid()
{
    GLfloat saved[4];
    GLfloat savedWidth = 1;
    glGetFloatv(GL_CURRENT_COLOR, saved);
    glGetFloatv(GL_LINE_WIDTH, &savedWidth);

    // Without a document the spacing stays 0, and PlanGrid decides from it whether there is a grid
    // to draw.
    double d = 0;
    if (m_pDoc)
        d = m_pDoc->Operations().m_gridSize * m_pDoc->Operations().GetUnitScale()
            * m_pDoc->ModelScale();

    Pnt3 c0 = m_gl.Cvt2Dto3D(0, 0, Pnt3(0, 0, 0));
    Pnt3 c1 = m_gl.Cvt2Dto3D(m_gl.Width(), m_gl.Height(), Pnt3(0, 0, 0));
    c0.z = c1.z = 0;
    // Corner 0 gets the smaller x and larger y, corner 1 the opposite, whichever way the
    // conversion runs. Both are stored even when the plan draws nothing.
    m_gridCorner0 = Pnt3(std::fmin(c0.x, c1.x), std::fmax(c0.y, c1.y), 0);
    m_gridCorner1 = Pnt3(std::fmax(c0.x, c1.x), std::fmin(c0.y, c1.y), 0);
    m_gridCornersKnown = true;

    const views::GridPlan plan = views::PlanGrid(m_gridCorner0, m_gridCorner1, d);
    // 0xC8 is 200, the same grey as the major lines below.
    m_gridColor = 0xC8C8C8;
    if (plan.draw) {
        glDisable(GL_LIGHTING);
        glLineWidth(1);
        const float major = 200 / 255.0f;
        const float minor = (200 + 25) / 255.0f;
        const double z = -500;
        auto horizontal = [&](double y) {
            glVertex3d(plan.xLeft, y, z);
            glVertex3d(plan.xRight, y, z);
        };
        auto vertical = [&](double x) {
            glVertex3d(x, plan.yTop, z);
            glVertex3d(x, plan.yBottom, z);
        };
        glColor3f(major, major, major);
        glBegin(GL_LINES);
        // Lines go out in pairs on both sides of plan.yc; k = 0 gives the middle line twice. The
        // vertical ones spread from x = 0 instead.
        for (int k = 0; k < plan.nh; ++k) {
            horizontal(plan.yc - k * plan.d);
            horizontal(plan.yc + k * plan.d);
        }
        for (int k = 0; k < plan.nv; ++k) {
            vertical(k * plan.d);
            vertical(-k * plan.d);
        }
        glEnd();
        glColor3f(minor, minor, minor);
        glBegin(GL_LINES);
        // Four minor lines divide each major step into fifths: with d = 10, k = 1 and j = 2 the
        // offset is 14. j never reaches 0 or 5, so no minor line falls on a major one.
        for (int k = 0; k < plan.nh; ++k)
            for (int j = 1; j < 5; ++j) {
                const double off = (k + j / 5.0) * plan.d;
                horizontal(plan.yc - off);
                horizontal(plan.yc + off);
            }
        for (int k = 0; k < plan.nv; ++k)
            for (int j = 1; j < 5; ++j) {
                const double off = (k + j / 5.0) * plan.d;
                vertical(off);
                vertical(-off);
            }
        glEnd();
        // Lighting is on after a drawn grid, whatever it was before.
        glEnable(GL_LIGHTING);
    }
    glLineWidth(savedWidth);
    glColor4fv(saved);
}

void CToyView::DrawPictures()
{
    GLfloat saved[4];
    GLfloat savedWidth = 1;
    glGetFloatv(GL_CURRENT_COLOR, saved);
    glGetFloatv(GL_LINE_WIDTH, &savedWidth);
    float bg[3];
    views::ColourComponents(m_bgColor, bg);
    glColor4f(bg[0], bg[1], bg[2], 0);
    glLineWidth(1);
    glDisable(GL_LIGHTING);

    // Returns false when a texture index names no texture: the pictures end there.
    auto drawMapped = [&]() {
        // No active mapping counts as success, so the background picture still gets its turn.
        if (!m_mapping.Active())
            return true;
        const int tex = m_pDoc ? m_pDoc->MappedPictureTexture() : -1;
        // A negative index skips the binding, and the polygon is filled with the plain background
        // colour.
        if (tex >= 0 && !BindSceneTexture(tex))
            return false;
        const Pnt3 c = m_mapping.centre, t = m_mapping.offset;
        const float f = m_mapping.scale;
        const float ca = std::cos(m_mapping.angle), sa = std::sin(m_mapping.angle);
        const int n = int(m_mapping.outline.size());
        std::vector<Pnt3> q(size_t(n > 0 ? n : 0));
        for (int i = 0; i < n; ++i) {
            const Pnt3& p = m_mapping.outline[i];
            // Scales and turns the point about c, then shifts it by t; z is only shifted. With c =
            // (0, 0), f = 2, a quarter turn and t = (5, 0), the point (1, 0) lands on (5, 2).
            q[size_t(i)] = Pnt3(c.x + f * ca * (p.x - c.x) - f * sa * (p.y - c.y) + t.x,
                c.y + f * sa * (p.x - c.x) + f * ca * (p.y - c.y) + t.y, p.z + t.z);
        }
        glBegin(GL_POLYGON);
        glNormal3f(0, 0, 1);
        for (int i = 0; i < n; ++i) {
            // Texture coordinates are stored as u, v pairs; a point beyond the last full pair
            // keeps the coordinates set before it.
            if (2 * i + 1 < int(m_mapping.texCoords.size()))
                glTexCoord2d(m_mapping.texCoords[2 * i], m_mapping.texCoords[2 * i + 1]);
            Vertex(q[size_t(i)]);
        }
        glEnd();
        // Released before the dashed outline, which must not be textured.
        m_gl.ReleaseTexture();
        glEnable(GL_LINE_STIPPLE);
        // Each of the 16 pattern bits covers two pixels: 16 drawn, then 16 left out.
        glLineStipple(2, 0x00FF);
        glBegin(GL_LINES);
        // Joins neighbouring points only; the outline closes only if its last point repeats the
        // first.
        for (int i = 0; i + 1 < n; ++i) {
            Vertex(q[size_t(i)]);
            Vertex(q[size_t(i + 1)]);
        }
        glEnd();
        glDisable(GL_LINE_STIPPLE);
        return true;
    };

    // drawMapped() stands first so that it runs even without a document. The width test keeps the
    // division below from dividing by zero.
    if (drawMapped() && m_pDoc && m_pDoc->HasBackgroundPicture() && m_showPicture
        && m_pDoc->PictureWidth() > 0) {
        const float w = m_pictureHalfWidth;
        // Keeps the picture's proportions: 800 x 400 pixels with a half width of 100 give a half
        // height of 50.
        const float h = w * float(m_pDoc->PictureHeight()) / float(m_pDoc->PictureWidth());
        const double cx = m_pictureOffset.x, cy = m_pictureOffset.y;
        if (BindSceneTexture(m_pDoc->PictureTexture())) {
            glBegin(GL_QUADS);
            // Texture row 0 goes to the upper edge, so v grows downwards.
            glTexCoord2d(0, 0);
            glVertex3d(cx - w, cy + h, -1000);
            glTexCoord2d(1, 0);
            glVertex3d(cx + w, cy + h, -1000);
            glTexCoord2d(1, 1);
            glVertex3d(cx + w, cy - h, -1000);
            glTexCoord2d(0, 1);
            glVertex3d(cx - w, cy - h, -1000);
            glEnd();
            m_gl.ReleaseTexture();
        }
    }
    // Reached also when a texture could not be bound, so the state is put back on every path.
    glLineWidth(savedWidth);
    glColor4fv(saved);
    glEnable(GL_LIGHTING);
}
