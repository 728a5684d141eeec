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

// ensureDocument makes sure a document is open to receive the file (may be empty).
DropResult OpenDroppedFiles(CSysManager& manager, const std::vector<std::string>& paths,
                            const std::function<void()>& ensureDocument = nullptr);
