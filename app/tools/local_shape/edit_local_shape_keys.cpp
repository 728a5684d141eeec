// The local-shape tool's keys: Up, Down and Home size the region, Left and
// Right (Shift: three steps) pull it along the handle's normal, each held
// sequence one undo step when the key goes up.
#include "app/tools/local_shape/edit_local_shape.h"
#include "platform/key_state.h"

namespace keys = platform::keystate;

void FEditLocalShape::OnKeyDown(unsigned key, unsigned repeat, unsigned flags)
{
    const bool curve = m_nState == 1 || m_nState == 2;
    auto regather = [&] {
        if (m_nState == 0) {
            GatherPointRegion();
        } else if (curve) {
            GatherCurveRegion();
            if (m_nSelCtrlPoint >= 0)
                ComputeCurveDistances();
        }
    };
    switch (key) {
    case keys::kShift: m_bShiftDown = true; break;
    case keys::kHome:
        m_fRadiusFactor = localshape::kDefaultRadiusFactor;
        if (m_nState == 0)
            GatherPointRegion();
        else if (m_nState == 1)
            GatherCurveRegion();
        m_pView->Render();
        break;
    case keys::kUp:
        if (m_nState == 0 || curve) {
            m_fRadiusFactor += localshape::kRadiusStep;
            regather();
        }
        m_pView->Render();
        break;
    case keys::kDown:
        if (m_nState == 0 || curve) {
            m_fRadiusFactor -= localshape::kRadiusStep;
            if (m_fRadiusFactor < 0)
                m_fRadiusFactor = localshape::kSmallestRadiusFactor;
            regather();
        }
        m_pView->Render();
        break;
    case keys::kLeft:
    case keys::kRight: {
        const int step = (key == keys::kLeft ? -1 : 1) * (m_bShiftDown ? 3 : 1);
        if (m_nState == 0)
            DeformAtHandle(step, 0, 0);
        else if (m_nState == 1 && m_nSelCtrlPoint >= 0)
            DeformAlongCurve(step, 0, 0);
        m_pView->Render();
        break;
    }
    default: break;
    }
    Base()->OnKeyDown(key, repeat, flags);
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
    Base()->OnKeyUp(key, repeat, flags);
}
