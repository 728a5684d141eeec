#pragma once
// The window system's OpenGL set-up for the program's display, done on a thread
// beside the start: the first OpenGL window otherwise loads the driver (for the
// software renderer its code generator, a large library to relocate) and sets up
// the driver's screen on the window thread, tens of milliseconds on the way to
// the first frame. The display's OpenGL state is shared by every thread, so the
// first context finds it made.
namespace glahead {

// Starts the set-up when the program runs on an X display through GLX (the
// default on X); otherwise, or when started before, does nothing. Call after the
// QApplication is made.
void StartDriverSetUp();
// Returns once the set-up started has ended (at once when none was started).
// Before the first OpenGL window is made, so that the window thread does not do
// the same work beside it, and before the application object goes.
void WaitForDriverSetUp();

} // namespace glahead
