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
    const int m = m_nSketchSubMode;
    const bool hasDialog = m == 0 || m == 9 || m == 10 || m == 1 || m == 2 || m == 12 || m == 13 || m == 19 || m == 23
        || m == 26 || m == 27 || m == 32 || m == 35;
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
