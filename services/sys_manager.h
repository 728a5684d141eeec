#pragma once
// The project manager: one object per process that knows the current project
// file and drives the document through CBaseOperation. It creates, opens, saves
// and closes projects, converts them to and from the compressed container, writes
// part libraries, keeps the open project locked against writers and tells the
// main window the project's name.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

#include "foundation/cvector.h"
#include "platform/file.h"
#include "services/container_body.h"
#include "services/file_downloader.h"
#include "services/last_news.h"
#include "services/project_file_check.h"
#include "services/recent_file_list.h"

class CBaseOperation;
class CSysNotify;

namespace gomb {
class CStreamO;
}

class CSysManager {
public:
    // Container versions written by this system.
    static constexpr int kProjectVersion = 12100;
    static constexpr int kLibraryVersion = 12200;

    // The one instance, created on the first call; null when it cannot be created.
    static CSysManager* GetInstance();
    // The program deletes the instance at exit; a later GetInstance makes a new one.
    ~CSysManager();
    CSysManager(const CSysManager&) = delete;
    CSysManager& operator=(const CSysManager&) = delete;

    // ---- project operations (true on success)
    // The document's CleanResource, then its NewProject; on success the manager has
    // no project file any more.
    bool NewProject();
    // How an open treats the project open before it: closed after asking to save
    // it, closed without asking (the caller asked), or not closed at all, where
    // the open replaces the new, empty project of the start (the frame keeps the
    // layout a close would change).
    enum class CloseCurrent { Ask, WithoutAsking, Never };
    enum class OpenOutcome { NotAProject, CurrentKept, Failed, Opened };
    // The road of every open of a project, whoever asks for it (the Open command,
    // a recent file, a drop, the command line): the file is checked (a file that
    // is no readable project changes nothing and opens no document window), the
    // document window made sure of, the current project closed (asking to save
    // when close says so; a refusal keeps it), then the file opened, the document
    // putting it in place and ending the open (OnOpenFileV1000).
    OpenOutcome OpenProject(const std::string& path, CloseCurrent close,
                            const std::function<void()>& ensureDocument = nullptr);
    // Opens the project at path in place of the current one. A file that is no
    // readable project (see CheckProjectFile), or whose compressed body the
    // document refuses while it is decoded (ReadOpeningProject), is refused with
    // its message before the current project is touched; a body the document
    // refuses later closes the current project (the document may hold part of
    // the file).
    bool OpenFileVersion(const std::string& path);
    // True when path can be opened as a project; otherwise shows the reason once
    // and returns false. A compressed project is decoded and read by the document
    // (ReadOpeningProject) here. Callers that must close the current project before the
    // open ask this first, so that a bad file leaves the project as it was.
    bool CheckOpenable(const std::string& path);
    bool OnOpenFileV1000(const std::string& path, int version);
    // Writes the project into a ".toy" container at path. An auto-save keeps the
    // project's path, lock and modified state.
    bool SaveProject(const std::string& path, bool autoSave);
    // Asks "要保存数据吗？" and saves in place or through a save dialog.
    bool SaveProject();
    // Writes the container's header lines (notice, VER, NAME, ASCII, BZIP, HEND).
    bool SaveProjectFile(gomb::CStreamO& stream, std::string& name);
    // Closes the project, first asking to save when askToSave is true; false when
    // the user cancelled or the chosen save did not succeed (nothing is closed).
    bool CloseProject(bool askToSave);
    // Writes the document's selected parts into a ".tob" part library.
    bool AddToToyLib(std::string path);
    // Saves into "Auto Save .toy" in the auto-save folder.
    void AutoSave();
    bool Import();
    bool Import(std::string path);
    bool IsNeedSave();
    bool IsNeedSaveAs();
    bool SaveProjectAs();
    void SetDataNullWhenClose();
    bool CompressFile(std::string target);
    bool DecompressFile(std::string source);
    bool CompressLibFile(std::string target);
    bool DecompressLibFile(std::string source);
    // Makes the part library at path readable: path becomes its plain copy in the
    // temporary folder and version the version of its header (0 without one).
    // On failure path is emptied and version is 0. packed, when given, receives
    // the bytes of the library the copy came from, without any after its stream.
    // read, when given, reads the library while it is decoded (with its header's
    // version): its refusal refuses the library.
    using LibraryBodyReader = std::function<bool(CContainerBodyStream& in, int version)>;
    void DecompressToyLib(std::string& path, int& version, std::uint64_t* packed = nullptr,
                          const LibraryBodyReader& read = LibraryBodyReader());

    // ---- news
    // The scheduled fetch of the news index and files from the news server named
    // in the settings ([News] BaseUrl in "Quillon.ini"; none by default, and then
    // nothing is fetched). True when the schedule or a missing server ruled the
    // run out; false after a run or a failure. Stops early once closing is
    // requested. Runs on the calling thread (the program's news worker).
    bool DownLoadLastNewsFormServer();
    // The same at the local time now.
    bool DownLoadLastNewsFormServer(const std::tm& now);
    // True when the settings name a news server with a usable scheme.
    static bool HasNewsServer();
    // Empties news and reads the news index into it; true when it held an entry.
    bool GetLastNews(gomb::cvector<_LASTNEWS>& news);
    // Stops a running news transfer and waits (at most kNewsStopWait) until it
    // has ended; no news transfer starts after it.
    void CloseLastNewsDownload();
    static constexpr std::chrono::seconds kNewsStopWait{20};
    // The largest index and news file accepted from the server.
    static constexpr std::uint64_t kMaxNewsIndexBytes = std::uint64_t(1) << 20;
    static constexpr std::uint64_t kMaxNewsFileBytes = std::uint64_t(16) << 20;
    CFileDownloader& NewsDownloader() { return m_newsDownloader; }

    // ---- the projects opened and saved last (read from the profile when the
    // manager is made; a successful open or save, not an auto-save, adds to it)
    CRecentFileList& RecentFiles() { return m_recentFiles; }

    // ---- accessors
    // The part of the path after its last "/", extension included; "" without a path.
    std::string GetFileName() const;
    std::string GetFilePath() const { return m_path; }
    void SetFilePath(const std::string& path) { m_path = path; }
    std::string GetAutoFilePath() const { return m_autoFilePath; }
    // Sends the project's file name ("未命名" without one) to the main window when
    // it changed since the last call.
    void SetAppText();
    // Holds path open under a shared lock (no other program may write it) in place
    // of the file held so far; a failure leaves nothing held and is not reported.
    void CaptureCurFile(std::string path);
    void ReleaseCurFile();
    void SetSysOp(CBaseOperation* op) { m_sysOp = op; }
    void SetSysFrame(CSysNotify* frame) { m_sysFrame = frame; }
    void SetModifyClear();
    void SetIsClosing(bool closing) { m_isClosing = closing; }
    bool IsClosing() const { return m_isClosing; }
    void SetCurVersion(float version) { m_version = version; }
    float GetCurVersion() const { return m_version; }
    void SetGridSize(double size, int index);
    double GetGridSize(int index) const;
    void SetUnitAndPrecision(int unit, int precision, std::string name, int index);
    void GetUnitAndPrecision(int& unit, int& precision, std::string& name, int index) const;

    std::string GetName() const { return m_name; }
    std::string GetFolder() const { return m_folder; }
    bool HasFile() const { return m_hasFile; }
    // The file held under the project lock; empty when none.
    std::string GetLockedPath() const { return m_lock.IsOpen() ? m_lockedPath : std::string(); }
    // The plain forms of a project and a part library in the private temporary folder.
    const std::string& GetTempProjectPath() const { return m_tempProject; }
    const std::string& GetTempLibraryPath() const { return m_tempLibrary; }
    const std::string& GetAutoSaveFolder() const { return m_autoSaveFolder; }
    // The compressed project being opened, read into memory by the check before
    // the open: its header lines and decoded body. Empty outside an open and for
    // an older, plain project, which is read from its own file.
    const CContainerBody& OpeningBody() const { return m_openingBody; }

    // ---- shared with the document, the frame, the shell and its workers
    int m_ascii = 0;                   // "ASCII" of the project last opened: non-zero, the body is text
    std::string m_autoFilePath;        // the file named on the command line
    std::atomic<bool> m_newsFound{false};
    std::atomic<bool> m_closeRequested{false};
    std::atomic<bool> m_newsDownloadDone{false};
    std::atomic<bool> m_startupWorkerDone{false};
    std::atomic<bool> m_exitWithoutCancel{false}; // the exit save question offers Yes and No only
    CBaseOperation* m_sysOp = nullptr; // not owned
    CSysNotify* m_sysFrame = nullptr;  // not owned
    std::atomic<bool> m_isClosing{false};

private:
    CSysManager();

    // Writes the library container; the body of AddToToyLib.
    bool WriteToyLib(const std::string& path);
    // Puts the lock back on the open project (if any) after writing another file.
    void RelockProject();
    // Checks the file and decodes a compressed one into memory; what was prepared
    // is remembered, so that the open that follows the check decodes the file
    // only once.
    ProjectFileCheck PrepareOpen(const std::string& path);
    // True when path is the file last prepared and has not changed since.
    bool IsPrepared(const std::string& path) const;
    // Drops what the last check prepared: the decoded body and the document's
    // project read from it.
    void ForgetPreparedOpen();

    static CSysManager* s_instance;

    float m_version = float(kProjectVersion);
    platform::File m_lock;
    std::string m_lockedPath;
    std::string m_autoSaveFolder;
    std::string m_tempProject;
    std::string m_tempLibrary;
    struct PreparedOpen {
        std::string path;
        unsigned long long device = 0, inode = 0, size = 0;
        long long modified = 0, modifiedNs = 0;
        int version = 0;
    } m_prepared;
    CContainerBody m_openingBody;
    bool m_hasFile = false;
    std::string m_name;
    std::string m_path;
    std::string m_folder;
    std::string m_lastTitle;
    double m_gridSize = 0.0;
    std::string m_unitName;
    int m_precision = -1;
    int m_unit = -1;
    CFileDownloader m_newsDownloader;
    CRecentFileList m_recentFiles;
};
