#pragma once
// The state of the modifier keys and mouse buttons as the views last saw it.
// The views record every mouse and key event here; code that asks "is Alt
// held?" reads it instead of querying the keyboard, so that synthetic events
// behave exactly like real ones. User-interface thread only.
namespace platform {
namespace keystate {

// Key codes, numbered as the old virtual keys.
constexpr int kLButton = 0x01;
constexpr int kRButton = 0x02;
constexpr int kMButton = 0x04;
constexpr int kShift = 0x10;
constexpr int kControl = 0x11;
constexpr int kAlt = 0x12;
// Keys the tools read from key messages, in the same numbering; whether they
// are held is not kept.
constexpr int kSpace = 0x20;
constexpr int kHome = 0x24;
constexpr int kLeft = 0x25;
constexpr int kUp = 0x26;
constexpr int kRight = 0x27;
constexpr int kDown = 0x28;

// Records the modifiers an event carried.
void SetModifiers(bool shift, bool control, bool alt);
// Records the buttons held after an event.
void SetButtons(bool left, bool middle, bool right);
// Records one key going down or up (only the buttons and modifiers are kept).
void SetKey(int key, bool down);
// Everything up, as when a view loses the keyboard.
void Reset();

bool IsDown(int key);
inline bool IsAltDown() { return IsDown(kAlt); }
inline bool IsControlDown() { return IsDown(kControl); }
inline bool IsShiftDown() { return IsDown(kShift); }

} // namespace keystate
} // namespace platform
