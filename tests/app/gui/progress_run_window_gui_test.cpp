// A long command keeps the main thread: when its progress run opens, the main
// window is shown whole first, the region a menu closed a moment ago uncovered
// included, and no input is read meanwhile.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QPalette>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <X11/keysym.h>

#include <functional>

#include "platform/control_id.h"
#include "platform/progress.h"
#include "tests/app/gui/screen_pixels.h"
#include "tests/support/recording_progress_bar.h"
#include "tests/support/test_support.h"
#include "tests/support/x_input.h"

namespace {

// A plain window of one colour; it counts the key presses it is given.
class PlainWindow : public QWidget {
public:
    PlainWindow()
    {
        QPalette p = palette();
        p.setColor(QPalette::Window, Qt::white);
        setPalette(p);
        setAutoFillBackground(true);
    }
    int keys = 0;
    std::function<void()> onKey;

protected:
    void keyPressEvent(QKeyEvent*) override
    {
        ++keys;
        if (onKey)
            onKey();
    }
};

} // namespace

TEST(ProgressRunWindowGui, AMenuClosedJustBeforeARunIsGoneFromTheWindowWhileTheWorkRuns)
{
    PlainWindow main;
    main.setGeometry(100, 100, 400, 300);
    auto* bar = new testsupport::RecordingProgressBar(&main);
    bar->setGeometry(0, 280, 400, 20);
    platform::SetControlId(bar, platform::kStatusBarId);
    platform::SetMainWindow(&main);
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main, testsupport::kEventWaitMs));

    // A menu-like window over the middle of it, painted red.
    QWidget menu(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    QPalette red = menu.palette();
    red.setColor(QPalette::Window, Qt::red);
    menu.setPalette(red);
    menu.setAutoFillBackground(true);
    menu.setGeometry(main.geometry().left() + 150, main.geometry().top() + 100, 100, 100);
    menu.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu, testsupport::kEventWaitMs));
    const QPoint inside(170, 120); // main's point under the menu
    const uint32_t white = 0x00FFFFFF;
    ASSERT_GT(screenpixels::UnlikeAround(main.windowHandle(), inside, white), 1500);

    // A key typed, then the menu closes and the command's run opens before any
    // event is read: the key waits for the command's end.
    testsupport::XPointer x;
    ASSERT_TRUE(x.Ok());
    ASSERT_TRUE(x.Tap(XK_a));
    menu.hide();
    {
        platform::ProgressRun run(10);
        EXPECT_EQ(screenpixels::UnlikeAround(main.windowHandle(), inside, white), 0);
        EXPECT_EQ(main.keys, 0);
    }
    QEventLoop loop;
    main.onKey = [&loop] { loop.quit(); };
    QTimer::singleShot(testsupport::kEventWaitMs, &loop, &QEventLoop::quit);
    if (main.keys == 0)
        loop.exec();
    EXPECT_EQ(main.keys, 1);
    platform::SetMainWindow(nullptr);
}
