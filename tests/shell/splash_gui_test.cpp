#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "shell/splash_wnd.h"

namespace {

void RunLoop(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

TEST(Splash, PictureIsDrawnAtItsSize)
{
    const QImage picture = CSplashWnd::SplashPicture();
    EXPECT_EQ(picture.size(), QSize(620, 350));
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height(); y += 5)
        for (int x = 0; x < picture.width(); x += 5)
            colours.insert(picture.pixel(x, y));
    EXPECT_GT(colours.size(), 50);
}

TEST(Splash, ShownOnceWhenAllowedAndGoneAfterItsTime)
{
    QWidget owner;
    CSplashWnd::EnableSplashScreen(false);
    CSplashWnd::ShowSplashScreen(&owner, true);
    EXPECT_EQ(CSplashWnd::Current(), nullptr);

    CSplashWnd::EnableSplashScreen(true);
    CSplashWnd::ShowSplashScreen(&owner, true);
    CSplashWnd* splash = CSplashWnd::Current();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->isVisible());
    EXPECT_EQ(splash->size(), QSize(620, 350));
    CSplashWnd::ShowSplashScreen(&owner, true); // one at a time
    EXPECT_EQ(CSplashWnd::Current(), splash);

    RunLoop(600);
    EXPECT_EQ(CSplashWnd::Current(), splash); // still there before 1.2 s
    QElapsedTimer clock;
    clock.start();
    while (CSplashWnd::Current() && clock.elapsed() < 10000)
        RunLoop(50);
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
    CSplashWnd::EnableSplashScreen(false);
}

TEST(Splash, WithoutTheHideTimerItStaysUntilHidden)
{
    auto* owner = new QWidget;
    CSplashWnd::EnableSplashScreen(true);
    CSplashWnd::ShowSplashScreen(owner, false);
    ASSERT_NE(CSplashWnd::Current(), nullptr);
    RunLoop(1500);
    ASSERT_NE(CSplashWnd::Current(), nullptr);
    CSplashWnd::Current()->HideSplashScreen();
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
    RunLoop(20);
    // The owner takes a splash that is still there with it.
    CSplashWnd::ShowSplashScreen(owner, false);
    ASSERT_NE(CSplashWnd::Current(), nullptr);
    delete owner;
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
    CSplashWnd::EnableSplashScreen(false);
}

} // namespace
