#pragma once
// FAction: the base of the 3D view's interaction tools. The view owns exactly one
// tool and hands it the window's mouse, key and cursor messages and, at the end of
// every frame, the chance to draw its own overlay. A tool holds the document and
// the view it works on; it never owns or frees either.
//
// The defaults hand each message to the view's default handling of it (the
// view base's own handler), so that a tool which does not care about a message
// leaves it to the view.
// Tools are told apart by their class magic, never by run-time type information.
#include <cstdint>

#include "foundation/points.h"
#include "viewlib/win_point.h"

class QWindow;
class FreeHandToolOps;
class LocalShapeToolOps;
class DocTool;

// Class magics of the tools.
namespace toolmagic {
constexpr uint32_t kAction = 0x7559B433;
constexpr uint32_t kEditLocalShape = 0xB21A35F1;
constexpr uint32_t kFreeHandDrawToy = 0xA661BCEB;
constexpr uint32_t kRulerMeasure = 0x05DB32AC;
} // namespace toolmagic

template <class TDoc, class TView>
class FAction {
public:
    FAction(TView* view, TDoc* doc) : m_pDoc(doc), m_pView(view) {}
    virtual ~FAction() = 0;
    FAction(const FAction&) = delete;
    FAction& operator=(const FAction&) = delete;

    virtual uint32_t GetClassMagic() const { return toolmagic::kAction; }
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

    // The free-hand and local-shape tools' own state as the view reaches it; null
    // for every other tool. The class magic still decides what the view does.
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
