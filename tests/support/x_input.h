#pragma once
// Real pointer and key input for GUI tests. The moves and button presses are made by the
// X server's test extension, so they reach the program as a user's do: through
// its X connection and whatever Qt does to the events read from it (merging of
// queued moves included). QTest's events enter Qt behind that point and cannot
// show what happens there.
#include <QPoint>

struct _XDisplay;

namespace testsupport {

class XPointer {
public:
    // Opens a connection of its own to the server named by $DISPLAY.
    XPointer();
    ~XPointer();
    XPointer(const XPointer&) = delete;
    XPointer& operator=(const XPointer&) = delete;

    // The server is reachable and has the test extension.
    bool Ok() const { return m_ok; }

    // Positions are in the screen's device pixels. Nothing is sent to the server
    // before Send.
    void MoveTo(const QPoint& screen);
    void Press(int button);
    void Release(int button);
    // Hands every queued request to the server and waits until it has turned them
    // into input events, so that all of them are in the program's queue at once.
    void Send();
    // Presses and releases the key of that X key symbol (XK_Caps_Lock ...) and
    // waits until the server has taken it; false when the keyboard has no such key.
    bool Tap(unsigned long keysym);
    // Holds the key down, or lets it go, and waits until the server has taken
    // it. While held the server repeats it as a user's held key repeats.
    bool KeyDown(unsigned long keysym);
    bool KeyUp(unsigned long keysym);

    // The key as a script that names a window sends it (xdotool's key --window):
    // through the test extension while that window has the keyboard, otherwise as
    // an event sent to the window alone, which leaves the server's keyboard as it
    // was. A key down and its key up may thus take different ways.
    bool KeyDownTo(unsigned long window, unsigned long keysym);
    bool KeyUpTo(unsigned long window, unsigned long keysym);
    bool TapTo(unsigned long window, unsigned long keysym);

private:
    bool Key(unsigned long keysym, bool down);
    bool KeyTo(unsigned long window, unsigned long keysym, bool down);

    _XDisplay* m_display = nullptr;
    bool m_ok = false;
};

} // namespace testsupport
