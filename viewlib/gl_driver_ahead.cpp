#include "viewlib/gl_driver_ahead.h"

#include <QGuiApplication>

#include <GL/glx.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/side_jobs.h"

namespace glahead {
namespace {

std::mutex g_mutex;
// The set-up as a side job; the wait runs it on the window thread when no side
// thread has begun it.
std::unique_ptr<platform::SideJobs> g_setUp;
bool g_started = false;

// True when Qt's windows draw with OpenGL through GLX, as they do on X unless
// another integration is asked for.
bool UsesGlx()
{
    const char* integration = std::getenv("QT_XCB_GL_INTEGRATION");
    return !integration || !*integration || std::strcmp(integration, "xcb_glx") == 0;
}

} // namespace

void StartDriverSetUp()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_started || !qGuiApp || !UsesGlx())
        return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* display = x11 ? x11->display() : nullptr;
    if (!display)
        return;
    g_started = true;
    g_setUp = std::make_unique<platform::SideJobs>(2);
    // Qt made the display safe for several threads (XInitThreads) before it
    // opened it; GLX sets up its per-display state under its own lock.
    g_setUp->Add([display] {
        int count = 0;
        if (GLXFBConfig* configs = glXGetFBConfigs(display, DefaultScreen(display), &count))
            XFree(configs);
    });
}

void WaitForDriverSetUp()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_setUp.reset();
}

} // namespace glahead
