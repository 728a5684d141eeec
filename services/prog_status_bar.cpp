#include "services/prog_status_bar.h"

#include "platform/control_id.h"

#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QResizeEvent>

#include <algorithm>

CProgStatusBar::CProgStatusBar(QWidget* parent, int controlId) : QStatusBar(parent)
{
    platform::SetControlId(this, controlId);
    setSizeGripEnabled(false);
    SetIndicators(1);
    // Not in the bar's layout: it lies over pane 0 and is placed by hand.
    m_progress = new QProgressBar(this);
    platform::SetControlId(m_progress, kProgressId);
    m_progress->setTextVisible(false);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->hide();
}

CProgStatusBar::~CProgStatusBar() = default;

void CProgStatusBar::SetIndicators(int count)
{
    count = std::max(count, 1);
    for (QLabel* pane : m_panes) {
        removeWidget(pane);
        delete pane;
    }
    m_panes.clear();
    for (int i = 0; i < count; ++i) {
        auto* pane = new QLabel(this);
        pane->setFrameShape(QFrame::Panel);
        pane->setFrameShadow(QFrame::Sunken);
        if (i == 0)
            addWidget(pane, 1);
        else
            addPermanentWidget(pane);
        m_panes.push_back(pane);
    }
    if (m_progress)
        m_progress->raise();
}

void CProgStatusBar::SetPaneText(int index, const std::string& text)
{
    if (index >= 0 && index < GetPaneCount())
        m_panes[std::size_t(index)]->setText(QString::fromStdString(text));
}

std::string CProgStatusBar::GetPaneText(int index) const
{
    if (index < 0 || index >= GetPaneCount())
        return {};
    return m_panes[std::size_t(index)]->text().toStdString();
}

void CProgStatusBar::SetPaneInfo(int index, int width, bool stretch)
{
    if (index < 0 || index >= GetPaneCount())
        return;
    QLabel* pane = m_panes[std::size_t(index)];
    pane->setMinimumWidth(std::max(width, 0));
    if (index == 0) {
        // Only the first pane lies among the bar's stretchable widgets.
        removeWidget(pane);
        insertWidget(0, pane, stretch ? 1 : 0);
        pane->show();
        m_progress->raise();
    }
}

QRect CProgStatusBar::GetItemRect(int index) const
{
    if (index < 0 || index >= GetPaneCount())
        return {};
    return m_panes[std::size_t(index)]->geometry();
}

void CProgStatusBar::PlaceProgress()
{
    m_progress->setGeometry(GetItemRect(0));
}

void CProgStatusBar::resizeEvent(QResizeEvent* event)
{
    QStatusBar::resizeEvent(event);
    PlaceProgress();
}

bool CProgStatusBar::event(QEvent* event)
{
    bool result = QStatusBar::event(event);
    // The panes move when the layout runs; keep the bar over pane 0.
    if (event->type() == QEvent::LayoutRequest)
        PlaceProgress();
    return result;
}

void CProgStatusBar::OnProgress(unsigned percent)
{
    bool show = percent != 0;
    if (show == m_progress->isHidden()) {
        // A long command keeps the main thread, so a layout asked for by a pane's
        // new text (the part's name) would wait for its end: the panes are laid
        // out now, and the bar goes over pane 0 as it stands.
        if (layout())
            layout()->activate();
        PlaceProgress();
        // The bar covers pane 0 while it runs (a save, an export); once it goes,
        // the text it covered (the tool's hint) shows again.
        if (show)
            m_textUnderBar = GetPaneText(0);
        SetPaneText(0, show ? std::string() : m_textUnderBar);
        m_progress->setVisible(show);
        if (show)
            m_progress->raise();
    }
    m_progress->setValue(int(std::min(percent, 100u)));
}
