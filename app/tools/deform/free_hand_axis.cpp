// The free-hand tool's axis deformation: an axis stroke across a part, then a
// target stroke for its new course; the part follows in the view plane.
#include "app/model/tool_document.h"
#include "app/tools/deform/axis_deform.h"
#include "app/tools/free_hand/free_hand_draw_toy.h"
#include "app/views/tool_view.h"
#include "kernel/shape/outline_meshes.h"
#include "kernel/shape/xtoymodel.h"
#include "platform/prompter.h"

using gomb::Pnt2;
using gomb::Pnt3;

void FFreeHandDrawToy::StartAxisDeform(int x, int y)
{
    gomb::cvector<int> hit;
    if (!PickToys(hit, x, y) || m_nDeformState != -1)
        return;
    m_nDeformState = 0;
    m_firstStroke2D.clear();
    m_stroke2D.clear();
    m_firstStroke3D.clear();
    m_stroke3D.clear();
    m_pickedToys = hit;
}

void FFreeHandDrawToy::CommitAxisDeform(int, int)
{
    // Alt navigation empties the pick list: nothing to work on then.
    if (m_pickedToys.size() == 0)
        return;
    const int part = m_pickedToys[0];
    if (!DeformMesh(part))
        return;
    gomb::XSubToy& toy = m_pDoc->Model().subToys[part];
    if (m_nDeformState == 0) {
        if (!axisdeform::IsClosedStroke(m_stroke2D) && CheckAxisStroke(toy, m_stroke2D)) {
            m_nDeformState = 1;
            m_firstStroke2D = m_stroke2D;
            m_firstStroke3D = m_stroke3D;
        }
    } else if (m_nDeformState == 1) {
        if (!axisdeform::IsClosedStroke(m_stroke2D) && DeformByAxisStrokes(toy, m_firstStroke2D, m_stroke2D)) {
            toy.mesh3D.AverageELenValid = false;
            RecordDeformStep(part);
            ForgetBothStrokes();
        }
    }
}

bool FFreeHandDrawToy::CheckAxisStroke(gomb::XSubToy& part, const gomb::cvector<CPoint>& stroke)
{
    if (stroke.size() < 2)
        return false;
    gomb::cvector<bool> hits;
    for (int i = 0; i < int(stroke.size()); ++i)
        hits.push_back(PickMeshFace(part.mesh3D, stroke[i].x, stroke[i].y) >= 0);
    return axisdeform::LeavesAfterTouching(hits);
}

bool FFreeHandDrawToy::DeformByAxisStrokes(gomb::XSubToy& part, const gomb::cvector<CPoint>& axis,
    const gomb::cvector<CPoint>& target)
{
    if (axis.size() < 2 || target.size() < 2)
        return false;
    gomb::TMesh& mesh = part.mesh3D;
    axisdeform::AxisStrokes in;
    in.axis = axis;
    in.target = target;
    in.mesh = &mesh;
    {
        ModelSpaceScope scope(*m_pView);
        for (int i = 0; i < mesh.GetVNum(); ++i) {
            Pnt3 w;
            m_pView->m_gl.Cvt3Dto2D(&w, &mesh.GetV(i).Pos());
            in.verts.push_back(Pnt2(w.x, w.y));
        }
    }
    for (int i = 0; i < int(axis.size()); ++i)
        in.axisHits.push_back(PickMeshFace(mesh, axis[i].x, axis[i].y) >= 0);
    gomb::cvector<Pnt2> placed;
    if (!axisdeform::MapByStrokes(in, placed) || int(placed.size()) != mesh.GetVNum())
        return false;
    {
        // Window positions stay fractional both ways: each vertex keeps its depth
        // offset exactly, and one that did not move on the screen keeps its place.
        ModelSpaceScope scope(*m_pView);
        Cgl& gl = m_pView->m_gl;
        if (!axisdeform::PlaceByWindow(mesh, in.verts, placed,
                [&gl](const Pnt2& w) { return gl.Cvt2Dto3D(Pnt3(w.x, w.y, 0)); })) {
            // The course was laid, but the part would pass through itself along
            // it: the user learns why the part did not follow.
            platform::Message(shape::kMsgFailed);
            return false;
        }
    }
    mesh.ComputeNormals(true, true);
    return true;
}
