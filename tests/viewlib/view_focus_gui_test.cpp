// The keyboard stays with the view that had it when its window is activated again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QTest>
#include <QWidget>

#include <memory>

#include "tests/support/test_support.h"
#include "viewlib/base_view.h"

namespace {

bool WaitForFocus(QWindow* w)
{
    return QTest::qWaitFor([w] { return QGuiApplication::focusWindow() == w; },
                           testsupport::kEventWaitMs);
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
    ASSERT_TRUE(QTest::qWaitForWindowActive(top.get(), testsupport::kEventWaitMs));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(second.GetGLWindow(), testsupport::kEventWaitMs));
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
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other, testsupport::kEventWaitMs));
    top->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(top.get(), testsupport::kEventWaitMs));
    EXPECT_TRUE(WaitForFocus(w2)) << "the first view took the keyboard";
}
