/*
 * Feeds pointer and key input to the X server over one display connection, opened by the
 * constructor and closed by the destructor. Unless the constructor finds the test extension, m_ok
 * stays false and the input calls do nothing or return false. Pointer requests may wait in Xlib's
 * buffer until Send, while a key call that succeeds ends in XSync, which also pushes out pointer
 * requests queued before it.
 */
#include "tests/support/x_input.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace testsupport {

XPointer::XPointer() : m_display(XOpenDisplay(nullptr))
{
    int event = 0, error = 0, major = 0, minor = 0;
    m_ok = m_display && XTestQueryExtension(m_display, &event, &error, &major, &minor);
}

XPointer::~XPointer()
{
    if (m_display)
        XCloseDisplay(m_display);
}

void XPointer::MoveTo(const QPoint& screen)
{
    // The -1 means the screen the pointer is on. The last argument is a delay in milliseconds, not
    // a time stamp; CurrentTime is 0, so the event is made at once.
    if (m_ok)
        XTestFakeMotionEvent(m_display, -1, screen.x(), screen.y(), CurrentTime);
}

void XPointer::Press(int button)
{
    if (m_ok)
        XTestFakeButtonEvent(m_display, unsigned(button), True, CurrentTime);
}

void XPointer::Release(int button)
{
    if (m_ok)
        XTestFakeButtonEvent(m_display, unsigned(button), False, CurrentTime);
}

bool XPointer::Tap(unsigned long keysym)
{
    if (!m_ok)
        return false;
    const KeyCode code = XKeysymToKeycode(m_display, KeySym(keysym));
    if (code == 0)
        return false;
    XTestFakeKeyEvent(m_display, code, True, CurrentTime);
    XTestFakeKeyEvent(m_display, code, False, CurrentTime);
    XSync(m_display, False);
    return true;
}

bool XPointer::KeyDown(unsigned long keysym)
{
    return Key(keysym, true);
}

bool XPointer::KeyUp(unsigned long keysym)
{
    return Key(keysym, false);
}

bool XPointer::Key(unsigned long keysym, bool down)
{
    if (!m_ok)
        return false;
    const KeyCode code = XKeysymToKeycode(m_display, KeySym(keysym));
    if (code == 0)
        return false;
    XTestFakeKeyEvent(m_display, code, down ? True : False, CurrentTime);
    XSync(m_display, False);
    return true;
}

bool XPointer::KeyDownTo(unsigned long window, unsigned long keysym)
{
    return KeyTo(window, keysym, true);
}

bool XPointer::KeyUpTo(unsigned long window, unsigned long keysym)
{
    return KeyTo(window, keysym, false);
}

bool XPointer::TapTo(unsigned long window, unsigned long keysym)
{
    // A failed key down skips the key up, and the focus is looked up afresh for each half.
    return KeyTo(window, keysym, true) && KeyTo(window, keysym, false);
}

bool XPointer::KeyTo(unsigned long window, unsigned long keysym, bool down)
{
    if (!m_ok)
        return false;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(m_display, &focus, &revert);
    if (focus == Window(window))
        return Key(keysym, down);
    const KeyCode code = XKeysymToKeycode(m_display, KeySym(keysym));
    if (code == 0)
        return false;
    XKeyEvent k{};
    k.type = down ? KeyPress : KeyRelease;
    k.display = m_display;
    k.window = Window(window);
    k.root = DefaultRootWindow(m_display);
    k.subwindow = None;
    k.time = CurrentTime;
    k.x = k.y = k.x_root = k.y_root = 1;
    k.same_screen = True;
    k.keycode = code;
    k.state = 0;
    // The mask is the same for both directions, so clients that selected key presses on the window
    // get the release as well.
    XSendEvent(m_display, Window(window), True, KeyPressMask, reinterpret_cast<XEvent*>(&k));
    XSync(m_display, False);
    return true;
}

void XPointer::Send()
{
    if (m_ok)
        XSync(m_display, False);
}

} // namespace testsupport
