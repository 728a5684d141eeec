#pragma once
// Work that the start puts off until the first 3D frame is on the screen, so
// that it does not stand between the program's launch and that frame: it runs
// from the event loop right after the frame's swap.
#include <QObject>

#include <functional>

namespace firstframe {

// Runs work from the event loop once a view of the process has swapped its
// first frame to the screen, or once no frame can come (queued at once when
// either has happened). Dropped when context is gone before then.
void After(QObject* context, std::function<void()> work);
// A view's context after each swap: the first one releases the work.
void Shown();
// A view without context shows no frame: the work is released now.
void NoneComing();
// True once the work has been released.
bool Released();

} // namespace firstframe
