// Mesh drawing with fixed-function OpenGL 1.x, in immediate mode but for the
// wire frame's arrays. The caller owns the context, matrices, lights and depth
// function; every mode leaves the current colour and the client arrays as it
// found them.
#include <GL/gl.h>

#include <vector>

#include "kernel/mesh/colour_packing.h"
#include "kernel/mesh/mesh_base.h"

namespace gomb {

namespace {

// The state every filled mode starts with; returns the saved current colour.
void BeginFill(double lineWidth, GLfloat (&saved)[4])
{
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.0f, 1.0f);
    glLineWidth(static_cast<GLfloat>(lineWidth));
    glGetFloatv(GL_CURRENT_COLOR, saved);
}

void EndFill(const GLfloat (&saved)[4])
{
    glDepthMask(GL_TRUE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glColor4fv(saved);
}

void WinColour3f(unsigned long c)
{
    glColor3f(colour::WinRed(c), colour::WinGreen(c), colour::WinBlue(c));
}

// Hands emit the corner vertices of the mesh's visible faces, face by face.
template <typename Emit>
void ForShownCorners(const TMeshBase& mesh, Emit emit)
{
    for (int f = 0; f < mesh.GetFNum(); ++f) {
        const TFace& face = mesh.GetF(f);
        if (!face.GetVisible())
            continue;
        for (int k = 0; k < 3; ++k)
            emit(mesh.GetV(face.p(k)));
    }
}

} // namespace

void TMeshBase::RenderMeshData() const
{
    ForShownCorners(*this, [this](const TVert& v) {
        if (ShowMarkedVert && v.Marked != 0)
            glColor3f(1.0f, 0.0f, 0.0f);
        else
            glColor3f(v.Color().v[0], v.Color().v[1], v.Color().v[2]);
        glNormal3dv(&v.Norm().x);
        glVertex3dv(&v.Pos().x);
    });
}

void TMeshBase::RenderMeshDataNoVColor() const
{
    ForShownCorners(*this, [](const TVert& v) {
        glNormal3dv(&v.Norm().x);
        glVertex3dv(&v.Pos().x);
    });
}

void TMeshBase::RenderMeshShade(const unsigned long& colour, double lineWidth) const
{
    GLfloat saved[4];
    BeginFill(lineWidth, saved);
    WinColour3f(colour);
    glDisable(GL_BLEND);
    glEnable(GL_LIGHTING);
    glShadeModel(GL_SMOOTH);
    glBegin(GL_TRIANGLES);
    RenderMeshData();
    glEnd();
    EndFill(saved);
}

void TMeshBase::RenderMeshTransparent(const unsigned long& colour, double lineWidth) const
{
    GLfloat saved[4];
    BeginFill(lineWidth, saved);
    glEnable(GL_LIGHTING);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_BLEND);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glEnable(GL_DEPTH_TEST);
    glBegin(GL_TRIANGLES);
    RenderMeshDataNoVColor();
    glEnd();

    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glColor4fv(saved);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(colour::WinRed(colour), colour::WinGreen(colour), colour::WinBlue(colour), 0.2f);
    glBegin(GL_TRIANGLES);
    RenderMeshDataNoVColor();
    glEnd();
    glDisable(GL_BLEND);
    EndFill(saved);
}

void TMeshBase::RenderMeshWire(const unsigned long& colour, double lineWidth, bool)
{
    if (!AverageELenValid)
        AverageLenCalculation();
    const double h = 0.01 * GetAverageELen();
    // The faces and their sides as arrays, the same vertices in the same
    // order: a begin and an end per face cost a part of 10 000 faces 15 ms a
    // frame. A face's loop is its three sides, each from a corner to the next.
    const float lineColour[3] = {colour::WinRed(colour), colour::WinGreen(colour), colour::WinBlue(colour)};
    const float marked[3] = {0.0f, 0.0f, 1.0f};
    std::vector<float> corners, sides, sideColours;
    corners.reserve(static_cast<size_t>(GetFNum()) * 9);
    sides.reserve(static_cast<size_t>(GetFNum()) * 18);
    auto put = [](std::vector<float>& to, const Pnt3& p) {
        to.push_back(static_cast<float>(p.x));
        to.push_back(static_cast<float>(p.y));
        to.push_back(static_cast<float>(p.z));
    };
    ForShownCorners(*this, [&](const TVert& v) { put(corners, v.Pos()); });
    for (int f = 0; f < GetFNum(); ++f) {
        const TFace& face = GetF(f);
        if (!face.GetVisible())
            continue;
        for (int k = 0; k < 3; ++k)
            for (int end = 0; end < 2; ++end) {
                const TVert& v = GetV(face.p((k + end) % 3));
                put(sides, v.Pos() + v.Norm() * h);
                if (ShowMarkedVert) {
                    const float* c = v.Marked != 0 ? marked : lineColour;
                    sideColours.insert(sideColours.end(), c, c + 3);
                }
            }
    }

    GLfloat saved[4];
    BeginFill(lineWidth, saved);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glEnable(GL_DEPTH_TEST);
    glVertexPointer(3, GL_FLOAT, 0, corners.data());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(corners.size() / 3));

    glColor3fv(lineColour);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_LIGHTING);
    glVertexPointer(3, GL_FLOAT, 0, sides.data());
    if (ShowMarkedVert) {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(3, GL_FLOAT, 0, sideColours.data());
    }
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(sides.size() / 3));
    glPopClientAttrib();
    glEnable(GL_LIGHTING);
    EndFill(saved);
}

void TMeshBase::RenderMeshVerts(const unsigned long& colour, float pointSize) const
{
    GLfloat saved[4];
    glGetFloatv(GL_CURRENT_COLOR, saved);
    WinColour3f(colour);
    glPointSize(pointSize);
    glBegin(GL_POINTS);
    for (int v = 0; v < GetVNum(); ++v) {
        const Pnt3& p = GetV(v).Pos();
        glVertex3f(static_cast<GLfloat>(p.x), static_cast<GLfloat>(p.y), static_cast<GLfloat>(p.z));
    }
    glEnd();
    glColor4fv(saved);
}

} // namespace gomb
