#include "app/tools/shared/face_pick.h"

#include <GL/gl.h>

#include <vector>

#include "app/tools/shared/f3d_default_action.h"
#include "kernel/geometry/angles_distances.h"
#include "kernel/mesh/mesh_base.h"
#include "services/log.h"

namespace {

// Per vertex, the side planes (x and y) of the current clip volume it lies
// beyond, one bit each, under the current projection and model-view matrices.
std::vector<unsigned char> ClipOutcodes(const gomb::TMeshBase& mesh)
{
    double p[16], m[16], pm[16];
    glGetDoublev(GL_PROJECTION_MATRIX, p);
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            double sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += p[4 * k + r] * m[4 * c + k];
            pm[4 * c + r] = sum;
        }
    std::vector<unsigned char> codes(size_t(mesh.GetVNum()), 0);
    for (int v = 0; v < mesh.GetVNum(); ++v) {
        const gomb::Pnt3& q = mesh.GetV(v).Pos();
        const double cx = pm[0] * q.x + pm[4] * q.y + pm[8] * q.z + pm[12];
        const double cy = pm[1] * q.x + pm[5] * q.y + pm[9] * q.z + pm[13];
        const double cw = pm[3] * q.x + pm[7] * q.y + pm[11] * q.z + pm[15];
        // Behind the eye the planes swap sides: such a corner never culls.
        if (!(cw > 0))
            continue;
        codes[size_t(v)] = (cx < -cw ? 1 : 0) | (cx > cw ? 2 : 0) | (cy < -cw ? 4 : 0) | (cy > cw ? 8 : 0);
    }
    return codes;
}

} // namespace

int PickAFaceOnMesh(F3DDefaultAction& tool, gomb::TMeshBase& mesh, bool boxTest, int x, int y)
{
    cLog.PutLog(1, "PickAFaceOnMesh", "begin");
    if (boxTest && tool.PickMeshBox(mesh, x, y) < 0) {
        cLog.PutLog(1, "PickAFaceOnMesh------box faild", "end");
        return -1;
    }
    ToolView& view = *tool.GetView();
    view.BeginPicking(CPoint(x, y), 0.001);
    // The pick region is the clip volume now: a face whose corners all lie beyond
    // one of its side planes cannot be hit, and is not sent (selection mode sends
    // each face through a software pipeline: a brush stroke picks at every move).
    const std::vector<unsigned char> outside = ClipOutcodes(mesh);
    for (int j = 0; j < mesh.GetFNum(); ++j) {
        const gomb::TFace& f = mesh.GetF(j);
        const int a = f.p(0), b = f.p(1), c = f.p(2);
        if (a >= 0 && b >= 0 && c >= 0 && a < int(outside.size()) && b < int(outside.size())
            && c < int(outside.size()) && (outside[size_t(a)] & outside[size_t(b)] & outside[size_t(c)]))
            continue;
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
