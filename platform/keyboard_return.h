#pragma once
// A closed modal dialog leaves the keyboard with the window it belonged to.
// Without a window manager X gives the keyboard to no window once a dialog's
// window is gone (the focus falls back to the screen's root), so the program's
// accelerators stop working until the user clicks into its window again.
class QWidget;

namespace platform {

// Activates the window of `owner` (the closed dialog's parent; the main window
// when there is none) when it is on screen and no other modal dialog is open
// above it.
void GiveKeyboardBack(QWidget* owner);

} // namespace platform
