/*
 * Reads the three lock indicators by name from the X server over Qt's own display connection. Each
 * lookup may fail by itself; the result is empty only when there is no X11 display or none of the
 * three is found.
 */
#include "platform/key_locks.h"

#include <QGuiApplication>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace platform {

namespace {

// The state of the keyboard indicator of that name; nothing when the server has none.
std::optional<bool> NamedIndicator(Display* display, const char* name)
{
    // True looks the name up without creating it, so None means that the server does not know it.
    const Atom atom = XInternAtom(display, name, True);
    if (atom == None)
        return std::nullopt;
    Bool on = False;
    Bool real = False;
    if (!XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, &real))
        return std::nullopt;
    return on == True;
}

} // namespace

std::optional<KeyLocks> KeyboardLocks()
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app)
        return std::nullopt;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    Display* display = x11 ? x11->display() : nullptr;
    if (!display)
        return std::nullopt;
    const std::optional<bool> caps = NamedIndicator(display, "Caps Lock");
    const std::optional<bool> num = NamedIndicator(display, "Num Lock");
    const std::optional<bool> scroll = NamedIndicator(display, "Scroll Lock");
    // One known indicator is enough; the others then count as off.
    if (!caps && !num && !scroll)
        return std::nullopt;
    KeyLocks locks;
    locks.caps = caps.value_or(false);
    locks.num = num.value_or(false);
    locks.scroll = scroll.value_or(false);
    return locks;
}

} // namespace platform
