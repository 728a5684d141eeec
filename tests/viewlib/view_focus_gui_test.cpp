// The keyboard stays with the view that had it when its window is activated again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QTest>
#include <QWidget>

#include <memory>

#include "viewlib/base_view.h"

namespace {

bool WaitForFocus(QWindow* w)
{
    for (int i = 0; i < 100 && QGuiApplication::focusWindow() != w; ++i)
        QTest::qWait(20);
    return QGuiApplication::focusWindow() == w;
}

} // namespace

TEST(ViewFocusGui, ReactivationGivesTheKeyboardBackToTheLastView)
{
    auto top = std::make_unique<QWidget>();
    CBaseView first, second;
    auto* layout = new QHBoxLayout(top.get());
    layout->addWidget(first.CreateViewWindow(top.get()));
    layout->addWidget(second.CreateViewWindow(top.get()));
    top->resize(600, 300);
    top->show();
    top->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(top.get()));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(second.GetGLWindow()));
    first.OnInitialUpdate();
    second.OnInitialUpdate();

    // A click gives the embedded window the keyboard.
    QWindow* w2 = second.GetGLWindow();
    QTest::mouseMove(w2, QPoint(20, 20));
    QTest::mouseClick(w2, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    ASSERT_TRUE(WaitForFocus(w2));
    EXPECT_EQ(CViewFocusKeeper::LastFocused(), w2);

    // Another window takes the keyboard, then ours is activated again.
    QWidget other;
    other.resize(100, 100);
    other.move(700, 500);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    top->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(top.get()));
    EXPECT_TRUE(WaitForFocus(w2)) << "the first view took the keyboard";
}
