#pragma once
// A closed dialog leaves the keyboard with the window it belonged to. Without a
// window manager X gives the keyboard to no window once the window that held it
// is gone (the focus falls back to the screen's root), so the program's
// accelerators stop working until the user clicks into its window again.
class QWidget;

namespace platform {

// Activates the window of `owner` (the closed dialog's parent; the main window
// when there is none) when it is on screen and no other modal dialog is open
// above it.
void GiveKeyboardBack(QWidget* owner);

// From now on, whenever a window of the program is hidden while the program
// has the keyboard (a tool window closed by its own button, a sketch dialog's
// OK), the keyboard goes to the hidden window's owner as above: X may have
// given that window the keyboard without Qt knowing. Menus and tool tips are
// left alone. Safe to call more than once.
void ReturnKeyboardFromHiddenWindows();

} // namespace platform
