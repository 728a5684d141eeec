#pragma once
// The recent-file list in a File menu: the commands kRecentFile1 ... (one shared
// action each, as every command has) carry the list's menu texts and show only
// while their entry exists. Both File menus, the main window's and the document
// window's, insert them; whichever menu opens refreshes them first.
#include <string>

class CRecentFileList;
class QAction;
class QMenu;

// Inserts the actions of the recent-file commands into menu before `before`
// (at the end when null).
void InsertRecentFileActions(QMenu* menu, QAction* before);

// Gives the actions the texts of the list's entries (their full paths as the
// status prompt) and hides those past its end; the number of entries shown.
int RefreshRecentFileActions(const CRecentFileList& list);

// The entry a recent-file command opens; -1 for any other command.
int RecentFileIndex(unsigned commandId);
