#include "viewlib/gl_window.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlatformSurfaceEvent>
#include <QWheelEvent>

#include <QApplication>
#include <QFocusEvent>
#include <QPointer>
#include <QWidget>

#include <cmath>

#include "platform/key_repeat.h"
#include "platform/missed_leave.h"
#include "platform/key_state.h"
#include "viewlib/view_logic.h"

namespace {

QPointer<CGLWindow> g_lastFocused;

void RecordModifiers(Qt::KeyboardModifiers m)
{
    platform::keystate::SetModifiers(m & Qt::ShiftModifier, m & Qt::ControlModifier,
        m & Qt::AltModifier);
}

void RecordButtons(Qt::MouseButtons b)
{
    platform::keystate::SetButtons(b & Qt::LeftButton, b & Qt::MiddleButton, b & Qt::RightButton);
}

} // namespace

unsigned MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    unsigned f = 0;
    if (buttons & Qt::LeftButton)
        f |= panorel::kMkLButton;
    if (buttons & Qt::RightButton)
        f |= panorel::kMkRButton;
    if (buttons & Qt::MiddleButton)
        f |= panorel::kMkMButton;
    if (modifiers & Qt::ShiftModifier)
        f |= panorel::kMkShift;
    if (modifiers & Qt::ControlModifier)
        f |= panorel::kMkControl;
    return f;
}

unsigned VirtualKeyOf(int k)
{
    if ((k >= Qt::Key_0 && k <= Qt::Key_9) || (k >= Qt::Key_A && k <= Qt::Key_Z))
        return unsigned(k);
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return unsigned(0x70 + (k - Qt::Key_F1));
    switch (k) {
    case Qt::Key_Backspace: return 0x08;
    case Qt::Key_Tab: return 0x09;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 0x0D;
    case Qt::Key_Shift: return 0x10;
    case Qt::Key_Control: return 0x11;
    case Qt::Key_Alt: return 0x12;
    case Qt::Key_Pause: return 0x13;
    case Qt::Key_Escape: return 0x1B;
    case Qt::Key_Space: return 0x20;
    case Qt::Key_PageUp: return 0x21;
    case Qt::Key_PageDown: return 0x22;
    case Qt::Key_End: return 0x23;
    case Qt::Key_Home: return 0x24;
    case Qt::Key_Left: return 0x25;
    case Qt::Key_Up: return 0x26;
    case Qt::Key_Right: return 0x27;
    case Qt::Key_Down: return 0x28;
    case Qt::Key_Insert: return 0x2D;
    case Qt::Key_Delete: return 0x2E;
    case Qt::Key_Plus: return 0xBB;
    case Qt::Key_Minus: return 0xBD;
    default: return 0;
    }
}

CGLWindow::CGLWindow(CGLWindowClient* client) : m_client(client)
{
    KeepEveryMouseMove();
    // Once per process: a held key then repeats with presses alone.
    static const bool repeatsAsPresses = platform::RepeatHeldKeysAsPressesOnly();
    (void)repeatsAsPresses;
    setSurfaceType(QSurface::OpenGLSurface);
    setFormat(ViewFormat(true));
    // A new screen may have another device pixel ratio.
    connect(this, &QWindow::screenChanged, this, [this] {
        if (m_client)
            m_client->WindowResized();
    });
}

CGLWindow::~CGLWindow() = default;

void CGLWindow::KeepEveryMouseMove()
{
    // By default the X11 platform drops a mouse move whenever a later one is
    // already queued. A stroke is the list of the moves it receives: while a
    // handler is busy (the pick at a press, a redraw per move) whole arcs of a
    // drawn outline would shrink to one straight segment. The tablet attribute
    // is named too, so that a pen's moves are never merged either.
    QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
    QCoreApplication::setAttribute(Qt::AA_CompressTabletEvents, false);
}

QSurfaceFormat CGLWindow::ViewFormat(bool depth)
{
    QSurfaceFormat f;
    f.setRenderableType(QSurfaceFormat::OpenGL);
    f.setProfile(QSurfaceFormat::CompatibilityProfile);
    f.setVersion(2, 1);
    f.setDepthBufferSize(depth ? 24 : 0);
    f.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    f.setSamples(0);
    return f;
}

CPoint CGLWindow::DevicePoint(const QPointF& pos) const
{
    const double r = devicePixelRatio();
    return CPoint(int(std::floor(pos.x() * r)), int(std::floor(pos.y() * r)));
}

int CGLWindow::DeviceWidth() const
{
    return int(std::lround(width() * devicePixelRatio()));
}

int CGLWindow::DeviceHeight() const
{
    return int(std::lround(height() * devicePixelRatio()));
}

bool CGLWindow::event(QEvent* e)
{
    if (e->type() == QEvent::PlatformSurface
        && static_cast<QPlatformSurfaceEvent*>(e)->surfaceEventType()
            == QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed) {
        if (m_client)
            m_client->WindowSurfaceAboutToBeDestroyed();
    }
    // The pointer is in this window now: no widget of the window around it may
    // still show it over itself.
    if (e->type() == QEvent::Enter && m_container)
        platform::SendMissedLeaves(m_container->window(),
            static_cast<QEnterEvent*>(e)->globalPosition().toPoint());
    if (e->type() == QEvent::UpdateRequest && m_client) {
        m_client->WindowUpdateRequested();
        return true;
    }
    return QWindow::event(e);
}

void CGLWindow::exposeEvent(QExposeEvent*)
{
    if (m_client && isExposed())
        m_client->WindowExposed();
}

void CGLWindow::resizeEvent(QResizeEvent*)
{
    if (m_client)
        m_client->WindowResized();
}

void CGLWindow::Mouse(QMouseEvent* e, MouseMsg msg)
{
    RecordModifiers(e->modifiers());
    RecordButtons(e->buttons());
    if (m_client)
        m_client->WindowMouse(msg, MouseFlags(e->buttons(), e->modifiers()),
            DevicePoint(e->position()));
}

namespace {

// Down, up and double-click messages of a button; 0 for other buttons.
int ButtonIndex(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 3;
    default: return 0;
    }
}

const MouseMsg kDown[4] = {MouseMsg::Move, MouseMsg::LButtonDown, MouseMsg::RButtonDown,
    MouseMsg::MButtonDown};
const MouseMsg kUp[4] = {MouseMsg::Move, MouseMsg::LButtonUp, MouseMsg::RButtonUp,
    MouseMsg::MButtonUp};
const MouseMsg kDbl[4] = {MouseMsg::Move, MouseMsg::LButtonDblClk, MouseMsg::RButtonDblClk,
    MouseMsg::MButtonDblClk};

} // namespace

void CGLWindow::mousePressEvent(QMouseEvent* e)
{
    // A click does not give an embedded window the keyboard by itself.
    if (QGuiApplication::focusWindow() != this)
        requestActivate();
    if (int i = ButtonIndex(e->button()))
        Mouse(e, kDown[i]);
}

void CGLWindow::mouseReleaseEvent(QMouseEvent* e)
{
    if (int i = ButtonIndex(e->button()))
        Mouse(e, kUp[i]);
}

void CGLWindow::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (int i = ButtonIndex(e->button()))
        Mouse(e, kDbl[i]);
}

void CGLWindow::mouseMoveEvent(QMouseEvent* e)
{
    Mouse(e, MouseMsg::Move);
}

void CGLWindow::wheelEvent(QWheelEvent* e)
{
    RecordModifiers(e->modifiers());
    RecordButtons(e->buttons());
    // Qt's X11 platform turns a wheel turned with Alt held into a sideways one,
    // and Alt with the wheel scales sketches and mapped pictures.
    int delta = e->angleDelta().y();
    if (delta == 0 && (e->modifiers() & Qt::AltModifier))
        delta = e->angleDelta().x();
    if (delta != 0 && m_client)
        m_client->WindowWheel(MouseFlags(e->buttons(), e->modifiers()), delta,
            DevicePoint(e->position()));
}

void CGLWindow::keyPressEvent(QKeyEvent* e)
{
    RecordModifiers(e->modifiers());
    unsigned vk = VirtualKeyOf(e->key());
    platform::keystate::SetKey(int(vk), true);
    if (m_client && vk)
        m_client->WindowKey(true, vk, unsigned(e->count()));
}

void CGLWindow::keyReleaseEvent(QKeyEvent* e)
{
    RecordModifiers(e->modifiers());
    // A held key repeats as release and press pairs here; the views expect a
    // held key to stay down, repeating its press, until the one real release,
    // which is where a keyboard edit records its single undo step.
    if (e->isAutoRepeat())
        return;
    unsigned vk = VirtualKeyOf(e->key());
    platform::keystate::SetKey(int(vk), false);
    if (m_client && vk)
        m_client->WindowKey(false, vk, unsigned(e->count()));
}

void CGLWindow::focusInEvent(QFocusEvent*)
{
    g_lastFocused = this;
    if (m_client)
        m_client->WindowFocus(true);
}

void CGLWindow::focusOutEvent(QFocusEvent*)
{
    // Keys released while another window has the keyboard never reach us.
    platform::keystate::Reset();
    if (m_client)
        m_client->WindowFocus(false);
}

CGLWindow* FocusedView()
{
    return dynamic_cast<CGLWindow*>(QGuiApplication::focusWindow());
}

bool KeyboardInViewOf(const QWidget* widget)
{
    const CGLWindow* view = FocusedView();
    const QWidget* container = view ? view->Container() : nullptr;
    return widget && container && (container == widget || widget->isAncestorOf(container));
}

CGLWindow* CViewFocusKeeper::LastFocused()
{
    return g_lastFocused.data();
}

CViewFocusKeeper::CViewFocusKeeper(QObject* parent) : QObject(parent)
{
    static bool watching = false;
    if (watching || !qGuiApp)
        return;
    watching = true;
    // Only when the keyboard comes from outside the views (another program, a
    // menu or a dialog closing): a click on a bar beside a view moves it from
    // the view to the top-level window, and taking it back then would pull the
    // activation under the user's gesture. Queued: the focus widget of the
    // window just activated is set after the window changes.
    static QPointer<QWindow> focusBefore;
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, qGuiApp, [](QWindow* now) {
        const bool fromView = dynamic_cast<CGLWindow*>(focusBefore.data()) != nullptr;
        focusBefore = now;
        if (!fromView)
            QMetaObject::invokeMethod(qGuiApp, [] { TakeBackFromTopLevel(); }, Qt::QueuedConnection);
    });
}

void CViewFocusKeeper::TakeBackFromTopLevel()
{
    QWindow* focusWindow = QGuiApplication::focusWindow();
    if (!focusWindow || dynamic_cast<CGLWindow*>(focusWindow))
        return;
    // The view that last had the keyboard, else the first shown view of the
    // window that has it now, takes it: from the top-level window itself, and
    // from the pane or the container that hold the view. Anything else there
    // to type into keeps it.
    QWidget* focus = QApplication::focusWidget();
    // Qt gives a window activated again to its first view's container: that
    // is no choice of the user's, so the view that last had the keyboard still
    // takes it.
    auto isViewContainer = [](QWidget* widget) {
        for (QWindow* w : QGuiApplication::allWindows())
            if (auto* view = dynamic_cast<CGLWindow*>(w); view && view->Container() == widget)
                return true;
        return false;
    };
    auto takes = [&](CGLWindow* view) {
        QWidget* container = view ? view->Container() : nullptr;
        if (!container || !container->isVisible())
            return false;
        QWidget* top = container->window();
        if (focusWindow != top->windowHandle())
            return false;
        return !focus || focus == top || focus->isAncestorOf(container) || isViewContainer(focus);
    };
    CGLWindow* view = g_lastFocused.data();
    if (!takes(view)) {
        view = nullptr;
        for (QWindow* w : QGuiApplication::allWindows())
            if (auto* candidate = dynamic_cast<CGLWindow*>(w); candidate && takes(candidate)) {
                view = candidate;
                break;
            }
    }
    if (view)
        view->requestActivate();
}

bool CViewFocusKeeper::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::FocusIn
        && static_cast<QFocusEvent*>(e)->reason() == Qt::ActiveWindowFocusReason) {
        CGLWindow* last = g_lastFocused.data();
        auto* container = qobject_cast<QWidget*>(watched);
        // Only a view of the same top-level window takes the keyboard back.
        if (last && container && last->Container()
            && last->Container()->window() == container->window()) {
            if (QGuiApplication::focusWindow() != last)
                last->requestActivate();
            return true;
        }
    }
    return QObject::eventFilter(watched, e);
}
