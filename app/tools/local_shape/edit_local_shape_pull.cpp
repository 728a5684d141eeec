// The local-shape tool's pulls: the region gathered around the handle or
// along the control curve, and the part's vertices moved by a drag or an arrow
// key's step (the window-free deformation is local_shape_deform.h's), a
// control point moved on the surface.
#include <cmath>

#include "app/tools/local_shape/edit_local_shape.h"
#include "app/tools/local_shape/local_shape_keys.h"
#include "platform/key_state.h"

using gomb::Pnt3;

void FEditLocalShape::GatherPointRegion()
{
    if (m_pTargetMesh)
        localshape::GatherPointRegion(*m_pTargetMesh, m_handle, m_fRadiusFactor, m_vertDistance);
}

void FEditLocalShape::GatherCurveRegion()
{
    if (m_pTargetMesh)
        localshape::GatherCurveRegion(*m_pTargetMesh, m_ctrlCurve, m_fRadiusFactor);
}

void FEditLocalShape::ComputeCurveDistances()
{
    if (m_pTargetMesh)
        localshape::ComputeCurveDistances(*m_pTargetMesh, m_ctrlCurve, m_vertDistance, m_nearestSegment);
}

Pnt3 FEditLocalShape::ProjectOnHandleLine(int x, int y)
{
    const Pnt3 q = WindowToModel(x, y, m_handle.ptPos);
    const Pnt3 n = m_handle.vNormal;
    return m_handle.ptPos + n * (q - m_handle.ptPos).dotmultiple(n);
}

bool FEditLocalShape::StepDisplacement(int step, int x, int y, Pnt3& D)
{
    if (step != 0) {
        D = localshape::KeyStepDisplacement(m_handle, step);
        return true;
    }
    if (std::abs(x - m_ptLast.x) < 1 && std::abs(y - m_ptLast.y) < 1)
        return false;
    if (m_handle.nGrab > 0)
        D = ProjectOnHandleLine(x, y) - ProjectOnHandleLine(m_ptLast.x, m_ptLast.y);
    else
        D = WindowToModel(x, y, m_handle.ptPos) - WindowToModel(m_ptLast.x, m_ptLast.y, m_handle.ptPos);
    return true;
}

void FEditLocalShape::DeformAtHandle(int step, int x, int y)
{
    if (!m_pTargetMesh || !m_handle.bValid)
        return;
    Pnt3 D;
    if (!StepDisplacement(step, x, y, D))
        return;
    // A move that would make the part pass through itself is not taken; the
    // next one is measured from the last move taken, so the drag goes on from there.
    if (!localshape::DeformAtHandle(*m_pTargetMesh, m_handle, m_fRadiusFactor, D, m_vertDistance, &m_clearCheck)) {
        m_bRefused = true;
        return;
    }
    m_ptLast = CPoint(x, y);
    m_bModified = true;
}

void FEditLocalShape::DeformAlongCurve(int step, int x, int y)
{
    if (!m_pTargetMesh || !m_handle.bValid || m_nSelCtrlPoint < 0)
        return;
    Pnt3 D;
    if (!StepDisplacement(step, x, y, D))
        return;
    if (!localshape::DeformAlongCurve(*m_pTargetMesh, m_ctrlCurve, m_handle, m_nSelCtrlPoint,
            platform::keystate::IsControlDown(), m_fRadiusFactor, D, m_vertDistance, m_nearestSegment,
            &m_clearCheck)) {
        m_bRefused = true;
        return;
    }
    m_ptLast = CPoint(x, y);
    m_bModified = true;
}

bool FEditLocalShape::MoveCtrlPoint(int index, int x, int y)
{
    if (!m_pTargetMesh || index < 0 || index >= m_ctrlCurve.GetCtrlPointCount())
        return false;
    Pnt3 p;
    const int face = PickMeshPoint(*m_pTargetMesh, p, x, y);
    if (face < 0)
        return false;
    m_ctrlCurve.SetCtrlPoint(index, p);
    m_ctrlCurve.SetCtrlFaceIdx(index, face);
    return m_ctrlCurve.Create3DSpline(*m_pTargetMesh);
}
