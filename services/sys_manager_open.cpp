// The project manager's open: a project file checked and its body read before
// anything of the current project changes (decoded on several threads while the
// document reads it), then put in place by the document, with the recent-file
// list and the lock following the project that is open.
#include <exception>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

#include "platform/prompter.h"
#include "services/base_operation.h"
#include "services/bz_container.h"
#include "services/container_stream.h"
#include "services/held_messages.h"
#include "services/log.h"
#include "services/project_file_check.h"
#include "services/project_paths.h"
#include "services/sys_manager.h"

namespace {

const char* const kCannotOpen = "无法打开该文件！";
// A project of a newer writer opens when its body reads, but what that writer
// added may not have been read, and a save writes this version's layout.
const char* const kNewerVersion = "该文件由更新版本的程序保存，部分内容可能未能读入；保存时这些内容将会丢失！";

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
                in.WaitWhole();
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

CSysManager::OpenOutcome CSysManager::OpenProject(const std::string& path, CloseCurrent close,
                                                  const std::function<void()>& ensureDocument)
{
    if (!CheckOpenable(path))
        return OpenOutcome::NotAProject;
    if (ensureDocument)
        ensureDocument();
    if (close != CloseCurrent::Never && !CloseProject(close == CloseCurrent::Ask))
        return OpenOutcome::CurrentKept;
    return OpenFileVersion(path) ? OpenOutcome::Opened : OpenOutcome::Failed;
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
        if (version > kProjectVersion)
            platform::Message(kNewerVersion, platform::MsgIcon::Warning);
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
