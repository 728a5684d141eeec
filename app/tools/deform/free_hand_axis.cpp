// The free-hand tool's axis deformation: an axis stroke across a part, then a
// target stroke for its new course; the part follows in the view plane.
#include "app/tools/deform/free_hand_axis.h"

#include "app/tools/deform/axis_deform.h"
#include "app/tools/shared/f3d_default_action.h"
#include "app/views/tool_view.h"
#include "kernel/shape/xtoymodel.h"

using gomb::Pnt2;
using gomb::Pnt3;

void FreeHandAxisDeform::StartAxisDeform(int x, int y)
{
    gomb::cvector<int> hit;
    if (!m_tool.PickPartAt(hit, x, y) || m_tool.DeformState() != DeformStep::Idle)
        return;
    m_tool.DeformState() = DeformStep::AxisPartPicked;
    m_tool.FirstStroke2D().clear();
    m_tool.Stroke2D().clear();
    m_tool.FirstStroke3D().clear();
    m_tool.Stroke3D().clear();
    m_tool.PickedParts() = hit;
}

void FreeHandAxisDeform::CommitAxisDeform(int, int)
{
    // Alt navigation empties the pick list: nothing to work on then.
    if (m_tool.PickedParts().size() == 0)
        return;
    const int part = m_tool.PickedParts()[0];
    if (!m_tool.DeformMesh(part))
        return;
    gomb::XSubToy& toy = m_tool.Model().subToys[part];
    if (m_tool.DeformState() == DeformStep::AxisPartPicked) {
        if (!axisdeform::IsClosedStroke(m_tool.Stroke2D()) && CheckAxisStroke(toy, m_tool.Stroke2D())) {
            m_tool.DeformState() = DeformStep::AxisStrokeKept;
            m_tool.FirstStroke2D() = m_tool.Stroke2D();
            m_tool.FirstStroke3D() = m_tool.Stroke3D();
        }
    } else if (m_tool.DeformState() == DeformStep::AxisStrokeKept) {
        if (!axisdeform::IsClosedStroke(m_tool.Stroke2D())
            && DeformByAxisStrokes(toy, m_tool.FirstStroke2D(), m_tool.Stroke2D())) {
            toy.mesh3D.AverageELenValid = false;
            m_tool.RecordDeformStep(part);
            m_tool.ForgetBothStrokes();
        }
    }
}

bool FreeHandAxisDeform::CheckAxisStroke(gomb::XSubToy& part, const gomb::cvector<CPoint>& stroke)
{
    if (stroke.size() < 2)
        return false;
    gomb::cvector<bool> hits;
    for (int i = 0; i < int(stroke.size()); ++i)
        hits.push_back(m_tool.PickFaceAt(part.mesh3D, stroke[i].x, stroke[i].y) >= 0);
    return axisdeform::LeavesAfterTouching(hits);
}

bool FreeHandAxisDeform::DeformByAxisStrokes(gomb::XSubToy& part, const gomb::cvector<CPoint>& axis,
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
        ModelSpaceScope scope(m_tool.View());
        for (int i = 0; i < mesh.GetVNum(); ++i) {
            Pnt3 w;
            m_tool.View().Gl().Cvt3Dto2D(&w, &mesh.GetV(i).Pos());
            in.verts.push_back(Pnt2(w.x, w.y));
        }
    }
    for (int i = 0; i < int(axis.size()); ++i)
        in.axisHits.push_back(m_tool.PickFaceAt(mesh, axis[i].x, axis[i].y) >= 0);
    gomb::cvector<Pnt2> placed;
    if (!axisdeform::MapByStrokes(in, placed) || int(placed.size()) != mesh.GetVNum())
        return false;
    {
        // Window positions stay fractional both ways: each vertex keeps its depth
        // offset exactly, and one that did not move on the screen keeps its place.
        ModelSpaceScope scope(m_tool.View());
        Cgl& gl = m_tool.View().Gl();
        if (!axisdeform::PlaceByWindow(mesh, in.verts, placed,
                [&gl](const Pnt2& w) { return gl.Cvt2Dto3D(Pnt3(w.x, w.y, 0)); }))
            // The course was laid, but the part would pass through itself along
            // it. Like every other refusal of this gesture it says nothing: the
            // axis stroke stays, and the user draws another course.
            return false;
    }
    mesh.ComputeNormals(true, true);
    return true;
}
