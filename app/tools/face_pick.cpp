/*
 * Draws each face of a mesh into a picking pass under its own index, then returns the first index
 * in the returned names whose face normal passes the angle test against the view direction. An
 * optional box test ends the search early, and -1 means no face was found.
 */
#include "app/tools/face_pick.h"

#include <GL/gl.h>

#include "app/tools/f3d_default_action.h"
#include "kernel/geometry/angles_distances.h"
#include "kernel/mesh/mesh_base.h"
#include "services/log.h"

int PickAFaceOnMesh(F3DDefaultAction& tool, gomb::TMeshBase& mesh, bool boxTest, int x, int y)
{
    cLog.PutLog(1, "PickAFaceOnMesh", "begin");
    if (boxTest && tool.PickMeshBox(mesh, x, y) < 0) {
        cLog.PutLog(1, "PickAFaceOnMesh------box faild", "end");
        return -1;
    }
    CToyView& view = *tool.GetView();
    view.BeginPicking(CPoint(x, y), 0.001);
    for (int j = 0; j < mesh.GetFNum(); ++j) {
        const gomb::TFace& f = mesh.GetF(j);
        // The name is set before glBegin because OpenGL rejects glLoadName between glBegin and
        // glEnd.
        glLoadName(GLuint(j));
        glBegin(GL_TRIANGLES);
        for (int k = 0; k < 3; ++k) {
            const gomb::Pnt3& p = mesh.GetV(f.p(k)).Pos();
            glVertex3d(p.x, p.y, p.z);
        }
        glEnd();
    }
    gomb::cvector<int> names;
    view.EndPickingOnView(names);
    const gomb::Pnt3 dir = view.m_viewVec1;
    for (int i = 0; i < int(names.size()); ++i) {
        const int j = names[i];
        if (j >= 0 && j < mesh.GetFNum() && IsSharpAngleOfTwoVert(mesh.GetF(j).Norm(), dir))
            return j;
    }
    return -1;
}
