#include "shell/drop_files.h"

#include "services/project_paths.h"
#include "services/sys_manager.h"
#include "shell/command_line.h"

#include <cerrno>
#include <sys/stat.h>

namespace {

// A local path (not empty) at which nothing exists.
bool IsMissingLocalFile(const std::string& path)
{
    struct stat st {};
    return !path.empty() && path.find('\0') == std::string::npos && stat(path.c_str(), &st) != 0
        && errno == ENOENT;
}

} // namespace

bool MainWindowTakesDrop(const std::vector<std::string>& paths)
{
    if (paths.empty())
        return false;
    const std::string ext = projectpath::LowerExtension(paths.front());
    return ext == ".toy" || ext == ".obj";
}

DropResult OpenDroppedFiles(CSysManager& manager, const std::vector<std::string>& paths,
                            const std::function<void()>& ensureDocument)
{
    if (paths.empty())
        return DropResult::Nothing;
    const std::string& path = paths.front();
    const std::string ext = projectpath::LowerExtension(path);
    if (ext == ".toy" && IsMissingLocalFile(path)) {
        // A project that went away between drag and drop is a failed open.
        manager.CheckOpenable(path);
        return DropResult::OpenFailed;
    }
    if (!IsLocalRegularFile(path))
        return DropResult::Nothing;
    if (ext == ".toy") {
        // A file that is no project must not close the current one first.
        switch (manager.OpenProject(path, CSysManager::CloseCurrent::Ask, ensureDocument)) {
        case CSysManager::OpenOutcome::Opened: return DropResult::Opened;
        case CSysManager::OpenOutcome::CurrentKept: return DropResult::CloseRefused;
        case CSysManager::OpenOutcome::NotAProject:
        case CSysManager::OpenOutcome::Failed: break;
        }
        return DropResult::OpenFailed;
    }
    if (ext == ".obj") {
        if (ensureDocument)
            ensureDocument();
        return manager.Import(path) ? DropResult::Imported : DropResult::ImportFailed;
    }
    return DropResult::Nothing;
}
