// The 3D view's mouse, wheel and keys: each message goes to the current tool,
// to the view's own navigation (Alt-drag, wheel) or to the transform handles,
// with the capture, the cursor and the status readouts kept in step.
#include "app/views/toy_view.h"

#include <QGuiApplication>

#include "app/model/view_document.h"
#include "app/views/tool_ops.h"
#include "app/views/view_frame.h"
#include "kernel/shape/xtoymodel.h"
#include "platform/key_state.h"
#include "viewlib/view_logic.h"

using gomb::Pnt3;

namespace {

// The window messages a tool's cursor hook is told of.
constexpr unsigned kMsgMouseMove = 0x0200;
constexpr unsigned kMsgLButtonDown = 0x0201;
constexpr unsigned kMsgRButtonDown = 0x0204;

} // namespace

bool CToyView::IsActiveInFrame() const
{
    return m_pFrame ? m_pFrame->IsToyViewActive() : true;
}

void CToyView::ReleaseCaptureWhenButtonsUp(unsigned flags)
{
    if (HasCapture()
        && !(flags & (panorel::kMkLButton | panorel::kMkRButton | panorel::kMkMButton)))
        ReleaseCapture();
}

void CToyView::ActivateOnPress()
{
    // The keyboard focus a click asks for arrives after the press: a drag begun
    // from the flat view would find its moves turned away as the other view's.
    const bool another = CurrentToyView() != this;
    if (another)
        SetCurrentToyView(this);
    if (m_pFrame && (another || !m_pFrame->IsToyViewActive()))
        m_pFrame->ActivateToyPane();
}

void CToyView::MsgLButtonDown(unsigned flags, const CPoint& p)
{
    ActivateOnPress();
    if (!m_pTool)
        return;
    ToolCallScope scope(*this);
    // The last drag's release never came here: it ends before this one starts.
    if (m_lButtonHeld)
        EndUnseenRelease(flags & ~panorel::kMkLButton);
    OnSetCursorMsg(kMsgLButtonDown);
    SetCapture();
    m_lButtonHeld = true;
    if (platform::keystate::IsAltDown()) {
        m_pTool->OnViewNavigation();
        CBaseView::OnLButtonDown(flags, p);
        return;
    }
    // The press's own frame may keep the scene for the drag that follows.
    m_toolDragging = true;
    if (FreeHand() || m_transform.IsActive()) {
        m_lDownPoint = p;
        m_rButtonHeld = false;
        m_pTool->OnLButtonDown(flags, p);
    } else if (m_pTool->TakesPressWithoutAlt()) {
        m_pTool->OnLButtonDown(flags, p);
    } else {
        CBaseView::OnLButtonDown(flags, p);
    }
}

void CToyView::MsgLButtonUp(unsigned flags, const CPoint& p)
{
    DragEnds();
    if (!m_pTool)
        return;
    ToolCallScope scope(*this);
    if (m_transform.IsActive()) {
        m_transform.ReleaseDrag();
        m_lButtonHeld = false;
        m_pTool->OnLButtonUp(flags, p);
    } else if (FreeHand()) {
        ReleaseCapture();
        m_lButtonHeld = false;
        m_pTool->OnLButtonUp(flags, p);
        FollowToolTips();
    } else if (LocalShape()) {
        m_lButtonHeld = false;
        m_pTool->OnLButtonUp(flags, p);
    } else if (m_pTool->TakesPressWithoutAlt()) {
        m_pTool->OnLButtonUp(flags, p);
    } else {
        SetCurCursor();
        CBaseView::OnLButtonUp(flags, p);
    }
    // A grab left behind would keep every mouse event of the screen in this view.
    ReleaseCaptureWhenButtonsUp(flags);
}

void CToyView::EndDragBeforeQuestion()
{
    if (m_lButtonHeld)
        EndUnseenRelease(0);
}

void CToyView::EndReleaseTakenElsewhere()
{
    // A question opened by a key in the middle of a drag takes the release; when
    // it closes the keyboard moves again, with the button up. The drag ends now,
    // as its release would, so that its step is in the history before anything
    // else is clicked: 重复 is no longer offered, undo takes the drag back.
    if (!m_lButtonHeld || (QGuiApplication::mouseButtons() & Qt::LeftButton))
        return;
    ToolCallScope scope(*this);
    EndUnseenRelease(0);
}

void CToyView::EndUnseenRelease(unsigned flags)
{
    // The release went to a menu opened from the keyboard, or to a question a
    // command key opened, in the middle of a drag. A half-drawn stroke goes, and
    // the screen with it; what a drag already changed stays, as one undo step.
    bool ended = false;
    if (FreeHandToolOps* f = FreeHand())
        ended = (!m_transform.IsActive() && f->DropUnreleasedStroke()) || f->FinishUnreleasedDrag();
    else if (LocalShapeToolOps* l = LocalShape())
        ended = l->FinishUnreleasedDrag();
    if (!ended)
        return;
    m_lButtonHeld = false;
    DragEnds();
    ReleaseCaptureWhenButtonsUp(flags);
    Render();
}

void CToyView::MsgLButtonDblClk(unsigned flags, const CPoint& p)
{
    if (platform::keystate::IsAltDown() || !IsFreeHandToolActive())
        return;
    ToolCallScope scope(*this);
    m_pTool->OnLButtonDblClk(flags, p);
}

void CToyView::MsgMouseMove(unsigned flags, const CPoint& p)
{
    m_mousePoint = p;
    if (!IsActiveInFrame()) {
        ShowCoordinateReadout(p);
        ShowToolHint();
        return;
    }
    ToolCallScope scope(*this);
    if (!HasCapture())
        OnSetCursorMsg(kMsgMouseMove);
    if (flags & panorel::kMkRButton)
        SetCurCursor();
    if (!m_pTool)
        return;
    if (m_lButtonHeld && !(flags & panorel::kMkLButton))
        EndUnseenRelease(flags);
    // A left drag of the tool may draw light frames (an Alt drag notes its own
    // moves as it turns, pans or zooms).
    if ((flags & panorel::kMkLButton) && !platform::keystate::IsAltDown())
        NoteDragMove(true);
    if (FreeHand() || m_transform.IsActive()) {
        ShowCoordinateReadout(p);
        ShowToolHint();
        if (platform::keystate::IsAltDown()) {
            if (FreeHandToolOps* f = FreeHand()) {
                f->ClearDeformSelection(flags, false);
                f->ClearStrokes();
            }
            BaseViewMouseMove(flags, p.x, p.y);
        } else if ((flags & panorel::kMkControl)
            && platform::keystate::IsDown(platform::keystate::kRButton)) {
            BaseViewMouseMove(flags, p.x, p.y);
        } else {
            m_pTool->OnMouseMove(flags, p);
        }
    } else if (LocalShape()) {
        if (!platform::keystate::IsAltDown()) {
            ShowCoordinateReadout(p);
            ShowToolHint();
            m_pTool->OnMouseMove(flags, p);
        } else {
            if (LocalShapeToolOps* l = LocalShape())
                l->ClearWorkLists();
            BaseViewMouseMove(flags, p.x, p.y);
            ShowCoordinateReadout(p);
            ShowToolHint();
        }
    } else if (m_pTool->TakesPressWithoutAlt()) {
        ShowToolHint();
        if (!platform::keystate::IsAltDown()) {
            m_pTool->OnMouseMove(flags, p);
        } else {
            m_pTool->OnViewNavigation();
            BaseViewMouseMove(flags, p.x, p.y);
            ShowCoordinateReadout(p);
            ShowToolHint();
        }
    } else {
        BaseViewMouseMove(flags, p.x, p.y);
        ShowCoordinateReadout(p);
        ShowToolHint();
    }
}

void CToyView::MsgRButtonDown(unsigned flags, const CPoint& p)
{
    ActivateOnPress();
    m_rButtonHeld = true;
    if (!m_pTool)
        return;
    ToolCallScope scope(*this);
    OnSetCursorMsg(kMsgRButtonDown);
    if (m_pTool->TakesRightPressAlone()) {
        m_pTool->OnRButtonDown(flags, p);
        return;
    }
    if (m_transform.IsActive()) {
        if (!platform::keystate::IsAltDown()) {
            // A drag under way has moved its parts: the reset records it while
            // the tool still knows them.
            m_pTool->Reset();
            m_transform.Clear();
            ChangeToFreeHandDrawToy();
            if (FreeHandToolOps* f = FreeHand()) {
                f->CurPickedPart() = -1;
                f->PickedParts().clear();
                f->SetSubMode(SubMode::Select);
            }
        }
        if (m_pTool)
            m_pTool->OnRButtonDown(flags, p);
        UpdateTipsPage();
        return;
    }
    if (FreeHandToolOps* f = FreeHand()) {
        if (f->SelectsParts() && !platform::keystate::IsAltDown()) {
            f->PickedParts().clear();
            if (m_pDoc)
                m_pDoc->Model().selIdx.clear();
        }
    }
    if (IsFreeHandToolActive())
        m_pTool->OnRButtonDown(flags, p);
    if (!m_transform.IsActive())
        ReleasePaintButtons();
    ShowToolHint();
    SetCurCursor();
    // A right click leaves the mode: the tips follow.
    UpdateTipsPage();
    CBaseView::OnRButtonDown(flags, p);
}

void CToyView::MsgRButtonUp(unsigned flags, const CPoint& p)
{
    DragEnds();
    m_rButtonHeld = false;
    ToolCallScope scope(*this);
    if (IsFreeHandToolActive()) {
        m_pTool->OnRButtonUp(flags, p);
        ReleaseCaptureWhenButtonsUp(flags);
        return;
    }
    if (m_pTool && m_pTool->EndsOnRightRelease() && !platform::keystate::IsAltDown()) {
        m_transform.Clear();
        ChangeToFreeHandDrawToy();
        if (FreeHandToolOps* f = FreeHand())
            f->SetSubMode(SubMode::Select);
        if (m_pDoc) {
            gomb::XToyModel& model = m_pDoc->Model();
            for (int i = 0; i < model.size(); ++i)
                model.subToys[i].mesh3D.ShowMarkedVert = false;
        }
        UpdateTipsPage();
        Render();
    }
    CBaseView::OnRButtonUp(flags, p);
    ReleaseCaptureWhenButtonsUp(flags);
}

void CToyView::MsgMButtonUp(unsigned flags, const CPoint& p)
{
    DragEnds();
    CBaseView::MsgMButtonUp(flags, p);
}

void CToyView::MsgKeyDown(unsigned key, unsigned repeat, unsigned flags)
{
    if (!m_pTool || !m_pTool->TakesPressWithoutAlt())
        return;
    ToolCallScope scope(*this);
    m_pTool->OnKeyDown(key, repeat, flags);
}

void CToyView::MsgKeyUp(unsigned key, unsigned repeat, unsigned flags)
{
    if (!m_pTool)
        return;
    ToolCallScope scope(*this);
    m_pTool->OnKeyUp(key, repeat, flags);
}

void CToyView::MsgMouseWheel(unsigned flags, short delta, const CPoint& p)
{
    OnMouseWheelMsg(flags, delta, p);
}
