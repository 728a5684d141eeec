#pragma once
// Control ids of windows, as the rest of the system knows them: a window is found
// under the main window by its numeric id at any depth (the status bar by 0xE801,
// the panes of a splitter by 0xE900 + row * 16 + column).
class QWidget;

namespace platform {

constexpr int kStatusBarId = 0xE801;
constexpr int kFirstPaneId = 0xE900;

// Gives a widget a control id (0 removes it).
void SetControlId(QWidget* widget, int id);
// The widget's control id, 0 when it has none.
int ControlId(const QWidget* widget);
// The first descendant of root (any depth, in creation order, root excluded) with
// that id; null when root is null, id is 0 or no descendant has it.
QWidget* FindDescendantById(QWidget* root, int id);
// The direct child of parent with that id; null when none.
QWidget* FindChildById(QWidget* parent, int id);

// The application's main window, under which long operations look for the status
// bar and in which document windows dock their toolbars. Null until one is set.
void SetMainWindow(QWidget* window);
QWidget* MainWindow();

} // namespace platform
