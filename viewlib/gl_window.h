#pragma once
// The native OpenGL window of a view. It draws nothing itself: it forwards
// exposure, size changes, the end of its surface, the update it was asked for,
// mouse, wheel, key and focus events to its client (the view), with positions in device pixels and the
// modifiers and buttons recorded in the key-state service first.
#include <QPointer>
#include <QSurfaceFormat>
#include <QWidget>
#include <QWindow>

#include "viewlib/win_point.h"

// Mouse messages as the views handle them.
enum class MouseMsg {
    LButtonDown,
    LButtonUp,
    LButtonDblClk,
    RButtonDown,
    RButtonUp,
    RButtonDblClk,
    MButtonDown,
    MButtonUp,
    MButtonDblClk,
    Move,
};

// Each default stands for a client that lets the event pass; the views
// override every one.
class CGLWindowClient {
public:
    virtual ~CGLWindowClient() = default;
    virtual void WindowExposed() {}
    virtual void WindowResized() {}
    virtual void WindowSurfaceAboutToBeDestroyed() {}
    // (msg, flags, point): flags are the mouse flag bits (buttons held after the
    // event, Shift, Ctrl).
    virtual void WindowMouse(MouseMsg, unsigned, const CPoint&) {}
    // (flags, delta, point): delta is 120 per notch forward.
    virtual void WindowWheel(unsigned, int, const CPoint&) {}
    // (down, key, repeat): key is the old virtual-key number, repeat the count of
    // the event.
    virtual void WindowKey(bool, unsigned, unsigned) {}
    // (in): the window gained or lost the focus.
    virtual void WindowFocus(bool) {}
    // The frame asked for with QWindow::requestUpdate is due.
    virtual void WindowUpdateRequested() {}
};

class CGLWindow : public QWindow {
public:
    explicit CGLWindow(CGLWindowClient* client = nullptr);
    ~CGLWindow() override;

    void SetClient(CGLWindowClient* client) { m_client = client; }
    // The widget that embeds the window.
    void SetContainer(QWidget* container) { m_container = container; }
    QWidget* Container() const { return m_container.data(); }
    CGLWindowClient* Client() const { return m_client; }

    // The format of every view: 2.1 compatibility profile, double buffer, no
    // multisampling, a 24-bit depth buffer unless depth is false.
    static QSurfaceFormat ViewFormat(bool depth);
    // Makes the application deliver every mouse and pen move, none merged into a
    // later one; every view window calls it when it is made.
    static void KeepEveryMouseMove();

    // A position of an event in device pixels.
    CPoint DevicePoint(const QPointF& pos) const;
    // The window's client size in device pixels.
    int DeviceWidth() const;
    int DeviceHeight() const;

protected:
    bool event(QEvent* e) override;
    void exposeEvent(QExposeEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void Mouse(QMouseEvent* e, MouseMsg msg);

    CGLWindowClient* m_client;
    QPointer<QWidget> m_container;
};

// Keeps the keyboard with the view that had it: when its top-level window is
// activated again, Qt would give the keyboard to the first view's container.
// Installed on a view's container; swallows that focus and re-activates the
// view window that last had the keyboard. And whenever that top-level window
// gets the keyboard with nothing in it to type into (the window manager
// activating it, a menu closing), Qt leaves the keys with the top-level window,
// its pane or the view's container, none of which passes them on: the view
// window takes them, as at start.
class CViewFocusKeeper : public QObject {
public:
    explicit CViewFocusKeeper(QObject* parent);
    bool eventFilter(QObject* watched, QEvent* e) override;
    // The view window that last had the keyboard (null when it is gone).
    static CGLWindow* LastFocused();

private:
    static void TakeBackFromTopLevel();
};

// The view window that has the keyboard (null when another window has it).
CGLWindow* FocusedView();
// The keyboard is in a view window embedded in the widget or in one of its children.
bool KeyboardInViewOf(const QWidget* widget);

// The mouse flag bits of the buttons and modifiers an event carries.
unsigned MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
// The old virtual-key number of a Qt key (0 for keys without one).
unsigned VirtualKeyOf(int qtKey);
