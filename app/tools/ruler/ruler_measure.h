#pragma once
// CRulerMeasure: the 3D view's ruler. The first click sets the first point on the
// plane through the model origin facing the viewer, a red line then follows the
// cursor, the second click fixes the second point and opens the measurement
// dialog beside the line. A right click steps back; with nothing set it leaves
// the ruler for the selection mode. Alt with the mouse navigates the view and
// ends the measurement.
//
// Steps (m_nStep): 0 nothing set, 1 the first point set, 2 measured with the
// dialog shown.
#include "app/tools/shared/f3d_default_action.h"
#include "foundation/cvector.h"

class CDlgRuler;

class CRulerMeasure : public F3DDefaultAction {
public:
    CRulerMeasure(ToolView* view, ToolDocument* doc);
    ~CRulerMeasure() override;

    bool TakesPressWithoutAlt() const override { return true; }
    bool TakesRightPressAlone() const override { return true; }
    bool TakenForAWhile() const override { return true; }
    bool MeasuresDistances() const override { return true; }
    FActionT* Clone() const override;

    void OnLButtonDown(unsigned flags, const CPoint& point) override;
    void OnRButtonDown(unsigned flags, const CPoint& point) override;
    void OnMouseMove(unsigned flags, const CPoint& point) override;
    bool OnMouseWheel(unsigned flags, short delta, const CPoint& point) override;
    bool OnSetCursor(QWindow*, unsigned, unsigned) override;
    void Draw(ToolView* view) override;
    void ShowStatusText() override;
    void Reset() override;
    void OnViewNavigation() override;

    // The dialog was closed: the measurement ends.
    void OnDialogClosed();
    // Fills m_measures from the two points.
    void ComputeMeasurement();
    // The top-left corner (view client pixels) of a dialog of w × h pixels.
    CPoint PlaceDialog(int w, int h) const;

    int m_nStep = 0;
    gomb::Pnt3 m_ptFirst;
    gomb::Pnt3 m_ptSecond;
    CPoint m_ptFirstWnd;
    CPoint m_ptSecondWnd;
    gomb::cvector<double> m_measures;
    CDlgRuler* m_pDlg = nullptr;

private:
    // The ruler's point under a window point: on the plane through the model
    // origin facing the viewer.
    gomb::Pnt3 Convert(const CPoint& point);
    // A dialog made for this ruler's view with the document's unit settings.
    CDlgRuler* MakeDialog();
    void HideDialog();
    // Writes the measurement into the dialog in the document's unit and precision.
    void ShowInDocumentUnit();
    // An upright cross of ten pixels at P, in front of the model (context current).
    void DrawPointMarker(const gomb::Pnt3& P);
    // A view navigation (Alt, or a drag the view itself handles) is under way.
    bool Navigating() const;
};
