#pragma once
// What bench_interaction's cases share: the user at the X server (pointer,
// button, keys and rows of the screen read back), the stage (the program's
// main window with a document of n spheres) and the tally of the events the
// view has handled. Include it after the program's own headers: it brings in
// Xlib, whose macros would clash with names in them.
#include <QApplication>
#include <QMainWindow>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "app/frame/doc_template.h"
#include "app/frame/draw_frame.h"
#include "app/model/draw_doc.h"
#include "app/tools/free_hand/free_hand_draw_toy.h"
#include "app/tools/registration/tools_registration.h"
#include "app/views/toy_view.h"
#include "bench/painted_sphere.h"
#include "kernel/shape/undo_snapshots.h"
#include "kernel/shape/xtoymodel.h"
#include "platform/key_state.h"
#include "platform/prompter.h"
#include "services/prog_status_bar.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace interactionbench {

using gomb::Pnt3;
using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b);
// The path without repeated points: the server makes no event for a move that
// goes nowhere.
std::vector<QPoint> Distinct(const std::vector<QPoint>& path);

// The user: pointer, button and keys through XTEST, and rows of the screen read
// back, on a connection of its own (used by one thread only).
class XUser {
public:
    XUser() : m_d(XOpenDisplay(nullptr))
    {
        int a = 0, b = 0, c = 0, d = 0;
        if (!m_d || !XTestQueryExtension(m_d, &a, &b, &c, &d))
            std::abort();
        m_root = DefaultRootWindow(m_d);
    }
    ~XUser() { XCloseDisplay(m_d); }
    XUser(const XUser&) = delete;
    XUser& operator=(const XUser&) = delete;

    void MoveTo(const QPoint& p) { XTestFakeMotionEvent(m_d, -1, p.x(), p.y(), CurrentTime); }
    void Button(bool down, unsigned button = 1) { XTestFakeButtonEvent(m_d, button, down, CurrentTime); }
    void Key(KeySym key, bool down) { XTestFakeKeyEvent(m_d, XKeysymToKeycode(m_d, key), down, CurrentTime); }
    void Alt(bool down) { Key(XK_Alt_L, down); }
    // Hands everything queued to the server and waits until it has taken it.
    void Send() { XSync(m_d, False); }
    // Moves to `at` and presses there, with Alt held if asked.
    void PressAt(const QPoint& at, bool alt, unsigned button)
    {
        MoveTo(at);
        if (alt)
            Alt(true);
        Send();
        Button(true, button);
        Send();
    }

    // Presses at the path's start (with Alt held if asked) and sends every
    // further point of it as one burst; returns the number of moves sent.
    int PressAndSweep(const std::vector<QPoint>& path, bool alt = false, unsigned button = 1)
    {
        PressAt(path[0], alt, button);
        for (size_t i = 1; i < path.size(); ++i)
            MoveTo(path[i]);
        Send();
        return int(path.size()) - 1;
    }

    // As PressAndSweep, but a move every `everyMs` milliseconds, as a hand
    // moves a mouse.
    int PressAndSweepPaced(const std::vector<QPoint>& path, int everyMs, bool alt = false, unsigned button = 1)
    {
        PressAt(path[0], alt, button);
        Clock::time_point next = Clock::now();
        for (size_t i = 1; i < path.size(); ++i) {
            next += std::chrono::milliseconds(everyMs);
            std::this_thread::sleep_until(next);
            MoveTo(path[i]);
            Send();
        }
        return int(path.size()) - 1;
    }

    // Sends every point of the path as one burst, no button held; returns the
    // number of moves sent.
    int Sweep(const std::vector<QPoint>& path)
    {
        for (const QPoint& p : path)
            MoveTo(p);
        Send();
        return int(path.size());
    }

    // Turns the wheel by `notches` (forward when positive) in one burst.
    void Wheel(int notches)
    {
        const unsigned button = notches > 0 ? 4 : 5;
        for (int i = 0; i < std::abs(notches); ++i) {
            Button(true, button);
            Button(false, button);
        }
        Send();
    }

    // A hash of the screen's row y from x0, w pixels wide.
    uint64_t Row(int x0, int y, int w)
    {
        XImage* im = XGetImage(m_d, m_root, x0, y, unsigned(w), 1, AllPlanes, ZPixmap);
        if (!im)
            return 0;
        uint64_t h = 0x243F6A8885A308D3ull;
        for (int x = 0; x < w; ++x)
            h = (h ^ XGetPixel(im, x, 0)) * 0x9E3779B97F4A7C15ull;
        XDestroyImage(im);
        return h;
    }

    // Reads the row until the program has handled what was sent (`handled`)
    // and the row has not changed for `quiet` since; returns when it first
    // showed what it shows at the end, counted from `from` (0 when it already did).
    // Given `changedAfter`, sets `firstChange` to when the row first changed
    // at or after the time changedAfter() gives once the wait is over
    // (counted from `from`; -1 when it did not).
    double SettledAfter(Clock::time_point from, int x0, int y, int w, double quiet,
        const std::function<bool()>& handled,
        const std::function<Clock::time_point()>& changedAfter = nullptr, double* firstChange = nullptr)
    {
        struct Sample {
            Clock::time_point t;
            uint64_t h;
        };
        std::vector<Sample> samples;
        Clock::time_point lastChange = Clock::now();
        Clock::time_point handledAt{};
        bool isHandled = false;
        for (;;) {
            const Sample s{Clock::now(), Row(x0, y, w)};
            if (samples.empty() || samples.back().h != s.h)
                lastChange = s.t;
            samples.push_back(s);
            // A program that never handles them all still ends the wait.
            if (!isHandled && (handled() || Ms(from, s.t) > 300000)) {
                isHandled = true;
                handledAt = s.t;
            }
            if (isHandled && Ms(lastChange, s.t) > quiet && Ms(handledAt, s.t) > quiet)
                break;
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        size_t first = samples.size() - 1;
        while (first > 0 && samples[first - 1].h == samples.back().h)
            --first;
        if (changedAfter && firstChange) {
            const Clock::time_point after = changedAfter();
            *firstChange = -1;
            for (size_t i = 1; i < samples.size(); ++i)
                if (samples[i].t >= after && samples[i].h != samples[i - 1].h) {
                    *firstChange = std::max(0.0, Ms(from, samples[i].t));
                    break;
                }
        }
        return std::max(0.0, Ms(from, samples[first].t));
    }

private:
    Display* m_d = nullptr;
    Window m_root = 0;
};

// The program's main window with a document of n spheres in a square grid, the
// model on the left half of the 3D view, the right quarter empty.
class Stage {
public:
    explicit Stage(int n)
    {
        main.setWindowTitle("bench_interaction");
        main.setStatusBar(new CProgStatusBar(&main));
        main.setCentralWidget(new QWidget);
        platform::SetMainWindow(&main);
        RegisterAtelionTools();
        main.resize(1100, 760);
        main.move(0, 0);
        main.show();
        main.activateWindow();
        if (!QTest::qWaitForWindowActive(&main, 60000))
            qFatal("the main window was not activated");
        doc = tmpl.OpenDocumentFile(nullptr);
        if (!doc || !tmpl.Frame()
            || !QTest::qWaitForWindowExposed(View().GetGLWindow(), 60000))
            qFatal("the document window did not show");

        const int side = int(std::ceil(std::sqrt(double(n))));
        for (int i = 0; i < n; ++i) {
            gomb::XSubToy part;
            part.id = doc->m_nextToyId++;
            part.name = "Toy" + std::to_string(part.id);
            part.mesh3D = benchmesh::PaintedSphere(Pnt3(250.0 * (i % side), -250.0 * (i / side), 0), 100);
            part.color = 0x40A0E0;
            doc->m_model.subToys.push_back(part);
        }
        const unsigned count = unsigned(doc->m_model.size());
        auto* data = new gomb::XToyModelUndoRedoData;
        // As an opened project's first step: every part's mesh and paint.
        doc->SetToysUndoRedoData(data, gomb::cvector<bool>(count, true), gomb::cvector<bool>(count, true));
        doc->m_undoRecords.push_back(data);
        doc->AddUndoRedoData();

        CToyView& v = View();
        // No tips window over the view.
        v.m_showTips = false;
        v.UpdateTipsPage();
        v.m_renderMode = 1;
        v.ZoomToModel(false);
        // Twice as far out, the model on the left: the right quarter stays empty.
        v.m_halfWidth *= 2;
        v.m_center.x += v.m_halfWidth * 0.45;
        v.Render();
        Settle();
    }
    ~Stage()
    {
        tmpl.CloseAllDocuments();
        CToyView::SetToolFactory(CToyView::ToolClass::FreeHand, nullptr);
        platform::SetMainWindow(nullptr);
    }

    CToyView& View() { return *tmpl.Frame()->m_pToyView; }
    FFreeHandDrawToy* Tool() { return dynamic_cast<FFreeHandDrawToy*>(View().GetTool()); }

    void Settle()
    {
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    // A window point of the view (device pixels) on the screen.
    QPoint Screen(const CPoint& p)
    {
        return View().GetGLWindow()->mapToGlobal(QPoint(p.x, p.y));
    }
    // The window point of a model point.
    CPoint WindowOf(const Pnt3& p)
    {
        CToyView& v = View();
        v.m_gl.SceneBegin();
        v.SetProjection();
        v.SetModelView();
        v.RotAxis();
        Pnt3 out;
        v.m_gl.Cvt3Dto2D(&out, &p);
        v.m_gl.SceneEnd();
        return CPoint(int(out.x), int(out.y));
    }

    // One whole frame of the view, shown (median of three). The camera moves
    // by a twentieth of a pixel or so before each (enough for the matrices GL
    // keeps in single precision), so that no scene the view kept serves it: a
    // frame of an unchanged view may be drawn from one. altHeld: the frame as
    // an Alt drag of the view draws it when exact, which keeps no scene (a
    // still frame also keeps the scene for the tool's next drag, which costs a
    // copy of the picture more).
    double FrameMs(bool altHeld = false)
    {
        CToyView& v = View();
        const double x = v.m_center.x;
        if (altHeld)
            platform::keystate::SetModifiers(false, false, true);
        std::vector<double> t;
        for (int i = 0; i < 3; ++i) {
            v.m_center.x = x + (i % 2 ? 1e-4 : -1e-4) * v.m_halfWidth;
            const Clock::time_point a = Clock::now();
            v.Render();
            t.push_back(Ms(a, Clock::now()));
        }
        if (altHeld)
            platform::keystate::SetModifiers(false, false, false);
        v.m_center.x = x;
        v.Render();
        std::sort(t.begin(), t.end());
        return t[1];
    }

    // Runs the event loop while `user` acts from another thread.
    void Act(const std::function<void()>& user)
    {
        std::atomic<bool> done{false};
        std::thread t([&] {
            user();
            done = true;
            QMetaObject::invokeMethod(qApp, [] {}, Qt::QueuedConnection);
        });
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        t.join();
        Settle();
    }

    QMainWindow main;
    CDocTemplate tmpl;
    CDrawDoc* doc = nullptr;
};

// A new stage of n parts for the case that asks, whatever ran before it (each
// case asks once); the last stage lives until the run ends (main drops it
// before the application).
extern std::unique_ptr<Stage> g_stage;
Stage& StageOf(int n);

// How long a row must stay the same, once the program has handled the events,
// to count as settled: the frame asked for last and one more.
double Quiet(double frameMs);

// Tallies the pointer events the view's window has handled (counted once the
// handler has returned), and times the handling of the first release.
class EventTally : public QObject {
public:
    // hovers: moves with no button held count too.
    explicit EventTally(QWindow* w, bool hovers = false) : m_w(w), m_hovers(hovers)
    {
        w->installEventFilter(this);
    }
    ~EventTally() override { m_w->removeEventFilter(this); }

    bool eventFilter(QObject*, QEvent* e) override
    {
        // Only the moves of a drag count: the move to its start may be none.
        if ((e->type() == QEvent::MouseMove
                && (m_hovers || static_cast<QMouseEvent*>(e)->buttons() != Qt::NoButton))
            || e->type() == QEvent::Wheel) {
            ++m_seen;
            QMetaObject::invokeMethod(this, [this] { ++moves; }, Qt::QueuedConnection);
        } else if (e->type() == QEvent::UpdateRequest && expected > 0 && m_seen >= expected
            && !frameAfterAll) {
            // The moves seen here have all been handled: a frame asked for by
            // now shows every one of them.
            frameAfterAllAt = Clock::now();
            frameAfterAll = true;
        } else if (e->type() == QEvent::MouseButtonRelease && !releaseSeen) {
            releaseSeen = true;
            releaseStart = Clock::now();
            QMetaObject::invokeMethod(this, [this] {
                releaseEnd = Clock::now();
                released = true;
            }, Qt::QueuedConnection);
        }
        return false;
    }
    double ReleaseMs() const { return released ? Ms(releaseStart, releaseEnd) : 0; }
    // When the first update began that came after every expected move (the
    // end of time when none did).
    Clock::time_point FrameAfterAll() const { return frameAfterAll ? frameAfterAllAt : Clock::time_point::max(); }

    std::atomic<int> moves{0};
    std::atomic<bool> released{false};
    // Set by the user's thread to the moves sent: the first update the window
    // handles once it has seen them all, and when.
    std::atomic<int> expected{0};
    std::atomic<bool> frameAfterAll{false};
    Clock::time_point frameAfterAllAt{};

private:
    int m_seen = 0;
    QWindow* m_w;
    bool m_hovers = false;
    bool releaseSeen = false;
    Clock::time_point releaseStart, releaseEnd;
};

} // namespace interactionbench
