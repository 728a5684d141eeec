#include "app/tools/shared/face_pick.h"

#include <GL/gl.h>

#include "app/tools/shared/f3d_default_action.h"
#include "kernel/geometry/angles_distances.h"
#include "kernel/mesh/clip_outcodes.h"
#include "kernel/mesh/mesh_base.h"
#include "services/log.h"
#include "viewlib/select_send.h"

int PickAFaceOnMesh(F3DDefaultAction& tool, gomb::TMeshBase& mesh, bool boxTest, int x, int y)
{
    cLog.PutLog(1, "PickAFaceOnMesh", "begin");
    if (boxTest && tool.PickMeshBox(mesh, x, y) < 0) {
        cLog.PutLog(1, "PickAFaceOnMesh------box faild", "end");
        return -1;
    }
    // Read through the const mesh: a pick changes nothing, and a non-const read
    // counts as a change to the views watching the mesh.
    const gomb::TMeshBase& shape = mesh;
    ToolView& view = *tool.GetView();
    view.BeginPicking(CPoint(x, y), 0.001);
    // The pick region is the clip volume now: a face whose corners all lie beyond
    // one of its side planes cannot be hit, and is not sent (selection mode sends
    // each face through a software pipeline: a brush stroke picks at every move).
    double clip[16];
    gomb::CurrentClipMatrix(clip);
    std::vector<int> near;
    if (view.PickIndex().Candidates(shape, view.CurrentPickPass(), near)) {
        // The faces near the point, as the test below sends them.
        std::vector<int> faces;
        for (int j : near)
            if (gomb::FaceMayReachClip(shape, shape.GetF(j), clip))
                faces.push_back(j);
        selectsend::SendNamedFaceList(shape, faces);
    } else {
        const std::vector<unsigned char> outside = gomb::ClipOutcodes(shape, clip);
        selectsend::SendNamedFaces(shape, [&](int j) { return gomb::FaceMayReachClip(outside, shape.GetF(j)); });
    }
    gomb::cvector<int> names;
    view.EndPickingOnView(names);
    const gomb::Pnt3 dir = view.ViewVec1();
    for (int i = 0; i < int(names.size()); ++i) {
        const int j = names[i];
        if (j >= 0 && j < shape.GetFNum() && IsSharpAngleOfTwoVert(shape.GetF(j).Norm(), dir))
            return j;
    }
    return -1;
}
