/*
 * Shows a small modeless window with OK and Cancel and turns every way of ending it into one call
 * of a callback, with true for OK and false for Cancel. The buttons, accept() and reject() all
 * meet in OnOK and OnCancel, and the factory at the end supplies a callback that looks up the
 * current tool at the moment of the press.
 */
#include "app/tools/line_paint_dlg.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/document/toy_view.h"
#include "app/tools/free_hand_draw_toy.h"
#include "app/tools/tool_dialog.h"

// The dialog has no Qt parent, so whoever receives it from new has to delete it.
CSketchLinePaintDlg::CSketchLinePaintDlg(CToyView* view, std::function<void(bool paint)> finish)
    : QDialog(nullptr), m_pView(view), m_finish(std::move(finish))
{
    setModal(false);
    setWindowTitle(QString::fromUtf8("轮廓线编辑"));
    m_ok = new QPushButton(QString::fromUtf8("确定"), this);
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QString::fromUtf8("取消"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, [this]() { OnOK(); });
    connect(m_cancel, &QPushButton::clicked, this, [this]() { OnCancel(); });
}

CSketchLinePaintDlg::~CSketchLinePaintDlg() = default;

void CSketchLinePaintDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    StayAboveView(*this, m_pView);
}

void CSketchLinePaintDlg::OnOK()
{
    // The tool hides this dialog as the last thing it does.
    if (m_finish)
        m_finish(true);
    else
        hide();
}

void CSketchLinePaintDlg::OnCancel()
{
    if (m_finish)
        m_finish(false);
    else
        hide();
}

void CSketchLinePaintDlg::accept()
{
    // QDialog::accept is not called: hiding is left to the callback.
    OnOK();
}

void CSketchLinePaintDlg::reject()
{
    OnCancel();
}

QDialog* NewLinePaintDialog(FFreeHandDrawToy& tool)
{
    CToyView* view = tool.GetView();
    // Captures the view and not the tool, so the view must outlive the dialog.
    return new CSketchLinePaintDlg(view, [view](bool paint) {
        FActionT* current = view ? view->GetTool() : nullptr;
        if (FFreeHandDrawToy* freeHand = current ? current->AsFreeHandDrawToy() : nullptr)
            freeHand->FinishLinePaintSketch(paint);
    });
}
