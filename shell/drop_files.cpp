#include "shell/drop_files.h"

#include "services/project_paths.h"
#include "services/sys_manager.h"
#include "shell/command_line.h"

DropResult OpenDroppedFiles(CSysManager& manager, const std::vector<std::string>& paths,
                            const std::function<void()>& ensureDocument)
{
    if (paths.empty())
        return DropResult::Nothing;
    const std::string& path = paths.front();
    if (!IsLocalRegularFile(path))
        return DropResult::Nothing;
    const std::string ext = projectpath::LowerExtension(path);
    if (ext == ".toy") {
        if (ensureDocument)
            ensureDocument();
        if (!manager.CloseProject(true))
            return DropResult::CloseRefused;
        return manager.OpenFileVersion(path) ? DropResult::Opened : DropResult::OpenFailed;
    }
    if (ext == ".obj") {
        if (ensureDocument)
            ensureDocument();
        return manager.Import(path) ? DropResult::Imported : DropResult::ImportFailed;
    }
    return DropResult::Nothing;
}
