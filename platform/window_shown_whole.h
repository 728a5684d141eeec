#pragma once
// Paints the main window's widgets again now, whole, without waiting for the
// event loop: a command that keeps the main thread for seconds first shows the
// window as it stands, the region a closed menu or dialog uncovered included
// (the window system's report of that region would wait for the command's end).
// Main thread only; elsewhere, or without a shown main window, nothing.
namespace platform {

void ShowMainWindowWhole();

} // namespace platform
