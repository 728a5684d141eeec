#pragma once
// How a held key repeats. The views take a held key as one press that repeats
// until one release, so a keyboard edit records its undo step once, at the
// real release. X11 sends each repeat as a release and a press unless the
// client asks the server to leave out the releases.

namespace platform {

// Asks the window system to repeat a held key with presses alone. Returns
// whether it does so now; false where it cannot be asked (not X11, or a server
// without the keyboard extension). Safe to call more than once.
bool RepeatHeldKeysAsPressesOnly();

} // namespace platform
