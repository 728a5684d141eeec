/*
 * Creates one label per pane on a status bar and reads or writes their texts by index, with Pane
 * as the single check on both range and lifetime.
 */
#include "platform/status_panes.h"

#include <QStatusBar>

namespace platform {

QtStatusPanes::QtStatusPanes(QStatusBar* bar, int count)
{
    for (int i = 0; i < count; ++i) {
        QLabel* label = new QLabel(bar);
        label->setObjectName(QString("pane%1").arg(i));
        if (i == 0)
            bar->addWidget(label, 1);
        else
            bar->addPermanentWidget(label);
        // The QPointer turns null when the bar deletes its label, but the entry stays, so
        // PaneCount does not change.
        m_panes.emplace_back(label);
    }
}

// The labels belong to the status bar.
QtStatusPanes::~QtStatusPanes() = default;

int QtStatusPanes::PaneCount() const
{
    return int(m_panes.size());
}

QLabel* QtStatusPanes::Pane(int index) const
{
    return index >= 0 && index < PaneCount() ? m_panes[size_t(index)].data() : nullptr;
}

// A bad index and a deleted label both arrive as null and are skipped.
void QtStatusPanes::SetPaneText(int index, const std::string& text)
{
    if (QLabel* l = Pane(index))
        l->setText(QString::fromStdString(text));
}

std::string QtStatusPanes::GetPaneText(int index) const
{
    QLabel* l = Pane(index);
    return l ? l->text().toStdString() : std::string();
}

} // namespace platform
