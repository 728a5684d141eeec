#include "shell/splash_wnd.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRadialGradient>
#include <QScreen>
#include <QTimer>
#include <QTimerEvent>
#include <QWindow>

#include "app/frame/command_table.h"
#include "platform/control_id.h"

bool CSplashWnd::c_bShowSplashWnd = false;
CSplashWnd* CSplashWnd::c_pSplashWnd = nullptr;
bool CSplashWnd::c_bStartHideTimer = true;
int CSplashWnd::c_nHideTimer = 0;

void CSplashWnd::EnableSplashScreen(bool enable)
{
    c_bShowSplashWnd = enable;
}

void CSplashWnd::ShowSplashScreen(QWidget* parent, bool startHideTimer)
{
    if (!c_bShowSplashWnd)
        return;
    if (CSplashWnd* shown = c_pSplashWnd) {
        if (parent && !shown->m_owned)
            shown->FollowOwner(parent);
        if (startHideTimer && !c_nHideTimer) {
            c_bStartHideTimer = true;
            c_nHideTimer = shown->startTimer(kHideAfterMs);
        }
        return;
    }
    CSplashWnd* splash = new CSplashWnd;
    c_bStartHideTimer = startHideTimer;
    c_pSplashWnd = splash;
    if (!splash->Create(parent)) {
        delete splash;
        return;
    }
    // Painted at once: the start-up goes on without an event loop for a while.
    const QPointer<CSplashWnd> painted(splash);
    splash->PaintNow();
    // Its time counts from when it is on the screen.
    if (painted && c_pSplashWnd == painted && c_bStartHideTimer && !c_nHideTimer)
        c_nHideTimer = splash->startTimer(kHideAfterMs);
}

CSplashWnd::CSplashWnd()
{
    c_bStartHideTimer = true;
}

CSplashWnd::~CSplashWnd()
{
    if (c_nHideTimer)
        killTimer(c_nHideTimer);
    if (c_pSplashWnd == this)
        c_pSplashWnd = nullptr;
    c_nHideTimer = 0;
}

bool CSplashWnd::Create(QWidget* parent)
{
    m_bitmap = SplashPicture();
    if (m_bitmap.isNull())
        return false;
    // A frameless window owned by the main window (when there is one yet): it goes
    // with it.
    setParent(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    m_owned = parent != nullptr;
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::ArrowCursor);
    setFixedSize(m_bitmap.size());
    const QScreen* screen = parent && parent->screen() ? parent->screen()
                                                       : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    show();
    return true;
}

void CSplashWnd::PaintNow()
{
    // Qt paints a window only once the window system has reported it exposed, and
    // on a busy machine that report is not in yet when the window is shown: it is
    // fetched first. Bounded, so that a window system that never sends it leaves
    // the splash unpainted rather than the start stuck.
    QWindow* window = windowHandle();
    if (window && !window->isExposed()) {
        QTimer wake; // the wait for events comes back at least this often
        wake.start(50);
        const QDeadlineTimer deadline(kExposeWaitMs);
        while (!window->isExposed() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents
                                            | QEventLoop::WaitForMoreEvents);
    }
    repaint();
    QGuiApplication::sync();
}

void CSplashWnd::FollowOwner(QWidget* owner)
{
    m_owned = true;
    QObject::connect(owner, &QObject::destroyed,
                     [splash = QPointer<CSplashWnd>(this)] { delete splash.data(); });
}

void CSplashWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, m_bitmap);
}

void CSplashWnd::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == c_nHideTimer)
        HideSplashScreen();
}

void CSplashWnd::HideSplashScreen()
{
    if (c_nHideTimer) {
        killTimer(c_nHideTimer);
        c_nHideTimer = 0;
    }
    if (c_pSplashWnd == this)
        c_pSplashWnd = nullptr;
    close(); // deletes the window
    if (QWidget* main = platform::MainWindow())
        main->update();
}

CSplashWnd::Texts CSplashWnd::SplashTexts(bool chinese)
{
    if (chinese)
        return {QString::fromUtf8("勾画、充气、上色，做出三维玩具"), QString::fromUtf8("正在启动…")};
    return {QStringLiteral("Sketch, inflate and paint toys in 3D"), QStringLiteral("Starting…")};
}

QImage CSplashWnd::SplashPicture()
{
    return SplashPicture(UiLanguageIsChinese());
}

QImage CSplashWnd::SplashPicture(bool chinese)
{
    const Texts texts = SplashTexts(chinese);
    QImage image(kWidth, kHeight, QImage::Format_RGB888);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, kHeight);
    sky.setColorAt(0.0, QColor(36, 74, 128));
    sky.setColorAt(1.0, QColor(12, 24, 52));
    p.fillRect(image.rect(), sky);

    // A small inflated toy: a rounded body with two ears and eyes.
    const QPointF centre(470, 190);
    QRadialGradient shade(centre - QPointF(30, 40), 150);
    shade.setColorAt(0.0, QColor(255, 214, 120));
    shade.setColorAt(1.0, QColor(214, 120, 40));
    p.setPen(Qt::NoPen);
    p.setBrush(shade);
    p.drawEllipse(centre + QPointF(-70, -95), 34, 40);
    p.drawEllipse(centre + QPointF(70, -95), 34, 40);
    p.drawEllipse(centre, 110, 100);
    p.setBrush(QColor(40, 30, 30));
    p.drawEllipse(centre + QPointF(-38, -20), 11, 14);
    p.drawEllipse(centre + QPointF(38, -20), 11, 14);
    p.setPen(QPen(QColor(40, 30, 30), 5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(centre.x() - 30, centre.y() + 5, 60, 40), 200 * 16, 140 * 16);

    // A sketched stroke around it, as the user would draw one.
    QPainterPath stroke;
    stroke.moveTo(370, 300);
    stroke.cubicTo(335, 200, 375, 60, 470, 60);
    stroke.cubicTo(590, 60, 620, 220, 560, 300);
    p.setPen(QPen(QColor(255, 255, 255, 120), 3, Qt::DashLine, Qt::RoundCap));
    p.drawPath(stroke);

    p.setPen(Qt::white);
    QFont title(QStringLiteral("DejaVu Sans"), 40, QFont::Bold);
    p.setFont(title);
    p.drawText(QRect(40, 90, 320, 70), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Quillon"));
    QFont sub(QStringLiteral("DejaVu Sans"), 12);
    p.setFont(sub);
    p.setPen(QColor(210, 225, 245));
    p.drawText(QRect(44, 160, 320, 30), Qt::AlignLeft | Qt::AlignVCenter,
               texts.tagline);
    p.setPen(QColor(150, 170, 200));
    QFont small(QStringLiteral("DejaVu Sans"), 9);
    p.setFont(small);
    p.drawText(QRect(44, 310, 300, 20), Qt::AlignLeft | Qt::AlignVCenter,
               texts.starting);
    p.end();
    return image;
}
