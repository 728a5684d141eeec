#include "shell/quillon_app.h"

#include <QApplication>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QScreen>
#include <QTimer>

#include <chrono>
#include <dlfcn.h>
#include <thread>

#include "app/frame/about_dlg.h"
#include "app/frame/doc_template.h"
#include "app/frame/recent_files_menu.h"
#include "app/frame/toy_view_commands.h"
#include "platform/control_id.h"
#include "platform/file_dialog.h"
#include "platform/imaging.h"
#include "platform/paths.h"
#include "platform/window_title.h"
#include "services/ini_file.h"
#include "services/log.h"
#include "services/project_file_check.h"
#include "services/sys_manager.h"
#include "shell/command_ids.h"
#include "shell/exit_dialogue.h"
#include "shell/file_types.h"
#include "shell/main_frame.h"
#include "shell/program_icon.h"
#include "shell/splash_wnd.h"
#include "viewlib/first_frame.h"
#include "viewlib/gl_driver_ahead.h"

namespace {

const char* const kInitWhere = "CQuillonApp::InitInstance";
const char* const kNewDesign = "New Design";
const char* const kToyFilter = "Toy Files (*.toy)|*.toy||";
constexpr int kStartupPauseMs = 2000;
constexpr int kFinalPauseMs = 300;
// The start-up worker runs below the window thread.
constexpr int kLowestPriorityNice = 10;
constexpr auto kWorkerWait = std::chrono::seconds(30);

void Pause(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace

CQuillonApp::CQuillonApp(std::vector<std::string> args)
{
    // The program carries the services library in itself; where that library is
    // a shared one of its own (in the tests' programs), holding it by name as well
    // keeps it loaded until the application object is gone. Only the copy beside
    // the program.
    const std::string sundrix = platform::paths::ProgramDir() + "/libSundrix.so";
    m_hSundrixLib = dlopen(sundrix.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    cLog.SetLog("QNLog.txt", 1);
    cLog.PutLog(1, "CQuillonApp::CQuillonApp", "begin");
    m_cmdInfo.Parse(args);
}

CQuillonApp::~CQuillonApp()
{
    TearDown();
}

void CQuillonApp::Log(const char* text)
{
    cLog.PutLog(1, kInitWhere, text);
}

bool CQuillonApp::InitInstance()
{
    Log("begin");
    if (!m_cmdInfo.m_strRefused.empty())
        cLog.PutLog(3, kInitWhere, "not a local regular file: " + m_cmdInfo.m_strRefused);
    CSysManager* manager = CSysManager::GetInstance();
    if (!manager)
        return false;
    // The settings, with every missing key added with its default. Their file
    // is written once the first frame is up: the synced write is not needed for
    // it (the application object's end writes it too, should no frame come).
    cfg_quil.HoldWrites();
    cfg_quil.GetPath();
    QCoreApplication::setOrganizationName(QStringLiteral("Tavernel"));
    QCoreApplication::setApplicationName(QStringLiteral("Quillon"));
    platform::Commands().AddTarget(this, 40);
    m_routed = true;
    Log("-----------2");

    m_startupThread.Start([manager] { StartupWaitThreadProc(*manager); }, kLowestPriorityNice);
    const bool quick = m_cmdInfo.m_bQuickStart;
    CSplashWnd::EnableSplashScreen(m_cmdInfo.m_bShowSplash && !quick);
    if (!quick)
        Pause(kStartupPauseMs);

    if (!_InitAtelion())
        return false;

    // Every window of the program shows its icon (read beside the start).
    if (QApplication::windowIcon().isNull())
        QApplication::setWindowIcon(ProgramIcon(platform::paths::ProgramDir()));
    m_pMainFrame = new CMainFrame;
    platform::SetMainWindow(m_pMainFrame);
    if (!m_pMainFrame->Create())
        return false;
    platform::SetTitleHook([frame = m_pMainFrame](const std::string& title) {
        frame->OnSetAppText(title);
    });
    m_pMainFrame->m_closeHandler = [this] { return OnClose(); };
    m_pMainFrame->m_closeDocuments = [manager] {
        manager->SetIsClosing(true);
        for (auto& docTemplate : AppDocTemplates())
            docTemplate->CloseAllDocuments();
    };
    m_pMainFrame->m_ensureDocument = [this] {
        for (auto& docTemplate : AppDocTemplates())
            if (docTemplate->Document())
                return;
        OnFileNew();
    };
    m_pMainFrame->setAcceptDrops(true);

    Log("-----------3");
    // Nothing of the start needs the entries: they are written once the window's
    // first frame is up (the cache tools they run would take processor time from
    // building it), below the window thread, and waited for when the program ends.
    firstframe::After(m_pMainFrame, [] { cfg_quil.ReleaseWrites(); });
    firstframe::After(m_pMainFrame, [this] {
        const filetypes::Targets fileTypes = filetypes::UserTargets();
        if (!m_fileTypesThread.Start([fileTypes] { filetypes::RegisterShellFileTypes(fileTypes); },
                                     kLowestPriorityNice))
            filetypes::RegisterShellFileTypes(fileTypes);
    });
    Log("-----------4");

    OnFileNew();

    if (const QScreen* screen = m_pMainFrame->screen())
        m_pMainFrame->setGeometry(screen->availableGeometry());
    m_pMainFrame->showMaximized();
    // Shown maximised it takes the keyboard too: the shortcuts work before the
    // first click, even where no window manager hands the keyboard over.
    m_pMainFrame->activateWindow();
    m_pMainFrame->update();
    Log("-----------5");

    platform::StartImagingService();
    m_imagingStarted = true;

    if (m_cmdInfo.m_nShellCommand == CCommandLineInfo::FileOpen) {
        manager->m_autoFilePath = m_cmdInfo.m_strFileName;
        QTimer::singleShot(0, m_pMainFrame, [this] { OpenCommandLineFile(); });
    } else if (!m_cmdInfo.m_strRefused.empty()) {
        // Said once the window is up, as the open of a file would be.
        QTimer::singleShot(0, m_pMainFrame, [this] { OpenCommandLineFile(); });
    }

    Log("-----------6");
    Log("update begin");
    // Without a news server in the settings the worker has nothing to fetch.
    std::function<void()> download;
    if (CSysManager::HasNewsServer())
        download = [manager] { manager->DownLoadLastNewsFormServer(); };
    m_newsThread.Start([manager, download] { NewsDownloadThreadProc(*manager, download); });
    if (!quick)
        Pause(kFinalPauseMs);
    return true;
}

int CQuillonApp::Run()
{
    if (!InitInstance())
        return 1;
    return QApplication::exec();
}

void CQuillonApp::OnFileNew()
{
    for (auto& docTemplate : AppDocTemplates()) {
        std::string name;
        if (docTemplate->GetDocString(name, CDocTemplate::docName) && name == kNewDesign) {
            docTemplate->OpenDocumentFile(nullptr, true);
            return;
        }
    }
}

void CQuillonApp::OpenCommandLineFile()
{
    if (m_cmdInfo.m_nShellCommand != CCommandLineInfo::FileOpen) {
        // A named file that is missing or no regular file is a failed open too.
        if (!m_cmdInfo.m_strRefused.empty())
            ReportProjectFileProblem(ProjectFileProblem::CannotOpen);
        return;
    }
    if (CSysManager* manager = CSysManager::GetInstance())
        manager->OpenProject(m_cmdInfo.m_strFileName, CSysManager::CloseCurrent::Never);
}

void CQuillonApp::OnFileOpen()
{
    platform::FileDialogRequest request;
    request.save = false;
    request.filter = kToyFilter;
    request.fileMustExist = true;
    request.overwritePrompt = false;
    CSysManager* manager = CSysManager::GetInstance();
    if (!manager)
        return;
    request.folder = platform::DialogStartFolder(manager->GetFilePath());
    std::optional<std::string> chosen = platform::AskFilePath(request);
    if (!chosen || chosen->empty())
        return;
    // A file that is no project opens no document window either.
    // The document window it makes holds a new project, replaced as it is.
    manager->OpenProject(*chosen, CSysManager::CloseCurrent::Never, m_pMainFrame->m_ensureDocument);
}

void CQuillonApp::OnOpenRecentFile(int index)
{
    CSysManager* manager = CSysManager::GetInstance();
    if (!manager || index < 0 || index >= manager->RecentFiles().Count())
        return;
    const std::string path = manager->RecentFiles().Entry(index);
    const CSysManager::OpenOutcome outcome = manager->OpenProject(
        path, CSysManager::CloseCurrent::Ask, m_pMainFrame ? m_pMainFrame->m_ensureDocument : nullptr);
    // A file that went away or is no project any more is said so and forgotten;
    // the current project stays as it is.
    if (outcome == CSysManager::OpenOutcome::NotAProject) {
        manager->RecentFiles().Remove(index);
        return;
    }
    if (outcome == CSysManager::OpenOutcome::Failed) {
        // The entry may have moved while the open ran: forget it by its path.
        const auto& entries = manager->RecentFiles().Entries();
        for (int i = 0; i < int(entries.size()); ++i)
            if (entries[std::size_t(i)] == path) {
                manager->RecentFiles().Remove(i);
                break;
            }
    }
}

void CQuillonApp::OnAppAbout()
{
    QRect area;
    if (m_pMainFrame)
        area = QRect(m_pMainFrame->mapToGlobal(QPoint(0, 0)), m_pMainFrame->size());
    CAboutDlg about(area.left(), area.top(), area.left() + area.width(), area.top() + area.height(),
                    m_pMainFrame);
    ToyViewCommands::RunModal(about);
}

void CQuillonApp::OnFilePrintSetup()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>();
    QPageSetupDialog setup(m_printer.get(), m_pMainFrame);
    ToyViewCommands::RunModal(setup);
}

bool CQuillonApp::OnClose()
{
    CSysManager* manager = CSysManager::GetInstance();
    if (!manager)
        return true;
    ExitDialogue exit;
    exit.startupWorker = &m_startupThread;
    exit.newsWorker = &m_newsThread;
    exit.stopNewsDownload = [manager] { manager->CloseLastNewsDownload(); };
    exit.killTimer = [frame = m_pMainFrame] { frame->KillFrameTimer(); };
    exit.workerWait = kWorkerWait;
    return RunExitDialogue(*manager, exit);
}

bool CQuillonApp::OnCommand(unsigned id)
{
    switch (id) {
    case shellcmd::ID_FILE_NEW: OnFileNew(); return true;
    case shellcmd::ID_FILE_OPEN: OnFileOpen(); return true;
    case shellcmd::ID_APP_EXIT:
        if (m_pMainFrame)
            m_pMainFrame->close();
        return true;
    case shellcmd::ID_APP_ABOUT: OnAppAbout(); return true;
    case shellcmd::ID_FILE_PRINT_SETUP: OnFilePrintSetup(); return true;
    default:
        if (RecentFileIndex(id) >= 0) {
            OnOpenRecentFile(RecentFileIndex(id));
            return true;
        }
        return false;
    }
}

bool CQuillonApp::OnUpdateCommand(platform::CmdUI& ui)
{
    const int index = RecentFileIndex(ui.Id());
    if (index < 0)
        return false;
    CSysManager* manager = CSysManager::GetInstance();
    ui.Enable(manager && index < manager->RecentFiles().Count());
    return true;
}

bool CQuillonApp::HasHandler(unsigned id)
{
    return id == shellcmd::ID_FILE_NEW || id == shellcmd::ID_FILE_OPEN
           || id == shellcmd::ID_APP_EXIT || id == shellcmd::ID_APP_ABOUT
           || id == shellcmd::ID_FILE_PRINT_SETUP || RecentFileIndex(id) >= 0;
}

void CQuillonApp::TearDown()
{
    if (m_tornDown)
        return;
    m_tornDown = true;
    // A start-up that ended before the main window adopted the splash leaves it up.
    if (CSplashWnd* splash = CSplashWnd::Current())
        splash->HideSplashScreen();
    m_printer.reset();
    if (m_imagingStarted)
        platform::StopImagingService();
    if (m_routed)
        platform::Commands().RemoveTarget(this);
    platform::SetTitleHook(nullptr);
    for (auto& docTemplate : AppDocTemplates())
        docTemplate->CloseAllDocuments();
    if (m_pMainFrame) {
        if (platform::MainWindow() == m_pMainFrame)
            platform::SetMainWindow(nullptr);
        delete m_pMainFrame;
        m_pMainFrame = nullptr;
    }
    AppDocTemplates().clear();
    // A start that made no view may leave the display's set-up running.
    glahead::WaitForDriverSetUp();
    // The views have written their settings: a start that never showed a frame
    // writes the file here.
    cfg_quil.ReleaseWrites();

    // The workers end at once unless something holds them; one that does not is
    // left with the project manager it reads.
    const bool startupDone = m_startupThread.Wait(kWorkerWait);
    const bool newsDone = m_newsThread.Wait(kWorkerWait);
    m_fileTypesThread.Wait(kWorkerWait);
    if (CSysManager* manager = CSysManager::GetInstance()) {
        manager->ReleaseCurFile();
        if (startupDone && newsDone)
            delete manager;
    }
    if (m_hSundrixLib) {
        dlclose(m_hSundrixLib);
        m_hSundrixLib = nullptr;
    }
}
