#pragma once
// The splash window shown while the main window is being created: a 620 by 350
// picture drawn by the program, centred on the screen, gone after 1.2 seconds.
#include <QImage>
#include <QWidget>

class CSplashWnd : public QWidget {
public:
    static constexpr int kWidth = 620;
    static constexpr int kHeight = 350;
    static constexpr int kHideAfterMs = 1200;

    // Whether the command line allows the splash.
    static void EnableSplashScreen(bool enable);
    // Shows the splash over parent when allowed and none exists yet; with
    // startHideTimer it hides itself after 1.2 seconds.
    static void ShowSplashScreen(QWidget* parent, bool startHideTimer);
    // The one splash window; null when none.
    static CSplashWnd* Current() { return c_pSplashWnd; }
    static bool ShowAllowed() { return c_bShowSplashWnd; }

    // Ends the splash (the window goes; the main window is updated).
    void HideSplashScreen();

    // The splash picture.
    static QImage SplashPicture();

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    CSplashWnd();
    ~CSplashWnd() override;
    bool Create(QWidget* parent);

    QImage m_bitmap;

    static bool c_bShowSplashWnd;
    static CSplashWnd* c_pSplashWnd;
    static bool c_bStartHideTimer;
    static int c_nHideTimer;
};
