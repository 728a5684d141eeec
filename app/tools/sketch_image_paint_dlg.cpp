/*
 * Turns both ways of ending the dialog into one call on the free-hand tool, looked up in the view
 * at the moment of the click. Buttons, Enter and the close box all arrive in Finish, whose flag is
 * true for OK and false for Cancel.
 */
#include "app/tools/sketch_image_paint_dlg.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "app/document/toy_view.h"
#include "app/tools/free_hand_draw_toy.h"
#include "app/tools/tool_dialog.h"

CSketchImagePaintDlg::CSketchImagePaintDlg(CToyView* view) : QDialog(nullptr), m_pView(view)
{
    setModal(false);
    setWindowTitle(QString::fromUtf8("轮廓线编辑"));
    m_ok = new QPushButton(QString::fromUtf8("确定"), this);
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QString::fromUtf8("取消"), this);
    auto* row = new QHBoxLayout(this);
    row->addWidget(m_ok);
    row->addWidget(m_cancel);
    QObject::connect(m_ok, &QPushButton::clicked, this, [this]() { OnOK(); });
    QObject::connect(m_cancel, &QPushButton::clicked, this, [this]() { OnCancel(); });
}

void CSketchImagePaintDlg::OnOK()
{
    Finish(true);
}

void CSketchImagePaintDlg::OnCancel()
{
    Finish(false);
}

// Hides the dialog itself only when there is no view or its tool is not the free-hand one;
// otherwise hiding is left to FinishPictureSketch.
void CSketchImagePaintDlg::Finish(bool map)
{
    FActionT* tool = m_pView ? m_pView->GetTool() : nullptr;
    if (FFreeHandDrawToy* f = tool ? tool->AsFreeHandDrawToy() : nullptr)
        f->FinishPictureSketch(map);
    else
        hide();
}

void CSketchImagePaintDlg::showEvent(QShowEvent* event)
{
    StayAboveView(*this, m_pView);
    QDialog::showEvent(event);
}

void CSketchImagePaintDlg::accept()
{
    OnOK();
}

void CSketchImagePaintDlg::reject()
{
    OnCancel();
}
