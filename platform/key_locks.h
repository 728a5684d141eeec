#pragma once
// The keyboard's lock keys (Caps Lock, Num Lock, Scroll Lock) as the window
// system reports them, for the lock panes of the status bar. Only the X11
// window system tells them; elsewhere (Wayland, offscreen) the state is unknown.
#include <optional>

namespace platform {

struct KeyLocks {
    bool caps = false;
    bool num = false;
    bool scroll = false;
};

// The current state of the lock keys; nothing where the window system does not
// tell it. Asks the X server each time (one round trip).
std::optional<KeyLocks> KeyboardLocks();

} // namespace platform
