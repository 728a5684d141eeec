/*
 * Draws lines, points and small spheres straight into the current OpenGL context, each call
 * complete in itself. The calls must not be made between a caller's own glBegin and glEnd.
 */
#include "kernel/geometry/draw_helpers.h"

#include <GL/gl.h>
#include <GL/glu.h>

void DrawLine(const gomb::Pnt3& a, const gomb::Pnt3& b)
{
    glBegin(GL_LINES);
    glVertex3d(a.x, a.y, a.z);
    glVertex3d(b.x, b.y, b.z);
    glEnd();
}

void DrawLine(const gomb::Pnt2& a, const gomb::Pnt2& b)
{
    glBegin(GL_LINES);
    glVertex3d(a.x, a.y, 0);
    glVertex3d(b.x, b.y, 0);
    glEnd();
}

void DrawPoint(const gomb::Pnt3& p)
{
    glBegin(GL_POINTS);
    glVertex3d(p.x, p.y, p.z);
    glEnd();
}

void DrawOnePt(const gomb::Pnt3& p, double radius)
{
    glPushMatrix();
    glTranslated(p.x, p.y, p.z);
    GLUquadric* q = gluNewQuadric();
    // Without a quadric nothing is drawn, but the matrix pushed above is still popped, so the
    // stack stays balanced.
    if (q) {
        gluQuadricDrawStyle(q, GLU_FILL);
        gluQuadricNormals(q, GLU_SMOOTH);
        gluSphere(q, radius, 20, 20);
        gluDeleteQuadric(q);
    }
    glPopMatrix();
}
