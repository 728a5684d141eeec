// The option dialog of the free-hand tool's sketch: made by the registered
// factory, placed at the 3D view's top-right corner, hidden or replaced.
#include <QPoint>
#include <QWidget>
#include <QWindow>

#include "app/tools/free_hand/free_hand_draw_toy.h"

namespace {

FFreeHandDrawToy::OptionDialogFactory& Factory()
{
    static FFreeHandDrawToy::OptionDialogFactory factory;
    return factory;
}

} // namespace

void FFreeHandDrawToy::SetOptionDialogFactory(OptionDialogFactory factory)
{
    Factory() = std::move(factory);
}

void FFreeHandDrawToy::ShowSketchDialog(bool show)
{
    if (!show) {
        if (m_pOptionDlg)
            m_pOptionDlg->hide();
        return;
    }
    const SubMode m = m_nSketchSubMode;
    const bool hasDialog = m == SubMode::Outline || m == SubMode::EllipseOutline || m == SubMode::HeartOutline
        || m == SubMode::Revolve || m == SubMode::Pipe || m == SubMode::Cut || m == SubMode::Trim
        || m == SubMode::Split || m == SubMode::CurvePaint || m == SubMode::EllipsePaint || m == SubMode::HeartPaint
        || m == SubMode::PictureMap || m == SubMode::Extrude;
    if (!hasDialog || !Factory())
        return;
    delete m_pOptionDlg;
    m_pOptionDlg = Factory()(m, *this);
    if (!m_pOptionDlg)
        return;
    // Right edge on the view's right edge, top on its top, size kept.
    if (QWindow* w = m_pView->GetGLWindow()) {
        const QPoint topRight = w->mapToGlobal(QPoint(w->width(), 0));
        m_pOptionDlg->adjustSize();
        m_pOptionDlg->move(topRight.x() - m_pOptionDlg->frameGeometry().width(), topRight.y());
    }
    m_pOptionDlg->show();
    if (QWindow* w = m_pView->GetGLWindow())
        w->requestActivate();
}

void FFreeHandDrawToy::EndSketchEdit()
{
    m_sketch.Reset();
    ClearStrokes();
    m_pView->Render();
    m_pView->UpdateTipsPage();
    ShowSketchDialog(false);
}
