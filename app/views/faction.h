#pragma once
// FAction: the base of the 3D view's interaction tools. The view owns exactly one
// tool and hands it the window's mouse, key and cursor messages and, at the end of
// every frame, the chance to draw its own overlay. A tool holds the document and
// the view it works on; it never owns or frees either.
//
// The defaults hand each message to the view's default handling of it (the
// view base's own handler), so that a tool which does not care about a message
// leaves it to the view.
// The view tells tools apart by the questions below, which each tool answers for
// itself, and by the state a tool hands out (FreeHandOps, LocalShapeOps).
#include <cstdint>

#include "foundation/points.h"
#include "viewlib/win_point.h"

class QWindow;
class FreeHandToolOps;
class LocalShapeToolOps;
class DocTool;

template <class TDoc, class TView>
class FAction {
public:
    FAction(TView* view, TDoc* doc) : m_pDoc(doc), m_pView(view) {}
    virtual ~FAction() = 0;
    FAction(const FAction&) = delete;
    FAction& operator=(const FAction&) = delete;

    // A fresh tool of the same class on the same view and document (not a copy of
    // this tool's state); the caller owns it.
    virtual FAction* Clone() const = 0;

    virtual void OnLButtonDown(unsigned flags, const CPoint& point) { m_pView->DefaultLButtonDown(flags, point); }
    virtual void OnRButtonDown(unsigned flags, const CPoint& point) { m_pView->DefaultRButtonDown(flags, point); }
    virtual void OnLButtonUp(unsigned flags, const CPoint& point) { m_pView->DefaultLButtonUp(flags, point); }
    virtual void OnRButtonUp(unsigned flags, const CPoint& point) { m_pView->DefaultRButtonUp(flags, point); }
    virtual void OnLButtonDblClk(unsigned, const CPoint&) {}
    virtual void OnRButtonDblClk(unsigned, const CPoint&) {}
    virtual void OnMouseMove(unsigned flags, const CPoint& point) { m_pView->DefaultMouseMove(flags, point); }
    virtual bool OnMouseWheel(unsigned flags, short delta, const CPoint& point)
    {
        return m_pView->DefaultMouseWheel(flags, delta, point);
    }
    virtual void OnKeyUp(unsigned key, unsigned repeat, unsigned flags) { m_pView->DefaultKeyUp(key, repeat, flags); }
    virtual void OnKeyDown(unsigned key, unsigned repeat, unsigned flags) { m_pView->DefaultKeyDown(key, repeat, flags); }
    // window: the view's window; hitTest and message as the window system gives
    // them (the view passes 1, the client area, and the mouse message).
    virtual bool OnSetCursor(QWindow*, unsigned, unsigned) { return m_pView->DefaultSetCursor(); }
    virtual void OnSetFocus(QWindow*) { m_pView->DefaultSetFocus(); }
    virtual void OnKillFocus(QWindow*) { m_pView->DefaultKillFocus(); }
    // Draws the tool's overlay: the view's context is current and its camera
    // node applied.
    virtual void Draw(TView*) {}
    virtual void SetView(TView* view) { m_pView = view; }
    virtual void ShowStatusText() {}
    // Back to the idle state of the current sub-mode.
    virtual void Reset() {}
    // The view is navigating (Alt with the mouse) instead of passing the event on.
    virtual void OnViewNavigation() {}
    // Work the tool's moves put off until the view draws: a drag whose moves
    // each cost more than a frame does only the latest one queued before the
    // frame. The view calls it before it draws.
    virtual void ApplyPendingMoves() {}
    virtual gomb::Pnt3 GetPoint(int32_t, int32_t) { return gomb::Pnt3(0, 0, 0); }
    // The part a left press at window point `point` would go on to change with
    // its drag, as the tool stands now (the part under the flattening brush,
    // the part whose handle or joint is shown); -1 for none. The view draws its
    // still frames without that part first and keeps the scene drawn so far, so
    // that such a drag's first frame draws only that part. Called between
    // frames; it may pick.
    virtual int PartAPressWouldChange(const CPoint&) { return -1; }

    // What the tool takes of the view's mouse and keys, and how it is drawn.
    // Left presses, their drags and releases, and keys while Alt is not held
    // (Alt navigates the view): without, the view handles them itself.
    virtual bool TakesPressWithoutAlt() const { return false; }
    // A right press goes to the tool alone: the view neither drops the
    // selection nor leaves the tool with it.
    virtual bool TakesRightPressAlone() const { return false; }
    // A right release without Alt ends the tool: the free-hand tool comes back,
    // selecting.
    virtual bool EndsOnRightRelease() const { return false; }
    // The tool's handles go into the scene right after the parts, their depths
    // written, instead of over the finished frame.
    virtual bool DrawsIntoScene() const { return false; }
    // A tool taken for a while instead of the free-hand tool (the local-shape
    // tool, the ruler): an undo or redo, or its command chosen again, returns to
    // the free-hand tool, and the model tree waits until then.
    virtual bool TakenForAWhile() const { return false; }
    // It measures the distance between two points (the ruler).
    virtual bool MeasuresDistances() const { return false; }

    // The free-hand and local-shape tools' own state as the view reaches it; null
    // for every other tool.
    virtual FreeHandToolOps* FreeHandOps() { return nullptr; }
    virtual LocalShapeToolOps* LocalShapeOps() { return nullptr; }
    // The tool as the document's undo and redo reach it (null when they need nothing).
    virtual DocTool* DocOps() { return nullptr; }

    TDoc* GetDocument() const { return m_pDoc; }
    TView* GetView() const { return m_pView; }

protected:
    TDoc* m_pDoc;
    TView* m_pView;
};

template <class TDoc, class TView>
FAction<TDoc, TView>::~FAction() = default;
