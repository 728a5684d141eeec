#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <QTimerEvent>
#include <QWidget>

#include "app/frame/command_table.h"
#include "shell/splash_wnd.h"
#include "tests/shell/splash_share.h"
#include "tests/support/test_support.h"

namespace {

// The interval of the splash's running hide timer; 0 when none runs.
int HideTimerInterval(CSplashWnd* splash)
{
    const int id = CSplashWnd::HideTimerId();
    if (id == 0)
        return 0;
    for (const auto& timer : QAbstractEventDispatcher::instance()->registeredTimers(splash))
        if (timer.timerId == id)
            return timer.interval;
    return 0;
}

// The hide timer's tick, delivered now as its time running out delivers it.
void FireHideTimer(CSplashWnd* splash)
{
    QTimerEvent tick(CSplashWnd::HideTimerId());
    QCoreApplication::sendEvent(splash, &tick);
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

// The splash's texts speak the interface's language: the program's picture (the
// one the start puts on the screen) is the Chinese one, whose texts hold no Latin
// letter but the program's name; the English texts stay for an English interface.
TEST(Splash, ItsTextsSpeakTheInterfaceLanguage)
{
    auto chineseOnly = [](const QString& text) {
        bool chinese = false;
        for (QChar c : text) {
            chinese = chinese || (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF);
            if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')))
                return false;
        }
        return chinese;
    };
    const CSplashWnd::Texts chinese = CSplashWnd::SplashTexts(true);
    EXPECT_TRUE(chineseOnly(chinese.tagline)) << chinese.tagline.toStdString();
    EXPECT_TRUE(chineseOnly(chinese.starting)) << chinese.starting.toStdString();
    const CSplashWnd::Texts english = CSplashWnd::SplashTexts(false);
    EXPECT_EQ(english.tagline, QStringLiteral("Sketch, inflate and paint toys in 3D"));
    EXPECT_EQ(english.starting, QStringLiteral("Starting…"));

    ASSERT_TRUE(UiLanguageIsChinese());
    const QImage shown = CSplashWnd::SplashPicture();
    EXPECT_TRUE(shown == CSplashWnd::SplashPicture(true));
    // Each text is drawn: the two languages' pictures differ on both lines.
    const QImage other = CSplashWnd::SplashPicture(false);
    for (const QRect line : {QRect(44, 160, 320, 30), QRect(44, 310, 300, 20)})
        EXPECT_FALSE(shown.copy(line) == other.copy(line)) << line.y();
}

// Each text on its own line, in either language: the tagline runs far along
// the line under the name, the note of the start stays short at the foot.
TEST(Splash, EachTextIsDrawnOnItsOwnLine)
{
    // Text-coloured pixels (the pale blues of both lines) in the box; the
    // sky behind is dark and the toy orange.
    auto inked = [](const QImage& picture, const QRect& box) {
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                if (c.red() > 110 && c.blue() > 170)
                    return true;
            }
        return false;
    };
    for (const bool chinese : {true, false}) {
        SCOPED_TRACE(chinese ? "Chinese" : "English");
        const QImage picture = CSplashWnd::SplashPicture(chinese);
        EXPECT_TRUE(inked(picture, QRect(200, 160, 140, 30)));
        EXPECT_TRUE(inked(picture, QRect(44, 310, 40, 20)));
        EXPECT_FALSE(inked(picture, QRect(200, 310, 140, 20)));
    }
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
    // Its time is 1.2 seconds, counted by a timer of its own.
    EXPECT_EQ(HideTimerInterval(splash), 1200);
    const int timer = CSplashWnd::HideTimerId();
    CSplashWnd::ShowSplashScreen(&owner, true); // one at a time, its time not started again
    EXPECT_EQ(CSplashWnd::Current(), splash);
    EXPECT_EQ(CSplashWnd::HideTimerId(), timer);

    // When that timer runs out, the splash goes: the window with it.
    const QPointer<CSplashWnd> window(splash);
    ASSERT_TRUE(QTest::qWaitFor([] { return CSplashWnd::Current() == nullptr; },
                                testsupport::kEventWaitMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, testsupport::kEventWaitMs));
    EXPECT_EQ(CSplashWnd::HideTimerId(), 0);
    CSplashWnd::EnableSplashScreen(false);
}

TEST(Splash, WithoutTheHideTimerItStaysUntilHidden)
{
    auto* owner = new QWidget;
    CSplashWnd::EnableSplashScreen(true);
    CSplashWnd::ShowSplashScreen(owner, false);
    CSplashWnd* splash = CSplashWnd::Current();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(CSplashWnd::HideTimerId(), 0); // nothing will take it down
    const QPointer<CSplashWnd> window(splash);
    splash->HideSplashScreen();
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, testsupport::kEventWaitMs));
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
    // On the screen already, before any event loop runs: the program's start-up
    // goes on without one for a while.
    EXPECT_GT(shelltest::SplashShare(splash->geometry()), 0.9);
    EXPECT_EQ(CSplashWnd::HideTimerId(), 0); // no time of its own yet

    {
        QWidget frame;
        CSplashWnd::ShowSplashScreen(&frame, true);
        EXPECT_EQ(CSplashWnd::Current(), splash); // the same window, never taken down
        EXPECT_TRUE(splash->isVisible());
        EXPECT_EQ(HideTimerInterval(splash), 1200); // its time starts now
        FireHideTimer(splash);
        EXPECT_EQ(CSplashWnd::Current(), nullptr);
        EXPECT_EQ(CSplashWnd::HideTimerId(), 0);
    }

    // Adopted without its time: the owner takes it along when it goes.
    CSplashWnd::ShowSplashScreen(nullptr, false);
    ASSERT_NE(CSplashWnd::Current(), nullptr);
    auto* frame = new QWidget;
    CSplashWnd::ShowSplashScreen(frame, false);
    ASSERT_NE(CSplashWnd::Current(), nullptr);
    EXPECT_EQ(CSplashWnd::HideTimerId(), 0);
    delete frame;
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
    CSplashWnd::EnableSplashScreen(false);
}

} // namespace
