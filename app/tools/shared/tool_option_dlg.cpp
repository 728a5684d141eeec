/*
 * Sends a button click and Qt's own accept and reject to the same two handlers, which the subclass
 * supplies. A subclass lays out its controls, adds NewButtonRow, then calls ButtonsAfterInTabOrder
 * with its last control.
 */
#include "app/tools/shared/tool_option_dlg.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "app/tools/shared/tool_dialog.h"

CToolOptionDlg::CToolOptionDlg(ToolView* view, const char* caption, bool cancelTakesEnter)
    : QDialog(nullptr), m_pView(view)
{
    setModal(false);
    setWindowTitle(QString::fromUtf8(caption));
    m_ok = new QPushButton(QString::fromUtf8("确定"), this);
    m_ok->setDefault(true);
    m_ok->setAutoDefault(true);
    m_cancel = new QPushButton(QString::fromUtf8("取消"), this);
    m_cancel->setAutoDefault(cancelTakesEnter);
    QObject::connect(m_ok, &QPushButton::clicked, this, [this]() { OnOK(); });
    QObject::connect(m_cancel, &QPushButton::clicked, this, [this]() { OnCancel(); });
}

CToolOptionDlg::~CToolOptionDlg() = default;

QHBoxLayout* CToolOptionDlg::NewButtonRow()
{
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    return buttons;
}

void CToolOptionDlg::ButtonsAfterInTabOrder(QWidget* last)
{
    setTabOrder(last, m_ok);
    setTabOrder(m_ok, m_cancel);
}

// QDialog::accept is not called, so the dialog stays open unless OnOK closes it. An OnOK that
// calls plain accept() would come back here without end.
void CToolOptionDlg::accept()
{
    OnOK();
}

void CToolOptionDlg::reject()
{
    OnCancel();
}

void CToolOptionDlg::showEvent(QShowEvent* event)
{
    StayAboveView(*this, m_pView);
    QDialog::showEvent(event);
}
