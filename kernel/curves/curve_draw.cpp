// Drawing of surface polylines and surface splines with fixed-function OpenGL.
#include <GL/gl.h>
#include <GL/glu.h>

#include "kernel/curves/c3dline.h"
#include "kernel/curves/c3dspline.h"
#include "kernel/mesh/mesh_base.h"

namespace gomb {

// The mesh serves only as a guard here: without one, or with one that has no faces, nothing is
// drawn. All points are shifted by the same vector, so the line keeps its shape.
void C3DLine::Draw(const TMeshBase* mesh, const Pnt3& dir, double offset) const
{
    if (!mesh || mesh->GetFNum() == 0 || mode == 2)
        return;
    const Pnt3 lift = dir * offset;
    Pnt3 prev = cpt[0] + lift;
    glBegin(GL_LINES);
    for (int i = 0; i < int(ipt.size()); ++i) {
        const Pnt3 p = ipt[i] + lift;
        // GL_LINES takes vertices in pairs, so each inner point is sent twice, as the end of one
        // piece and the start of the next. A line without crossings becomes one piece from cpt[0]
        // to cpt[1].
        glVertex3d(prev.x, prev.y, prev.z);
        glVertex3d(p.x, p.y, p.z);
        prev = p;
    }
    const Pnt3 end = cpt[1] + lift;
    glVertex3d(prev.x, prev.y, prev.z);
    glVertex3d(end.x, end.y, end.z);
    glEnd();
}

void C3DSpline::Render(TMeshBase& mesh, const Pnt3& dir, bool showPoints, bool showLines,
    double pointRadius, double lineWidth, float lift)
{
    if (showLines) {
        glLineWidth(float(lineWidth));
        for (int i = 0; i < int(lines.size()); ++i)
            lines[i].Draw(&mesh, dir, lift);
        // The width is global OpenGL state and would otherwise carry over to later drawing.
        glLineWidth(1);
    }
    if (showPoints && pointRadius > 0) {
        GLUquadric* q = gluNewQuadric();
        if (!q)
            return;
        gluQuadricDrawStyle(q, GLU_FILL);
        gluQuadricNormals(q, GLU_SMOOTH);
        for (int i = 0; i < GetCtrlPointCount(); ++i) {
            const Pnt3& p = GetCtrlPoint(i);
            // Saving and restoring the matrix keeps the translations from adding up from sphere to
            // sphere.
            glPushMatrix();
            glTranslated(p.x, p.y, p.z);
            gluSphere(q, pointRadius, 20, 20);
            glPopMatrix();
        }
        gluDeleteQuadric(q);
    }
}

} // namespace gomb
