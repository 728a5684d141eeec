#include "services/sys_manager.h"

#include <exception>
#include <new>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/file_dialog.h"
#include "platform/paths.h"
#include "platform/prompter.h"
#include "platform/wait_cursor.h"
#include "platform/window_title.h"
#include "services/base_operation.h"
#include "services/bz_container.h"
#include "services/container_stream.h"
#include "services/held_messages.h"
#include "services/log.h"
#include "services/project_file_check.h"
#include "services/project_paths.h"

namespace {

const char* const kCannotOpen = "无法打开该文件！";
const char* const kSaveFailed = "保存数据失败！ 该文件可能正被其他用户或程序使用。";
const char* const kCannotSaveCurrent = "无法保存当前文件！";
const char* const kAskSaveData = "要保存数据吗？";
const char* const kAskSaveCurrent = "要保存当前文件吗？";
const char* const kUntitled = "未命名";
const char* const kToyFilter = "Toy Files (*.toy)|*.toy||";

// Removes a temporary file that holds something; an empty one stays.
void RemoveIfNotEmpty(const std::string& path)
{
    struct stat st {};
    if (!path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
        unlink(path.c_str());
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
    if (!chosen || chosen->empty())
        return false;
    path = projectpath::EnsureExtension(*chosen, ".toy");
    return true;
}

} // namespace

CSysManager* CSysManager::s_instance = nullptr;

CSysManager* CSysManager::GetInstance()
{
    if (!s_instance)
        s_instance = new (std::nothrow) CSysManager();
    return s_instance;
}

CSysManager::CSysManager()
{
    m_autoSaveFolder = platform::paths::StateDir() + "/temp";
    // The private temporary folder is created here; each running program has its own.
    m_tempProject = platform::paths::TempFile("tmp.toy");
    m_tempLibrary = platform::paths::TempFile("tmp.tob");
    m_recentFiles.ReadList();
}

CSysManager::~CSysManager()
{
    RemoveIfNotEmpty(m_tempProject);
    RemoveIfNotEmpty(m_tempLibrary);
    ReleaseCurFile();
    if (s_instance == this)
        s_instance = nullptr;
}

// ------------------------------------------------------------------ new, open

bool CSysManager::NewProject()
{
    if (!m_sysOp)
        return false;
    m_sysOp->CleanResource();
    if (!m_sysOp->NewProject())
        return false;
    // The new project has no file yet: a save must not go over the previous one.
    ReleaseCurFile();
    m_hasFile = false;
    m_path.clear();
    m_name.clear();
    m_folder.clear();
    return true;
}

namespace {
void LogContainerError(const CBzContainerWriter& writer, const std::string& target, const char* where)
{
    cLog.PutLog(3, where, target + ": " + writer.Error());
}

bool CommitContainer(CBzContainerWriter& writer, const std::string& target, const char* where)
{
    if (writer.Commit())
        return true;
    LogContainerError(writer, target, where);
    return false;
}

// What tells one state of a file from another: a changed file is checked again.
bool StatOf(const std::string& path, struct stat& st)
{
    return !path.empty() && stat(path.c_str(), &st) == 0;
}
} // namespace

ProjectFileCheck CSysManager::PrepareOpen(const std::string& path)
{
    ForgetPreparedOpen();
    // What the document's readers say while the body is read beside its decoding
    // waits for the verdict on the whole file: a read cut short by a damaged
    // block, or done again in full, is not reported.
    std::optional<CHeldMessages> held;
    ProjectBodyReader read;
    if (m_sysOp) {
        held.emplace();
        read = [this, &path, &held](CContainerBodyStream& in, int version) {
            held->Drop();
            // The body's mode, as the open will take it: from the header lines,
            // which usually end with "HEND"; only a header that does not end there
            // may go on into the body.
            ContainerHeader header;
            if (!ReadContainerHeaderLines(m_openingBody.Header(), header)) {
                in.BodyEndsWith("", 0);
                ReadContainerHeader(m_openingBody, header);
            }
            // Without a name the document is never asked to open the file.
            if (!header.hasName)
                return true;
            const bool text = header.hasAscii ? header.ascii != 0 : m_ascii != 0;
            return m_sysOp->ReadOpeningProject(in, path, version, text);
        };
    }
    ProjectFileCheck check = CheckProjectFile(path, m_openingBody, read);
    if (held && (check.problem == ProjectFileProblem::None || check.problem == ProjectFileProblem::UnreadableBody)) {
        // A part record's reader says why it refused the body: the refusal of the
        // whole file would only say the same again.
        check.told = held->Holds(ProjectFileMessage(check.problem));
        held->Release();
    }
    struct stat st {};
    if (check.problem == ProjectFileProblem::None && StatOf(path, st)) {
        m_prepared.path = path;
        m_prepared.device = st.st_dev;
        m_prepared.inode = st.st_ino;
        m_prepared.size = (unsigned long long)st.st_size;
        m_prepared.modified = st.st_mtim.tv_sec;
        m_prepared.modifiedNs = st.st_mtim.tv_nsec;
        m_prepared.version = check.version;
    } else {
        ForgetPreparedOpen();
    }
    return check;
}

void CSysManager::ForgetPreparedOpen()
{
    m_prepared = PreparedOpen();
    m_openingBody.Clear();
    if (m_sysOp)
        m_sysOp->DropOpeningProject();
}

bool CSysManager::IsPrepared(const std::string& path) const
{
    struct stat st {};
    return !m_prepared.path.empty() && m_prepared.path == path && StatOf(path, st)
           && m_prepared.device == st.st_dev && m_prepared.inode == st.st_ino
           && m_prepared.size == (unsigned long long)st.st_size && m_prepared.modified == st.st_mtim.tv_sec
           && m_prepared.modifiedNs == st.st_mtim.tv_nsec;
}

bool CSysManager::CheckOpenable(const std::string& path)
{
    const ProjectFileCheck check = PrepareOpen(path);
    ReportProjectFileProblem(check);
    return check.problem == ProjectFileProblem::None;
}

bool CSysManager::OpenFileVersion(const std::string& path)
{
    bool documentCalled = false;
    bool recentWritten = false;
    try {
        // A file that is no readable project is refused before anything of the
        // current project changes: it stays open, locked and unchanged, and the
        // user is told once why nothing was opened.
        // A compressed body is decompressed by the check itself (or was, by the
        // check just before this open).
        int version = m_prepared.version;
        if (!IsPrepared(path)) {
            const ProjectFileCheck check = PrepareOpen(path);
            if (check.problem != ProjectFileProblem::None) {
                ReportProjectFileProblem(check);
                return false;
            }
            version = check.version;
        }
        m_prepared = PreparedOpen();
        m_version = float(version);
        ReleaseCurFile();
        documentCalled = true;
        // The recent-file list goes to the profile (a synced rewrite) on a side
        // thread, while the document puts the project in place and after: the
        // open does not wait for the disk, and whoever reads the profile next
        // waits for the write. The list itself changes only when the open
        // succeeds, and a failed one writes it back as it was (after the first).
        std::vector<std::string> recent;
        if (m_recentFiles.EntriesAfterAdd(path, recent)) {
            recentWritten = true;
            m_recentFiles.WriteEntriesLater(recent);
        }
        const bool ok = OnOpenFileV1000(path, version);
        ForgetPreparedOpen();
        if (!ok) {
            if (recentWritten)
                m_recentFiles.WriteList();
            CloseProject(false);
            return false;
        }
        // The lock follows the project that is open now.
        if (!m_path.empty())
            CaptureCurFile(m_path);
        if (recentWritten)
            m_recentFiles.TakeEntries(std::move(recent));
        return true;
    } catch (const std::exception& e) {
        cLog.PutLog(4, "CSysManager::OpenFileVersion", e.what());
    } catch (...) {
    }
    ForgetPreparedOpen();
    platform::Message(kCannotOpen);
    if (recentWritten) {
        try {
            m_recentFiles.WriteList();
        } catch (...) {
        }
    }
    if (documentCalled) {
        // The document may hold half of the file: never let a save go over the old one.
        try {
            CloseProject(false);
        } catch (...) {
        }
    }
    return false;
}

bool CSysManager::OnOpenFileV1000(const std::string& path, int version)
{
    cLog.PutLog(1, "CSysManager::OnOpenFileV1000", path);
    ContainerHeader header;
    if (version >= 11000) {
        ReadContainerHeader(m_openingBody, header);
    } else if (!ReadContainerHeader(path, header)) {
        platform::Message(kCannotOpen);
        return false;
    }
    if (header.hasAscii)
        m_ascii = header.ascii;
    if (header.hasName) {
        std::string folder, fileName;
        projectpath::Split(path, folder, fileName);
        if (!m_sysOp || !m_sysOp->OnOpenFileV1000(folder, fileName, version))
            return false;
        m_path = path;
        std::string::size_type dot = fileName.find_last_of('.');
        m_name = dot == std::string::npos ? fileName : fileName.substr(0, dot);
        m_folder = folder;
        m_hasFile = true;
    }
    if (m_sysOp)
        m_sysOp->ClearModify();
    return true;
}

// ------------------------------------------------------------------ save

bool CSysManager::SaveProject(const std::string& path, bool autoSave)
{
    if (!m_sysOp || !(m_sysOp->IsNeedSave() || m_sysOp->IsNeedSaveAs()))
        return true;
    std::string folder, fileName;
    projectpath::Split(path, folder, fileName);
    if (projectpath::LowerExtension(fileName) != ".toy")
        return false;
    std::string name = fileName.substr(0, fileName.size() - 4);
    if (projectpath::HasControlCharacter(name))
        return false;

    platform::WaitCursor wait;
    // Our own lock on the file would stand in the way of replacing it.
    const bool overLocked = m_lock.IsOpen() && path == m_lockedPath;
    if (overLocked)
        ReleaseCurFile();
    bool ok = false;
    // A body prepared for an open is of no use once the project changes.
    ForgetPreparedOpen();
    try {
        // The body is compressed while it is serialised.
        CBzContainerWriter writer;
        CContainerStream stream(writer);
        if (writer.Open(path)) {
            stream.set_ascii(true);
            if (SaveProjectFile(stream, name)) {
                stream.StartBody();
                stream.set_ascii(false);
                const bool written = m_sysOp->OnSaveProject(stream);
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
    RelockProject();
    return true;
}

bool CSysManager::SaveProject()
{
    if (!m_sysOp || !m_sysOp->IsNeedSave())
        return true;
    switch (platform::Prompt(kAskSaveData, platform::MsgButtons::YesNoCancel)) {
    case platform::MsgAnswer::No: return true;
    case platform::MsgAnswer::Yes: break;
    default: return false;
    }
    if (projectpath::LowerExtension(m_path) == ".toy")
        return SaveProject(m_path, false);
    std::string chosen;
    if (!AskToyPath(m_path, GetFileName(), chosen))
        return false;
    return SaveProject(chosen, false);
}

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
        case platform::MsgAnswer::No: break;
        default: return false;
        }
    }
    m_hasFile = false;
    if (m_sysOp) {
        std::string folder, fileName;
        m_sysOp->OnCloseProject(folder, fileName);
    }
    m_path.clear();
    m_name.clear();
    m_folder.clear();
    if (m_sysOp)
        m_sysOp->ClearModify();
    ReleaseCurFile();
    return true;
}

// ------------------------------------------------------------------ part library, auto-save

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

void CSysManager::AutoSave()
{
    if (platform::paths::MakeDirs(m_autoSaveFolder))
        SaveProject(m_autoSaveFolder + "/Auto Save .toy", true);
}

void CSysManager::RelockProject()
{
    if (m_path.empty()) {
        ReleaseCurFile();
        return;
    }
    if (!m_lock.IsOpen() || m_lockedPath != m_path)
        CaptureCurFile(m_path);
}

// ------------------------------------------------------------------ small operations

bool CSysManager::Import()
{
    return m_sysOp ? m_sysOp->ImportFile() : false;
}

bool CSysManager::Import(std::string path)
{
    return m_sysOp ? m_sysOp->ImportFile(path) : false;
}

bool CSysManager::IsNeedSave()
{
    return m_sysOp ? m_sysOp->IsNeedSave() : false;
}

bool CSysManager::IsNeedSaveAs()
{
    return m_sysOp ? m_sysOp->IsNeedSaveAs() : false;
}

bool CSysManager::SaveProjectAs()
{
    return true;
}

void CSysManager::SetDataNullWhenClose()
{
}

std::string CSysManager::GetFileName() const
{
    std::string folder, fileName;
    projectpath::Split(m_path, folder, fileName);
    return fileName;
}

void CSysManager::SetAppText()
{
    std::string title = GetFileName();
    if (title.empty())
        title = kUntitled;
    if (title != m_lastTitle) {
        platform::SendTitle(title);
        m_lastTitle = title;
    }
}

void CSysManager::CaptureCurFile(std::string path)
{
    ReleaseCurFile();
    if (m_lock.Open(path, platform::File::modeRead))
        m_lockedPath = path;
}

void CSysManager::ReleaseCurFile()
{
    m_lock.Close();
    m_lockedPath.clear();
}

void CSysManager::SetModifyClear()
{
    if (m_sysOp)
        m_sysOp->ClearModify();
}

void CSysManager::SetGridSize(double size, int index)
{
    if (index == 0)
        m_gridSize = size;
}

double CSysManager::GetGridSize(int index) const
{
    return index == 0 ? m_gridSize : -1.0;
}

void CSysManager::SetUnitAndPrecision(int unit, int precision, std::string name, int index)
{
    if (index != 0)
        return;
    m_unit = unit;
    m_precision = precision;
    m_unitName = name;
}

void CSysManager::GetUnitAndPrecision(int& unit, int& precision, std::string& name, int index) const
{
    if (index != 0)
        return;
    unit = m_unit;
    precision = m_precision;
    name = m_unitName;
}
