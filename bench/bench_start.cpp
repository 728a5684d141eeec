// The start of the program: from process start until the main window shows its
// first 3D frame (the view's white background at a point of the screen), with
// --no-splash, beside the same for a minimal window of the same kind (a Qt main
// window holding an OpenGL window that clears to white): what any Qt program with
// an OpenGL view pays. Runs on the X display of DISPLAY, which must be empty
// (Xvfb at 1280 x 1024, no window manager: windows open at the origin).
//
//   bench_start [--program=<path of quillon>] [benchmark options]
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMainWindow>
#include <QOpenGLContext>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <GL/gl.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

namespace {

using Clock = std::chrono::steady_clock;

// A point inside the 3D view of a maximised main window, and the view's white.
constexpr int kProbeX = 600;
constexpr int kProbeY = 500;
constexpr unsigned long kWhite = 0xFFFFFF;

std::string g_program;
std::string g_self;

struct Display {
    xcb_connection_t* c = nullptr;
    xcb_window_t root = 0;
};

unsigned long PixelAt(Display& d, int x, int y)
{
    xcb_get_image_reply_t* reply = xcb_get_image_reply(d.c,
        xcb_get_image(d.c, XCB_IMAGE_FORMAT_Z_PIXMAP, d.root, int16_t(x), int16_t(y), 1, 1, ~0u), nullptr);
    if (!reply)
        return 0;
    unsigned long px = 0;
    if (xcb_get_image_data_length(reply) >= 3) {
        const uint8_t* p = xcb_get_image_data(reply); // blue, green, red at depth 24
        px = (unsigned long)p[2] << 16 | (unsigned long)p[1] << 8 | p[0];
    }
    free(reply);
    return px;
}

// Clears the probe point, starts argv, waits for the white frame, ends the
// process. The seconds, or a negative number when it never came.
double TimeToFirstFrame(Display& d, const std::vector<std::string>& args)
{
    // A black window over the probe point hides the last run's frame.
    const xcb_window_t cover = xcb_generate_id(d.c);
    const uint32_t values[] = {0};
    xcb_create_window(d.c, XCB_COPY_FROM_PARENT, cover, d.root, 0, 0, 1280, 1024, 0,
        XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL, values);
    xcb_map_window(d.c, cover);
    xcb_flush(d.c);
    while (PixelAt(d, kProbeX, kProbeY) == kWhite)
        usleep(1000);
    xcb_destroy_window(d.c, cover);
    xcb_flush(d.c);

    const std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("quillon-start-" + std::to_string(getpid()));
    std::filesystem::create_directories(home);
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        setenv("QUILLON_HOME", home.c_str(), 1);
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    double seconds = -1;
    while (std::chrono::duration<double>(Clock::now() - start).count() < 60) {
        if (PixelAt(d, kProbeX, kProbeY) == kWhite) {
            seconds = std::chrono::duration<double>(Clock::now() - start).count();
            break;
        }
        if (waitpid(child, nullptr, WNOHANG) == child)
            break;
        usleep(2000);
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    // A helper the program started (the MIME database's update) may still be
    // writing there: what it leaves does not matter.
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return seconds;
}

// One connection for the whole run: an X server started without -noreset (as
// xvfb-run starts it) resets when its last client leaves, and refuses
// connections while it does, so a repetition that connected anew could find no
// display.
Display* SharedDisplay()
{
    static Display d = [] {
        Display made;
        made.c = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(made.c)) {
            xcb_disconnect(made.c);
            made.c = nullptr;
        } else {
            made.root = xcb_setup_roots_iterator(xcb_get_setup(made.c)).data->root;
        }
        return made;
    }();
    return d.c ? &d : nullptr;
}

void BM_Start(benchmark::State& state)
{
    Display* shared = SharedDisplay();
    if (!shared) {
        state.SkipWithError("no X display");
        return;
    }
    Display& d = *shared;
    double program = 0, baseline = 0;
    for (auto _ : state) {
        const double p = TimeToFirstFrame(d, {g_program, "--no-splash"});
        const double b = TimeToFirstFrame(d, {g_self, "--baseline-window"});
        if (p < 0 || b < 0) {
            state.SkipWithError("no frame came");
            break;
        }
        state.SetIterationTime(p);
        program += p;
        baseline += b;
    }
    state.counters["baseline_ms"] = baseline / double(state.iterations()) * 1e3;
    state.counters["ratio"] = baseline > 0 ? program / baseline : 0;
}
BENCHMARK(BM_Start)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The baseline: a main window with an OpenGL window in it that clears to white.
class WhiteWindow : public QWindow {
public:
    WhiteWindow()
    {
        setSurfaceType(QSurface::OpenGLSurface);
        QSurfaceFormat fmt;
        fmt.setProfile(QSurfaceFormat::CompatibilityProfile);
        fmt.setVersion(2, 1);
        fmt.setDepthBufferSize(24);
        setFormat(fmt);
    }

protected:
    void exposeEvent(QExposeEvent*) override
    {
        if (!isExposed())
            return;
        if (!m_context) {
            m_context = new QOpenGLContext(this);
            m_context->setFormat(format());
            m_context->create();
        }
        m_context->makeCurrent(this);
        glViewport(0, 0, width(), height());
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        m_context->swapBuffers(this);
    }

private:
    QOpenGLContext* m_context = nullptr;
};

int BaselineWindow(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow main;
    main.setCentralWidget(QWidget::createWindowContainer(new WhiteWindow));
    // The whole screen, as the program's frame takes it (there is no window manager
    // to maximise it).
    main.setGeometry(QApplication::primaryScreen()->availableGeometry());
    main.show();
    return app.exec();
}

} // namespace

int main(int argc, char** argv)
{
    g_self = std::filesystem::canonical("/proc/self/exe").string();
    g_program = (std::filesystem::path(g_self).parent_path() / "quillon").string();
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--baseline-window") == 0)
            return BaselineWindow(argc, argv);
        if (std::strncmp(argv[i], "--program=", 10) == 0)
            g_program = argv[i] + 10;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
