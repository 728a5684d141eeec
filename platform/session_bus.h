#pragma once
// Whether the desktop's message bus can be reached without starting one.

namespace platform {

// True when the session message bus is known: an address given (the value of
// DBUS_SESSION_BUS_ADDRESS), or the user's bus socket "bus" in the runtime
// folder (the value of XDG_RUNTIME_DIR), a socket owned by this user as a user
// session provides it. Otherwise the bus library answers the first question to
// the session bus by launching a bus of its own (dbus-launch): a process start
// and a wait on the way to the first window. Either argument may be null.
bool SessionBusKnown(const char* address, const char* runtimeDir);

// The same for this process's environment.
bool SessionBusKnown();

// When no session bus is known: Qt's two questions to the session bus at start
// go unasked or find no bus at once, and neither launches one. The menu bar stays
// in the window (no desktop-wide menu is asked for), and the accessibility bridge,
// which asks the session bus once for the assistive tools' bus, is made now with
// an address that refuses at once; the environment is as before afterwards, for
// the programs this one starts. With a known bus it does nothing. Call after the
// QApplication is made, before the first widget.
void StartWithoutSessionBusLaunch();

} // namespace platform
