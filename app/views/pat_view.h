#pragma once
// CPatView: the flat view beside the 3D view. For every part it shows the coarse
// flat triangulation of the part's outline as a black wire frame and its
// chordal-axis lines in red, looking straight at the x-y plane. Alt with the
// mouse buttons zooms and pans it, the wheel zooms it; it never rotates and has
// no tools.
#include <cstdint>

#include "foundation/points.h"
#include "viewlib/base_view.h"

class CToyView;
class ST_SplitterWnd;
class ViewDocument;
class ViewFrame;

class CPatView : public CBaseView {
public:
    CPatView();
    ~CPatView() override;

    void SetDocument(ViewDocument* doc);
    ViewDocument* GetViewDocument() const { return m_pDoc; }

    // ---- overridden operations of the view base
    void OnInitialUpdate() override;
    void OnActivateView(bool activate, CBaseView* activated, CBaseView* deactivated) override;
    void BuildScene() override;
    void ZoomAll() override {}
    void UnDo() override {}
    void ReDo() override { Render(); }
    bool IsCanUnDo() const override { return false; }
    bool IsCanReDo() const override { return false; }
    void SetCurCursor() override;
    void Render() override;
    void ShowStatusCoordinateInfo(const gomb::Pnt3& p) override;
    using CBaseView::ShowStatusCoordinateInfo;
    // One frame; without flip the frame stays in the back buffer.
    void RenderFrame(bool flip);
    // A frame now, also where frames are only asked for; nothing while the
    // window is off the screen.
    void ShowNow();

    // ---- message entries
    void MsgLButtonDown(unsigned flags, const CPoint& p) override;
    void MsgRButtonDown(unsigned flags, const CPoint& p) override;
    void MsgMouseMove(unsigned flags, const CPoint& p) override;
    void MsgMouseWheel(unsigned flags, short delta, const CPoint& p) override;
    void MsgSize(int cx, int cy) override;

    // ---- operations
    void BaseViewMouseMove(unsigned flags, const CPoint& point);
    // Resets the scene node and moves it by v in the parent's space.
    void TransViewPoint(const gomb::Pnt3& v);
    // Renders when the model has at least one part.
    void FreezePatViewOperation(bool, bool);
    // The ready text in pane 0.
    void ShowStatusMsg();
    void ReadSettings();
    CToyView* GetToyView() const { return m_pToyView; }
    int GetRenderFlag() const { return m_renderFlag; }
    void SetRenderFlag(int flag) { m_renderFlag = flag; }
    bool IsRotate() const { return false; }
    bool IsMoveAll() const { return false; }
    bool IsZoom() const { return false; }

    // ---- members
    CToyView* m_pToyView = nullptr;
    ST_SplitterWnd* m_pSplitter = nullptr;
    ViewFrame* m_pFrame = nullptr;
    int m_rcClient[4] = {0, 0, 0, 0};
    int m_renderFlag = 1;
    float m_lineWidth = 1.0f;
    uint32_t m_bkColor = 0xFFFFFF;

private:
    void ShowToyModel();

    ViewDocument* m_pDoc = nullptr;
};
