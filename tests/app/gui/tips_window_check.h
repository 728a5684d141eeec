#pragma once
// Checks of the 3D view's tips window shared by the frame and program tests.
#include <gtest/gtest.h>

#include <QScreen>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <sstream>
#include <string>

#include "app/document/toy_view_commands.h"
#include "app/document/instructor_dlg.h"
#include "app/views/toy_view.h"

namespace tipscheck {

inline std::string Text(const QRect& r)
{
    std::ostringstream out;
    out << r.width() << "x" << r.height() << "+" << r.x() << "+" << r.y();
    return out.str();
}

// The tips window is shown and lies, frame included, within the 3D view and the
// screen's available area, in the bottom-right corner of their overlap (2 pixels
// in from the right); a failure names the rectangles.
inline ::testing::AssertionResult TipsWindowFits(CToyView& view)
{
    CInstructorDlg* tips = CommandsOf(view)->m_pTipsDlg.get();
    if (!tips || !tips->isVisible())
        return ::testing::AssertionFailure() << "no tips window shown";
    QWidget* container = view.GetContainer();
    const QRect viewRect(container->mapToGlobal(QPoint(0, 0)), container->size());
    const QRect screen = container->screen()->availableGeometry();
    const QRect window = tips->frameGeometry();
    if (!viewRect.contains(window) || !screen.contains(window))
        return ::testing::AssertionFailure() << "tips " << Text(window) << " outside view "
                                             << Text(viewRect) << " or screen " << Text(screen);
    if (window.bottom() != std::min(viewRect.bottom(), screen.bottom())
        || window.right() != std::min(viewRect.right(), screen.right()) - 2)
        return ::testing::AssertionFailure() << "tips " << Text(window) << " not in the corner of view "
                                             << Text(viewRect);
    return ::testing::AssertionSuccess();
}

inline bool HasChinese(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF)
            return true;
    return false;
}

} // namespace tipscheck
