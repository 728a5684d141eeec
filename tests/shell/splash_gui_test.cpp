#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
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

// The program puts the splash up before any main window exists; the main window
// adopts it: from then on its time runs and it goes with the main window.
TEST(Splash, PutUpWithoutAnOwnerIsAdoptedByTheMainWindow)
{
    CSplashWnd::EnableSplashScreen(true);
    CSplashWnd::ShowSplashScreen(nullptr, false);
    CSplashWnd* splash = CSplashWnd::Current();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->isVisible());
    EXPECT_EQ(splash->parentWidget(), nullptr);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Centred on the screen (QRect's centre rounds down).
    EXPECT_LE((splash->geometry().center() - area.center()).manhattanLength(), 2);
    RunLoop(1500); // no time of its own yet
    ASSERT_EQ(CSplashWnd::Current(), splash);

    {
        QWidget frame;
        CSplashWnd::ShowSplashScreen(&frame, true);
        EXPECT_EQ(CSplashWnd::Current(), splash); // the same window, never taken down
        EXPECT_TRUE(splash->isVisible());
        RunLoop(600);
        EXPECT_EQ(CSplashWnd::Current(), splash);
        QElapsedTimer clock;
        clock.start();
        while (CSplashWnd::Current() && clock.elapsed() < 10000)
            RunLoop(50);
        EXPECT_EQ(CSplashWnd::Current(), nullptr);
    }

    // Adopted without its time: the owner takes it along when it goes.
    CSplashWnd::ShowSplashScreen(nullptr, false);
    ASSERT_NE(CSplashWnd::Current(), nullptr);
    auto* frame = new QWidget;
    CSplashWnd::ShowSplashScreen(frame, false);
    RunLoop(1500);
    ASSERT_NE(CSplashWnd::Current(), nullptr);
    delete frame;
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
    CSplashWnd::EnableSplashScreen(false);
}

} // namespace
