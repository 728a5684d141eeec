#pragma once
// The program's application object: starts the system (log, settings, document
// template, main window, which adopts the splash put up before, the first empty
// design, the imaging service, the file named on the command line, the start-up
// workers), serves New and Open while no document handles them, and takes the
// system down in order at the end.
#include <memory>
#include <string>
#include <vector>

#include "platform/command_registry.h"
#include "shell/command_line.h"
#include "shell/startup_workers.h"

class CMainFrame;
class QPrinter;

class CQuillonApp : public platform::CommandTarget {
public:
    // args: the arguments after the program's name (the application object's own
    // options already taken out). Starts the log.
    explicit CQuillonApp(std::vector<std::string> args);
    ~CQuillonApp() override;
    CQuillonApp(const CQuillonApp&) = delete;
    CQuillonApp& operator=(const CQuillonApp&) = delete;

    // The start-up sequence; false ends the program.
    bool InitInstance();
    // InitInstance, then the event loop; the process's exit code.
    int Run();

    // New: a new, untitled document from the "New Design" template.
    void OnFileNew();
    // Open from the menu: the open dialog, then the chosen project.
    void OnFileOpen();
    // Opens the file named on the command line (once the event loop runs), or
    // says that a named file that is missing or no regular file cannot be opened.
    void OpenCommandLineFile();
    // Opens entry index of the recent-file list in place of the current project
    // (after asking to save it); an entry that cannot be opened is refused with
    // the open's message and leaves the list.
    void OnOpenRecentFile(int index);
    // The About box, centred on the main window.
    void OnAppAbout();
    // The page set-up of the printer the program keeps for the session.
    void OnFilePrintSetup();
    QPrinter* Printer() const { return m_printer.get(); }

    CMainFrame* MainFrame() const { return m_pMainFrame; }
    const CCommandLineInfo& CommandLine() const { return m_cmdInfo; }
    WorkerThread& StartupWorker() { return m_startupThread; }
    WorkerThread& NewsWorker() { return m_newsThread; }
    // Writes the desktop's file-type entries beside the start, so that the window
    // does not wait for the files and the cache tools.
    WorkerThread& FileTypesWorker() { return m_fileTypesThread; }

    // CommandTarget
    bool OnCommand(unsigned id) override;
    bool OnUpdateCommand(platform::CmdUI& ui) override;
    bool HasHandler(unsigned id) override;

private:
    void Log(const char* text);
    bool OnClose();
    void TearDown();

    CCommandLineInfo m_cmdInfo;
    WorkerThread m_startupThread;
    WorkerThread m_newsThread;
    WorkerThread m_fileTypesThread;
    void* m_hSundrixLib = nullptr;
    std::unique_ptr<QPrinter> m_printer;
    CMainFrame* m_pMainFrame = nullptr;
    bool m_imagingStarted = false;
    bool m_routed = false;
    bool m_tornDown = false;
};
