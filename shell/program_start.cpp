#include "shell/program_start.h"

#include <QApplication>

#include "app/frame/command_table.h"
#include "platform/paths.h"
#include "platform/qt_dialogs.h"
#include "platform/qt_translations.h"
#include "platform/session_bus.h"
#include "shell/command_line.h"
#include "shell/file_types.h"
#include "shell/program_icon.h"
#include "shell/splash_wnd.h"

void PrepareProgram(const std::vector<std::string>& args)
{
    // Before the splash's first text reaches the accessibility bridge: a desktop
    // without a known session bus offers neither a desktop-wide menu nor
    // assistive tools, and asking would launch a bus and wait for it.
    platform::StartWithoutSessionBusLaunch();
    CCommandLineInfo commandLine;
    commandLine.Parse(args);
    // No owner yet: the main window adopts the splash and starts its time.
    CSplashWnd::EnableSplashScreen(commandLine.m_bShowSplash && !commandLine.m_bQuickStart);
    CSplashWnd::ShowSplashScreen(nullptr, false);

    QApplication::setWindowIcon(ProgramIcon(platform::paths::ProgramDir()));
    // Where the window system asks which desktop entry a window belongs to.
    QGuiApplication::setDesktopFileName(
        QString::fromLatin1(filetypes::kToyDesktopId).section(QLatin1Char('.'), 0, 0));
    platform::InstallQtTranslations(kInterfaceLocale);
    platform::InstallQtDialogs();
}
