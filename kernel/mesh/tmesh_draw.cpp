// The flat view calls these for every mesh like it does for the spline-based
// shapes; a mesh has no splines or control points of its own, so only the GL state
// the callers expect is set.
#include <GL/gl.h>

#include "kernel/mesh/colour_packing.h"
#include "kernel/mesh/tmesh.h"

namespace gomb {

void TMesh::DrawSplines(bool, const cvector<int>&)
{
    glLineWidth(1.0f);
}

void TMesh::DrawCtrlPoints(bool, double size, bool)
{
    glPointSize(static_cast<GLfloat>(size));
    glColor3f(0.5f, 0.3f, 0.1f);
}

void TMesh::DrawCtrlPoints(bool, double size, unsigned long colour, bool)
{
    glPointSize(static_cast<GLfloat>(size));
    GLfloat saved[4];
    glGetFloatv(GL_CURRENT_COLOR, saved);
    glColor3f(colour::WinRed(colour), colour::WinGreen(colour), colour::WinBlue(colour));
    glColor4fv(saved);
}

} // namespace gomb
