#pragma once
// Mouse cursors by the numeric ids the views and tools use. The navigation's
// cursors are drawn here as small images; other modules register theirs. An id
// nobody registered gives the standard arrow.
#include <QCursor>

class QWindow;

namespace platform {
namespace cursors {

constexpr int kArrow = 0;
constexpr int kRotate = 144;
constexpr int kZoom = 149;
constexpr int kPan = 5111;

// The cursor of an id (the arrow for an unknown id). Needs the application object.
QCursor Get(int id);
// True when a cursor is registered (or built in) under the id.
bool Has(int id);
// Registers or replaces the cursor of an id.
void Register(int id, const QCursor& cursor);
// Gives the window the cursor of the id and remembers it as the window's current one.
void Set(QWindow* window, int id);
// The id last set on a window with Set (kArrow when none).
int Current(const QWindow* window);

} // namespace cursors
} // namespace platform
