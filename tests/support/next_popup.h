#pragma once
// Answering a popup menu that the code under test opens and runs in a loop of
// its own.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <utility>

namespace testsupport {

// Hands the next popup menu to act once it is open: looks again on every turn of
// the event loop until one is, however long the menu takes to come up.
inline void OnNextPopup(std::function<void(QWidget*)> act)
{
    QTimer::singleShot(0, [act = std::move(act)]() mutable {
        if (QWidget* popup = QApplication::activePopupWidget())
            act(popup);
        else
            OnNextPopup(std::move(act));
    });
}

} // namespace testsupport
