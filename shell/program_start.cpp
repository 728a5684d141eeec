#include "shell/program_start.h"

#include <QApplication>
#include <QImageReader>
#include <QScreen>
#include <QThreadPool>

#include <dlfcn.h>

#include "app/frame/command_table.h"
#include "app/frame/toolbar_images.h"
#include "foundation/texture.h"
#include "kernel/geometry/text_agent.h"
#include "platform/paths.h"
#include "platform/qt_dialogs.h"
#include "platform/qt_translations.h"
#include "platform/session_bus.h"
#include "shell/command_line.h"
#include "shell/file_types.h"
#include "shell/program_icon.h"
#include "shell/splash_wnd.h"
#include "viewlib/gl_driver_ahead.h"

void PrepareProgram(const std::vector<std::string>& args)
{
    // Before the splash's first text reaches the accessibility bridge: a desktop
    // without a known session bus offers neither a desktop-wide menu nor
    // assistive tools, and asking would launch a bus and wait for it.
    platform::StartWithoutSessionBusLaunch();
    // First of the work beside the start: the first frame waits for it longest.
    glahead::StartDriverSetUp();
    // Qt's image reader loads every image-format plugin, and the libraries they
    // need, the first time any picture is read through it; a toolbar reads its
    // extension arrow when it is made. That is 20 to 40 ms of loading, done here
    // beside the start instead of in its way (the plugins are shared by every
    // thread, and the application object waits for the pool when it goes). After
    // the environment's last change: the libraries read it while they load.
    // Qt's pool rather than the side threads, here and for the other Qt work
    // done ahead (the icon, the toolbar strips): it is waited for before the
    // plugins and Qt's own state that work uses are torn down.
    QThreadPool::globalInstance()->start([] { QImageReader::supportedImageFormats(); });
    // Likewise fontconfig's set-up (its configuration files parsed, its caches
    // read), which the first text measured in the window would otherwise do on
    // the window thread; Qt's font database finds it done. The library came in
    // with Qt's.
    if (void* fontconfig = dlopen("libfontconfig.so.1", RTLD_LAZY | RTLD_NOLOAD))
        if (auto init = reinterpret_cast<int (*)()>(dlsym(fontconfig, "FcInit")))
            QThreadPool::globalInstance()->start([init] { init(); });
    // The blank picture every paint texture starts from: a megabyte written
    // once, here rather than in the new document's way.
    QThreadPool::globalInstance()->start([] { gomb::Texture::Blank(); });
    CCommandLineInfo commandLine;
    commandLine.Parse(args);
    // No owner yet: the main window adopts the splash and starts its time.
    CSplashWnd::EnableSplashScreen(commandLine.m_bShowSplash && !commandLine.m_bQuickStart);
    CSplashWnd::ShowSplashScreen(nullptr, false);

    // The label fonts of the document window's two views.
    CTextAgent::MakeFontsAhead(2);
    // The icon is set when the main window is made.
    StartReadingProgramIcon(platform::paths::ProgramDir());
    // The document window's toolbar strips, for the screen the window opens on.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        std::vector<std::vector<unsigned>> strips;
        for (const ToolbarSpec& bar : DocumentToolbars())
            strips.push_back(bar.buttons);
        DrawToolbarStripsAhead(strips, ToolbarScale(screen->devicePixelRatio()));
    }
    // Where the window system asks which desktop entry a window belongs to.
    QGuiApplication::setDesktopFileName(
        QString::fromLatin1(filetypes::kToyDesktopId).section(QLatin1Char('.'), 0, 0));
    platform::InstallQtTranslations(kInterfaceLocale);
    platform::InstallQtDialogs(kInterfaceLocale, filetypes::FileTypeNames(kInterfaceLocale));
}
