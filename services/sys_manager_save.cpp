// The project manager's writes: saving the project (in place, under a name the
// user chooses, or as the auto-save), closing it with the question whether to
// save, writing a part library, and the lock kept on the open project's file.
#include <exception>
#include <optional>
#include <string>

#include "platform/file_dialog.h"
#include "platform/paths.h"
#include "platform/prompter.h"
#include "platform/wait_cursor.h"
#include "services/base_operation.h"
#include "services/bz_container.h"
#include "services/container_stream.h"
#include "services/log.h"
#include "services/project_paths.h"
#include "services/sys_manager.h"

namespace {

const char* const kSaveFailed = "保存数据失败！ 该文件可能正被其他用户或程序使用。";
const char* const kCannotSaveCurrent = "无法保存当前文件！";
const char* const kAskSaveData = "要保存数据吗？";
const char* const kAskSaveCurrent = "要保存当前文件吗？";
const char* const kToyFilter = "Toy Files (*.toy)|*.toy||";

// Puts the writer's own error text behind the target path, so the log names the file that failed;
// the user sees only the general kSaveFailed.
void LogContainerError(const CBzContainerWriter& writer, const std::string& target, const char* where)
{
    cLog.PutLog(3, where, target + ": " + writer.Error());
}

// Ends a write. A failed commit is logged here, so callers need only pass the result on.
bool CommitContainer(CBzContainerWriter& writer, const std::string& target, const char* where)
{
    if (writer.Commit())
        return true;
    LogContainerError(writer, target, where);
    return false;
}

// Asks for a ".toy" path to save into, starting beside the current project;
// nothing when the user cancelled.
bool AskToyPath(const std::string& currentPath, const std::string& presetName, std::string& path)
{
    platform::FileDialogRequest request;
    request.save = true;
    request.defaultExt = "toy";
    request.presetName = presetName;
    request.filter = kToyFilter;
    request.overwritePrompt = true;
    request.folder = platform::DialogStartFolder(currentPath);
    std::optional<std::string> chosen = platform::AskFilePath(request);
    // A cancelled dialog and an empty answer both leave the caller's path untouched.
    if (!chosen || chosen->empty())
        return false;
    // SaveProject refuses a name without the .toy extension, so the extension is settled here.
    path = projectpath::EnsureExtension(*chosen, ".toy");
    return true;
}

} // namespace

// Writes the project to path; true also means that there was nothing to save. An auto-save goes
// through the same write but leaves the path, the name, the modified state and the recent-file
// list alone, so the project still counts as unsaved under its own file.
bool CSysManager::SaveProject(const std::string& path, bool autoSave)
{
    if (!m_sysOp || !(m_sysOp->IsNeedSave() || m_sysOp->IsNeedSaveAs()))
        return true;
    std::string folder, fileName;
    projectpath::Split(path, folder, fileName);
    // Past this check the last four characters are known to be the extension, so the cut below
    // cannot run below zero: "Part.toy" has 8 characters and leaves "Part".
    if (projectpath::LowerExtension(fileName) != ".toy")
        return false;
    std::string name = fileName.substr(0, fileName.size() - 4);
    // The name goes to SaveProjectFile, which writes while the stream is in text mode, so control
    // characters are refused before a file is touched.
    if (projectpath::HasControlCharacter(name))
        return false;

    platform::WaitCursor wait;
    // Our own lock on the file would stand in the way of replacing it.
    const bool overLocked = m_lock.IsOpen() && path == m_lockedPath;
    // Only a save over the locked file gives up the lock; a save to another path keeps the
    // project's own file locked meanwhile.
    if (overLocked)
        ReleaseCurFile();
    // Stays false unless the header, the body and the commit all succeed, so each failure below
    // ends in the same branch.
    bool ok = false;
    // A body prepared for an open is of no use once the project changes.
    ForgetPreparedOpen();
    try {
        // The body is compressed while it is serialised.
        CBzContainerWriter writer;
        // The stream writes through the writer, so the writer is declared first and destroyed
        // last.
        CContainerStream stream(writer);
        if (writer.Open(path)) {
            // The order matters: the header is written as text, StartBody marks where the body
            // begins, and only then does the stream leave text mode for the document.
            stream.set_ascii(true);
            if (SaveProjectFile(stream, name)) {
                stream.StartBody();
                stream.set_ascii(false);
                const bool written = m_sysOp->OnSaveProject(stream);
                // Flushed before the commit, so that what the stream still buffers is part of what
                // gets committed.
                stream.flush();
                ok = written && CommitContainer(writer, path, "CSysManager::SaveProject");
            }
        } else {
            LogContainerError(writer, path, "CSysManager::SaveProject");
        }
    } catch (const std::exception& e) {
        cLog.PutLog(4, "CSysManager::SaveProject", e.what());
        ok = false;
    }
    wait.Restore();
    if (!ok) {
        // Takes back the lock given up above; m_path has not changed yet, so it is the old
        // project's file that is locked again.
        RelockProject();
        platform::Message(kSaveFailed);
        return false;
    }
    if (!autoSave) {
        m_path = path;
        m_name = name;
        m_folder = folder;
        m_hasFile = true;
        m_sysOp->ClearModify();
        m_recentFiles.Add(path);
    }
    // After a save under a new name m_path differs from m_lockedPath and the lock moves to the new
    // file; after an auto-save elsewhere it stays where it was.
    RelockProject();
    return true;
}

// Offers to save before something else happens. True means the caller may go on: nothing needed
// saving, the user declined, or the save succeeded. False means cancelled or not saved.
bool CSysManager::SaveProject()
{
    if (!m_sysOp || !m_sysOp->IsNeedSave())
        return true;
    switch (platform::Prompt(kAskSaveData, platform::MsgButtons::YesNoCancel)) {
    case platform::MsgAnswer::No: return true;
    case platform::MsgAnswer::Yes: break;
    default: return false;
    }
    // A project with no path yet, or one whose file has another extension, must be given a .toy
    // name first.
    if (projectpath::LowerExtension(m_path) == ".toy")
        return SaveProject(m_path, false);
    std::string chosen;
    if (!AskToyPath(m_path, GetFileName(), chosen))
        return false;
    return SaveProject(chosen, false);
}

// Closes the project and returns false only when the user cancels or the save asked for fails; the
// project is then still open. With askToSave false it closes without a question and drops unsaved
// changes, which OpenFileVersion uses to discard a half-read document.
bool CSysManager::CloseProject(bool askToSave)
{
    if (askToSave && m_sysOp && m_sysOp->IsNeedSave()) {
        switch (platform::Prompt(kAskSaveCurrent, platform::MsgButtons::YesNoCancel)) {
        case platform::MsgAnswer::Yes: {
            // The project stays open unless it really was saved.
            std::string target;
            if (projectpath::LowerExtension(m_path) == ".toy")
                target = m_path;
            else if (!AskToyPath(m_path, std::string(), target))
                return false;
            if (!SaveProject(target, false)) {
                platform::Message(kCannotSaveCurrent);
                return false;
            }
            break;
        }
        // Declining goes on to the close, and the changes are dropped.
        case platform::MsgAnswer::No: break;
        default: return false;
        }
    }
    // From here on the close is no longer refused.
    m_hasFile = false;
    if (m_sysOp) {
        std::string folder, fileName;
        m_sysOp->OnCloseProject(folder, fileName);
    }
    m_path.clear();
    m_name.clear();
    m_folder.clear();
    // Cleared after OnCloseProject, so the modified state ends up cleared whatever the closing did
    // to it.
    if (m_sysOp)
        m_sysOp->ClearModify();
    ReleaseCurFile();
    return true;
}

// Writes a part library to a .tob path; another extension is refused without a message. The
// manager's own path and name stay those of the open project.
bool CSysManager::AddToToyLib(std::string path)
{
    std::string folder, fileName;
    projectpath::Split(path, folder, fileName);
    if (projectpath::LowerExtension(fileName) != ".tob")
        return false;
    platform::WaitCursor wait;
    const bool overLocked = m_lock.IsOpen() && path == m_lockedPath;
    if (overLocked)
        ReleaseCurFile();
    bool ok = false;
    try {
        ok = WriteToyLib(path);
    } catch (const std::exception& e) {
        cLog.PutLog(4, "CSysManager::AddToToyLib", e.what());
        ok = false;
    }
    wait.Restore();
    // The lock stays with the open project, not with the library.
    RelockProject();
    if (!ok) {
        platform::Message(kSaveFailed);
        return false;
    }
    return true;
}

// Does the writing for AddToToyLib, which handles the lock, the exceptions and the message to the
// user.
bool CSysManager::WriteToyLib(const std::string& path)
{
    if (!m_sysOp)
        return false;
    CBzContainerWriter writer;
    CContainerStream stream(writer);
    if (!writer.Open(path)) {
        LogContainerError(writer, path, "CSysManager::WriteToyLib");
        return false;
    }
    stream.set_ascii(true);
    // A library's header is two lines, the version and the closing "HEND"; the stream then stays
    // in text mode for the body, unlike in SaveProject.
    stream.textout("VER ");
    stream << int(kLibraryVersion);
    stream.textout("\n");
    stream.textout("HEND");
    stream.textout("\n");
    stream.StartBody();
    const bool written = m_sysOp->AddToToyLib(stream);
    stream.flush();
    return written && CommitContainer(writer, path, "CSysManager::WriteToyLib");
}

// Saves under one fixed name, so each auto-save replaces the one before. If the folder cannot be
// made, nothing is saved and nothing is reported.
void CSysManager::AutoSave()
{
    if (platform::paths::MakeDirs(m_autoSaveFolder))
        SaveProject(m_autoSaveFolder + "/Auto Save .toy", true);
}

// Brings the lock into line with m_path: no path means no lock, a lock already on that path is
// kept, and otherwise the file is captured. Calling it again changes nothing.
void CSysManager::RelockProject()
{
    if (m_path.empty()) {
        ReleaseCurFile();
        return;
    }
    if (!m_lock.IsOpen() || m_lockedPath != m_path)
        CaptureCurFile(m_path);
}
