#pragma once
// Files dropped on the main window: only the first is taken. A project (".toy",
// any case) replaces the current one after the close question; a mesh (".obj")
// is imported into the current project; anything else, and anything that is not
// a local regular file, is left alone. A project that cannot be opened (missing,
// no project header, damaged) is refused with its message before the current
// project is closed.
#include <functional>
#include <string>
#include <vector>

class CSysManager;

enum class DropResult { Nothing, Opened, OpenFailed, CloseRefused, Imported, ImportFailed };

// Whether a drag of these files may end in a drop on the main window, judged by
// the first file's name as the drop itself judges it: a project or a mesh. Any
// other file (a part library, a picture) is taken only by the 3D view, at the
// point it is dropped; elsewhere the drag shows that it is refused.
bool MainWindowTakesDrop(const std::vector<std::string>& paths);

// ensureDocument makes sure a document is open to receive the file (may be empty).
DropResult OpenDroppedFiles(CSysManager& manager, const std::vector<std::string>& paths,
                            const std::function<void()>& ensureDocument = nullptr);
