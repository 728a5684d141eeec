#pragma once
// The splash window shown while the program starts: a 620 by 350 picture drawn by
// the program, centred on the screen. The program puts it up first thing, before
// any owner exists; the main window adopts it when it is created, and from then on
// it is gone after 1.2 seconds (or with the main window).
#include <QImage>
#include <QWidget>

class CSplashWnd : public QWidget {
public:
    static constexpr int kWidth = 620;
    static constexpr int kHeight = 350;
    static constexpr int kHideAfterMs = 1200;
    // The longest the splash waits for the window system to report it exposed
    // before it paints.
    static constexpr int kExposeWaitMs = 10000;

    // Whether the command line allows the splash.
    static void EnableSplashScreen(bool enable);
    // Shows the splash over parent (null: no owner yet) when allowed and none
    // exists yet, and returns once it is painted on the screen; with
    // startHideTimer it hides itself 1.2 seconds after that. When one
    // is already up without an owner, parent adopts it: it goes with parent, and
    // with startHideTimer its 1.2 seconds start now.
    static void ShowSplashScreen(QWidget* parent, bool startHideTimer);
    // The one splash window; null when none.
    static CSplashWnd* Current() { return c_pSplashWnd; }
    // The id of the running hide timer (a timer of the splash window); 0 while
    // none runs.
    static int HideTimerId() { return c_nHideTimer; }
    static bool ShowAllowed() { return c_bShowSplashWnd; }

    // Ends the splash (the window goes; the main window is updated).
    void HideSplashScreen();

    // The splash picture, its texts in the interface's language.
    static QImage SplashPicture();
    // The splash picture with its texts in Chinese, or in English.
    static QImage SplashPicture(bool chinese);
    // What the picture says under the program's name, and while the program starts.
    struct Texts {
        QString tagline;
        QString starting;
    };
    static Texts SplashTexts(bool chinese);

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    CSplashWnd();
    ~CSplashWnd() override;
    bool Create(QWidget* parent);
    // Puts the picture on the screen before the caller goes on.
    void PaintNow();
    // Makes the splash go when owner goes, without making it owner's child (which
    // would take it off the screen for a moment).
    void FollowOwner(QWidget* owner);

    bool m_owned = false;

    QImage m_bitmap;

    static bool c_bShowSplashWnd;
    static CSplashWnd* c_pSplashWnd;
    static bool c_bStartHideTimer;
    static int c_nHideTimer;
};
