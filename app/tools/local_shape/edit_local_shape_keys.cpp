// The local-shape tool's keys (what each does to the region is
// local_shape_keys.h's): Up, Down and Home size the region, Left and Right
// (Shift: three steps) push it in and pull it out along the handle, each held
// sequence one undo step when the key goes up.
#include "app/tools/local_shape/edit_local_shape.h"
#include "app/tools/local_shape/local_shape_keys.h"
#include "platform/key_state.h"

namespace keys = platform::keystate;

void FEditLocalShape::OnKeyDown(unsigned key, unsigned repeat, unsigned flags)
{
    const bool curve = m_nState == 1 || m_nState == 2;
    switch (key) {
    case keys::kShift: m_bShiftDown = true; break;
    case keys::kHome:
        // The default size in every state; the region is gathered again in
        // point and curve mode, the curve's distances are not taken again (a
        // vertex that comes into the region by Home does not move).
        m_fRadiusFactor = localshape::FactorAfterKey(int(key), m_fRadiusFactor);
        if (m_nState == 0)
            GatherPointRegion();
        else if (m_nState == 1)
            GatherCurveRegion();
        m_pView->Render();
        break;
    case keys::kUp:
    case keys::kDown:
        if (m_nState == 0) {
            m_fRadiusFactor = localshape::FactorAfterKey(int(key), m_fRadiusFactor);
            GatherPointRegion();
        } else if (curve) {
            m_fRadiusFactor = localshape::FactorAfterKey(int(key), m_fRadiusFactor);
            GatherCurveRegion();
            if (m_nSelCtrlPoint >= 0)
                ComputeCurveDistances();
        }
        m_pView->Render();
        break;
    case keys::kLeft:
    case keys::kRight: {
        const int steps = localshape::PullSteps(int(key), m_bShiftDown);
        if (m_nState == 0)
            DeformAtHandle(steps, 0, 0);
        else if (m_nState == 1 && m_nSelCtrlPoint >= 0)
            DeformAlongCurve(steps, 0, 0);
        m_pView->Render();
        break;
    }
    default: break;
    }
    m_pView->DefaultKeyDown(key, repeat, flags);
}

void FEditLocalShape::OnKeyUp(unsigned key, unsigned repeat, unsigned flags)
{
    if (key == keys::kShift) {
        m_bShiftDown = false;
    } else if (key == keys::kLeft || key == keys::kRight) {
        if (m_bModified && m_nEditToy >= 0)
            RecordUndoStep();
        m_bModified = false;
        TellRefusal();
    }
    m_pView->DefaultKeyUp(key, repeat, flags);
}
