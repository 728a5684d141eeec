// The screen keeping up with the pointer, in the program's own window (main
// window, document, 3D view and free-hand tool as the program makes them) with
// 1, 10 and 50 parts of about 10 000 triangles each:
//   - Stroke: a stroke of 300 moves that closes on its start, then the release
//     that makes it a part;
//   - Brush: a paint stroke of 40 moves over a part;
//   - BrushAcross: a paint stroke of 40 moves over three parts of a row (10
//     and 50 parts), each part it leaves ending an undo step;
//   - BrushAcrossOpened: a project of parts in one row, saved and opened
//     through the program's own open, then a quick paint stroke (moves 4
//     pixels apart) over every part: the first paint of each part after an
//     open;
//   - Turn: an Alt-drag of 40 moves that turns the view;
//   - BrushHover: 40 moves of the brush circle over a part, no button held;
//   - Joint, Axis, Contour: a bend dragged at a joint, a new course stroked for
//     a part's axis, a guide's point of the contour dragged;
//   - FlatView: an Alt drag that pans the flat view beside the 3D view;
//   - MovePaced, FlattenPaced: the drags of Move and Flatten with a move every
//     16 ms, as a hand sends them, so that the drag spans many frames;
//   - MoveUnkept: Move pressed on a part no kept scene leaves out (none picked,
//     the pointer off every part before, the last drag on another part).
// The moves are made by the X server's test extension and sent in one go, as
// fast as the server takes them; another thread of this process sends them and
// reads a row of the screen back on the same clock, while the main thread runs
// the program's event loop. The row passes through what the last move changes;
// the time of its effect is when the row first showed what it shows once all
// is drawn (and stays so).
//
// Counters: last_ms (last move sent to its effect on screen), frame_ms (one
// whole frame of the view, drawn in the same run), and for Stroke release_ms
// (release to the new part on screen) and handler_ms (the release's own
// handling: the inflation and the frame it draws). The goal: last_ms within
// frame_ms + 50, release_ms within handler_ms + frame_ms.
//
// Needs an X display at depth 24 with the XTEST extension and no window manager
// (run it under Xvfb, as the GUI tests are).
#include <benchmark/benchmark.h>

#include <clocale>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "app/views/pat_view.h"
#include "app/tools/local_shape/edit_local_shape.h"
#include "platform/heap_tuning.h"
#include "platform/prompter.h"
#include "services/sys_manager.h"
// Last: it brings in Xlib, whose macros (None, Status, ...) would clash with
// the names above.
#include "bench/interaction_stage.h"

using namespace interactionbench;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Milliseconds between the moves of RunDrags; 0: one burst.
int g_paceMs = 0;

void BM_Stroke(benchmark::State& state)
{
    Stage& s = StageOf(int(state.range(0)));
    CToyView& v = s.View();
    const double frame = s.FrameMs();
    const int W = v.m_gl.Width(), H = v.m_gl.Height();
    const CPoint c(W - W / 8 - 10, H / 2);
    const double r = W / 10.0;
    // 299 moves over 330 degrees, then the chord back to the start: the row of
    // the chord's middle changes only when the last move is drawn.
    std::vector<QPoint> path;
    for (int i = 0; i <= 299; ++i) {
        const double a = (330.0 * i / 299) * kPi / 180;
        path.push_back(s.Screen(CPoint(int(c.x + r * std::cos(a)), int(c.y - r * std::sin(a)))));
    }
    path.push_back(path.front());
    path = Distinct(path);
    const QPoint chord = (path[path.size() - 2] + path.back()) / 2;
    const QPoint centre = s.Screen(c);
    const QPoint origin = s.Screen(CPoint(0, 0));
    double lastSum = 0, releaseSum = 0, handlerSum = 0;
    for (auto _ : state) {
        EventTally tally(v.GetGLWindow());
        double last = 0, release = 0;
        s.Act([&] {
            XUser x;
            const int sent = x.PressAndSweep(path);
            last = x.SettledAfter(Clock::now(), origin.x(), chord.y(), W, Quiet(frame),
                [&] { return tally.moves >= sent; });
            x.Button(false);
            x.Send();
            release = x.SettledAfter(Clock::now(), origin.x(), centre.y(), W, Quiet(frame),
                [&] { return bool(tally.released); });
        });
        const double handler = tally.ReleaseMs();
        state.SetIterationTime(last / 1000);
        lastSum += last;
        releaseSum += release;
        handlerSum += handler;
        // The new part goes again.
        s.doc->m_model.subToys.resize(unsigned(state.range(0)));
        v.Render();
        s.Settle();
    }
    const double n = double(state.iterations());
    state.counters["frame_ms"] = frame;
    state.counters["last_ms"] = lastSum / n;
    state.counters["release_ms"] = releaseSum / n;
    state.counters["handler_ms"] = handlerSum / n;
    state.counters["parts"] = double(s.doc->m_model.size());
}

// One paint stroke along path sent as fast as X takes it, in the stroke's
// colour (two colours in turn, so each stroke changes what it covers); the
// milliseconds from the last move until its effect settles on screen.
double PaintSweep(Stage& s, const std::vector<QPoint>& path, double frame, int stroke)
{
    CToyView& v = s.View();
    const int W = v.m_gl.Width();
    const QPoint origin = s.Screen(CPoint(0, 0));
    v.m_curColor = (stroke % 2) ? 0x2020E0 : 0x20E020;
    EventTally tally(v.GetGLWindow());
    double last = 0;
    s.Act([&] {
        XUser x;
        const int sent = x.PressAndSweep(path);
        last = x.SettledAfter(Clock::now(), origin.x(), path.back().y(), W, Quiet(frame),
            [&] { return tally.moves >= sent; });
        x.Button(false);
        x.Send();
    });
    return last;
}

// Paint strokes along `path` (screen points), the colour changing at each
// iteration; last_ms as the others.
void RunBrushStrokes(benchmark::State& state, Stage& s, FFreeHandDrawToy* tool, double frame,
    const std::vector<QPoint>& path)
{
    double lastSum = 0;
    int colour = 0;
    for (auto _ : state) {
        const double last = PaintSweep(s, path, frame, ++colour);
        state.SetIterationTime(last / 1000);
        lastSum += last;
    }
    tool->SetSubMode(0);
    state.counters["frame_ms"] = frame;
    state.counters["last_ms"] = lastSum / double(state.iterations());
}

// The free-hand tool in subMode; null (the benchmark skipped) when the view has
// no free-hand tool.
FFreeHandDrawToy* ToolIn(benchmark::State& state, Stage& s, int subMode)
{
    FFreeHandDrawToy* tool = s.Tool();
    if (!tool) {
        state.SkipWithError("no free-hand tool");
        return nullptr;
    }
    tool->SetSubMode(subMode);
    return tool;
}

// The brush set up as the benchmarks use it.
FFreeHandDrawToy* BrushOf(benchmark::State& state, Stage& s)
{
    FFreeHandDrawToy* tool = ToolIn(state, s, 22);
    if (tool)
        tool->m_nBrushSize = 4;
    return tool;
}

// Between repetitions: the drag's undo step taken back and the scene settled.
std::function<void()> UndoTheDrag(Stage& s)
{
    return [&s] {
        s.doc->Undo();
        s.View().Render();
        s.Settle();
    };
}

// The middle of the front of part i, and its radius.
Pnt3 FrontOf(Stage& s, int i, double& rad)
{
    const gomb::XSubToy& part = s.doc->m_model.subToys[i];
    gomb::TMesh& mesh = const_cast<gomb::TMesh&>(part.mesh3D);
    mesh.ComputeMeshBox3D();
    const Pnt3 mid = (mesh.MeshBox.pmin + mesh.MeshBox.pmax) * 0.5;
    rad = (mesh.MeshBox.pmax.x - mesh.MeshBox.pmin.x) * 0.5;
    return Pnt3(mid.x, mid.y, mid.z + rad);
}

void BM_Brush(benchmark::State& state)
{
    Stage& s = StageOf(int(state.range(0)));
    FFreeHandDrawToy* tool = BrushOf(state, s);
    if (!tool)
        return;
    const double frame = s.FrameMs();
    // Across the middle of the last part: 39 moves over its left half, the last
    // to its right side.
    double rad = 0;
    const Pnt3 front = FrontOf(s, s.doc->m_model.size() - 1, rad);
    const CPoint a = s.WindowOf(front - Pnt3(rad * 0.7, 0, 0));
    const CPoint b = s.WindowOf(front);
    const CPoint e = s.WindowOf(front + Pnt3(rad * 0.6, 0, 0));
    tool->m_fBrushUnit = float(s.doc->m_model.subToys[s.doc->m_model.size() - 1].mesh3D.GetAverageELen() / 10);
    std::vector<QPoint> path;
    for (int i = 0; i < 40; ++i)
        path.push_back(s.Screen(CPoint(a.x + (b.x - a.x) * i / 39, a.y + i % 2)));
    path.push_back(s.Screen(e));
    RunBrushStrokes(state, s, tool, frame, Distinct(path));
}

// A paint stroke of 40 moves along the first row of parts, from the first part
// over the gaps to the third: each part left ends a paint step of the stroke,
// and after the first few strokes each step trims the oldest of the list.
void BM_BrushAcross(benchmark::State& state)
{
    Stage& s = StageOf(int(state.range(0)));
    FFreeHandDrawToy* tool = BrushOf(state, s);
    if (!tool)
        return;
    const double frame = s.FrameMs();
    double rad = 0;
    const Pnt3 first = FrontOf(s, 0, rad);
    const Pnt3 third = FrontOf(s, 2, rad);
    const CPoint a = s.WindowOf(first);
    const CPoint e = s.WindowOf(third);
    tool->m_fBrushUnit = float(s.doc->m_model.subToys[0].mesh3D.GetAverageELen() / 10);
    std::vector<QPoint> path;
    for (int i = 0; i <= 40; ++i)
        path.push_back(s.Screen(CPoint(a.x + (e.x - a.x) * i / 40, a.y + i % 2)));
    RunBrushStrokes(state, s, tool, frame, Distinct(path));
}

// The parts of a project saved by the program and opened again through its
// own Open, in one row across the view; a paint stroke with a move every 4
// pixels from the first part to the last. Each iteration opens the project
// anew, so that every stroke is the first on its parts since the open.
void BM_BrushAcrossOpened(benchmark::State& state)
{
    const int n = int(state.range(0));
    Stage& s = StageOf(n);
    platform::SetPrompter([](const platform::MsgRequest&) { return platform::MsgAnswer::OK; });
    for (int i = 0; i < n; ++i)
        s.doc->m_model.subToys[i].mesh3D = benchmesh::PaintedSphere(Pnt3(100.0 * i, 0, 0), 40);
    const std::filesystem::path dir = std::filesystem::temp_directory_path()
        / ("quillon-interaction-opened-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "row.toy").string();
    s.doc->m_modified = true;
    if (!CSysManager::GetInstance()->SaveProject(path, false)) {
        state.SkipWithError("saving failed");
        g_stage.reset();
        return;
    }
    CToyView& v = s.View();
    double lastSum = 0, frameSum = 0;
    int colour = 0;
    for (auto _ : state) {
        s.doc->m_askOpenFile = false;
        s.doc->m_openingPath = path;
        s.doc->OnToyFileOpenImpl();
        if (s.doc->m_model.size() != n) {
            state.SkipWithError("opening failed");
            break;
        }
        FFreeHandDrawToy* tool = BrushOf(state, s);
        if (!tool)
            break;
        v.m_showTips = false;
        v.UpdateTipsPage();
        v.m_renderMode = 1;
        v.ZoomToModel(false);
        v.Render();
        s.Settle();
        const double frame = s.FrameMs();
        double rad = 0;
        const CPoint a = s.WindowOf(FrontOf(s, 0, rad));
        const CPoint e = s.WindowOf(FrontOf(s, n - 1, rad));
        tool->m_fBrushUnit = float(s.doc->m_model.subToys[0].mesh3D.GetAverageELen() / 10);
        std::vector<QPoint> path;
        for (int x = a.x; x < e.x; x += 4)
            path.push_back(s.Screen(CPoint(x, a.y + (x - a.x) / 4 % 2)));
        path.push_back(s.Screen(e));
        path = Distinct(path);
        const double last = PaintSweep(s, path, frame, ++colour);
        state.SetIterationTime(last / 1000);
        lastSum += last;
        frameSum += frame;
        state.counters["moves"] = double(path.size() - 1);
    }
    const double iterations = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["frame_ms"] = frameSum / iterations;
    state.counters["last_ms"] = lastSum / iterations;
    // The stage holds the opened row now: the next case makes its own.
    g_stage.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

void BM_Turn(benchmark::State& state)
{
    Stage& s = StageOf(int(state.range(0)));
    CToyView& v = s.View();
    const double frame = s.FrameMs();
    const int W = v.m_gl.Width(), H = v.m_gl.Height();
    // 40 moves of 2 pixels, the last of 30, across the middle of the model.
    const CPoint start(W / 4, H / 2);
    std::vector<QPoint> path;
    for (int i = 0; i < 40; ++i)
        path.push_back(s.Screen(CPoint(start.x + 2 * i, start.y)));
    path.push_back(s.Screen(CPoint(start.x + 2 * 39 + 30, start.y)));
    path = Distinct(path);
    const QPoint origin = s.Screen(CPoint(0, 0));
    const QPoint row = s.Screen(CPoint(0, H / 2 + H / 10));
    double lastSum = 0;
    for (auto _ : state) {
        EventTally tally(v.GetGLWindow());
        double last = 0;
        s.Act([&] {
            XUser x;
            const int sent = x.PressAndSweep(path, true);
            last = x.SettledAfter(Clock::now(), origin.x(), row.y(), W, Quiet(frame),
                [&] { return tally.moves >= sent; });
            x.Button(false);
            x.Alt(false);
            x.Send();
        });
        state.SetIterationTime(last / 1000);
        lastSum += last;
    }
    state.counters["frame_ms"] = frame;
    state.counters["last_ms"] = lastSum / double(state.iterations());
}

// A drag along the path of each iteration (screen points, the press at the
// first) with `button`, Alt held if asked; last_ms is timed on the screen row
// `rowY` (the path's last point's row when negative). `after` runs once the drag
// is over (it puts the model back).
void RunDrags(benchmark::State& state, Stage& s, double frame,
    const std::function<std::vector<QPoint>(int iteration)>& pathOf, int rowY, bool alt, unsigned button,
    const std::function<void()>& after)
{
    CToyView& v = s.View();
    const int W = v.m_gl.Width();
    const QPoint origin = s.Screen(CPoint(0, 0));
    double lastSum = 0, releaseSum = 0;
    int iteration = 0;
    for (auto _ : state) {
        const std::vector<QPoint> path = pathOf(iteration++);
        const int row = rowY >= 0 ? rowY : path.back().y();
        EventTally tally(v.GetGLWindow());
        double last = 0;
        s.Act([&] {
            XUser x;
            const int sent = g_paceMs > 0 ? x.PressAndSweepPaced(path, g_paceMs, alt, button)
                                          : x.PressAndSweep(path, alt, button);
            last = x.SettledAfter(Clock::now(), origin.x(), row, W, Quiet(frame),
                [&] { return tally.moves >= sent; });
            x.Button(false, button);
            if (alt)
                x.Alt(false);
            x.Send();
            x.SettledAfter(Clock::now(), origin.x(), row, W, Quiet(frame), [&] { return bool(tally.released); });
        });
        state.SetIterationTime(last / 1000);
        lastSum += last;
        releaseSum += tally.ReleaseMs();
        if (after)
            after();
    }
    state.counters["frame_ms"] = frame;
    state.counters["last_ms"] = lastSum / double(state.iterations());
    state.counters["release_ms"] = releaseSum / double(state.iterations());
}

void RunDrags(benchmark::State& state, Stage& s, double frame, const std::vector<QPoint>& path, int rowY,
    bool alt, unsigned button, const std::function<void()>& after)
{
    RunDrags(state, s, frame, [&](int) { return path; }, rowY, alt, button, after);
}

// 40 moves of 2 pixels to the right from `from`, the last of 30.
std::vector<QPoint> Sweep(Stage& s, const CPoint& from, int dy = 0)
{
    std::vector<QPoint> path;
    for (int i = 0; i < 40; ++i)
        path.push_back(s.Screen(CPoint(from.x + 2 * i, from.y + dy * i)));
    path.push_back(s.Screen(CPoint(from.x + 2 * 39 + 30, from.y + dy * 39 + dy * 15)));
    return Distinct(path);
}

// The free-hand tool on the last part, picked, in a transform state (5 turns,
// 6 moves, 7 scales it); the drag starts on the part, off the handles.
void RunTransform(benchmark::State& state, int transformState)
{
    Stage& s = StageOf(int(state.range(0)));
    FFreeHandDrawToy* tool = ToolIn(state, s, -1);
    if (!tool)
        return;
    CToyView& v = s.View();
    const int last = s.doc->m_model.size() - 1;
    tool->m_pickedToys.clear();
    tool->m_pickedToys.push_back(last);
    tool->m_nFirstPickedToy = last;
    v.m_transformMode = transformState;
    v.Render();
    s.Settle();
    const double frame = s.FrameMs();
    double rad = 0;
    const Pnt3 front = FrontOf(s, last, rad);
    const CPoint a = s.WindowOf(front + Pnt3(-rad * 0.6, -rad * 0.3, 0));
    const std::vector<QPoint> path = Sweep(s, a);
    // The undo steps hold every part: the part goes back where it was.
    RunDrags(state, s, frame, path, path.back().y(), false, 1, UndoTheDrag(s));
    v.m_transformMode = -1;
    tool->m_pickedToys.clear();
    tool->m_nFirstPickedToy = -1;
    v.Render();
}

void BM_Move(benchmark::State& state) { RunTransform(state, 6); }

// Move with no part picked, the pointer resting off every part and the last
// drag on another part, so that no kept scene leaves out the part pressed: the
// press picks the part under it and the burst drags it.
void BM_MoveUnkept(benchmark::State& state)
{
    Stage& s = StageOf(int(state.range(0)));
    FFreeHandDrawToy* tool = ToolIn(state, s, -1);
    if (!tool)
        return;
    CToyView& v = s.View();
    const int W = v.m_gl.Width(), H = v.m_gl.Height();
    const QPoint away = s.Screen(CPoint(W - W / 16, H / 8));
    const auto unpick = [&] {
        tool->m_pickedToys.clear();
        tool->m_nFirstPickedToy = -1;
        s.doc->m_model.selIdx.clear();
        v.Render();
        s.Settle();
        s.Act([&] {
            XUser x;
            x.MoveTo(away);
            x.Send();
        });
    };
    v.m_transformMode = 6;
    unpick();
    const double frame = s.FrameMs();
    const int last = s.doc->m_model.size() - 1;
    RunDrags(state, s, frame, [&](int i) {
        double rad = 0;
        const Pnt3 front = FrontOf(s, std::max(0, last - i % 2), rad);
        return Sweep(s, s.WindowOf(front + Pnt3(-rad * 0.6, -rad * 0.3, 0)));
    }, -1, false, 1, [&] {
        UndoTheDrag(s)();
        unpick();
    });
    v.m_transformMode = -1;
    unpick();
}
void BM_Rotate(benchmark::State& state) { RunTransform(state, 5); }
void BM_Scale(benchmark::State& state) { RunTransform(state, 7); }

// A rubber band from the empty right quarter over the last part.
void BM_Band(benchmark::State& state)
{
    Stage& s = StageOf(int(state.range(0)));
    if (!ToolIn(state, s, -1))
        return;
    CToyView& v = s.View();
    v.Render();
    s.Settle();
    const double frame = s.FrameMs();
    const int W = v.m_gl.Width(), H = v.m_gl.Height();
    const std::vector<QPoint> path = Sweep(s, CPoint(W - W / 8, H / 4), 2);
    RunDrags(state, s, frame, path, path.back().y(), false, 1, [&] {
        s.doc->m_model.selIdx.clear();
        v.Render();
        s.Settle();
    });
}

// The flattening brush across the last part.
void BM_Flatten(benchmark::State& state)
{
    Stage& s = StageOf(int(state.range(0)));
    FFreeHandDrawToy* tool = ToolIn(state, s, 16);
    if (!tool)
        return;
    CToyView& v = s.View();
    v.Render();
    s.Settle();
    const double frame = s.FrameMs();
    double rad = 0;
    const Pnt3 front = FrontOf(s, s.doc->m_model.size() - 1, rad);
    const std::vector<QPoint> path = Sweep(s, s.WindowOf(front - Pnt3(rad * 0.7, 0, 0)));
    // The step taken back brings back its own tool mode: the brush again.
    const std::function<void()> undo = UndoTheDrag(s);
    RunDrags(state, s, frame, path, path.back().y(), false, 1, [&] {
        undo();
        tool->SetSubMode(16);
    });
    tool->SetSubMode(0);
    v.Render();
}

// The local-shape tool's handle on the last part pulled across the view, to
// the right and back by turns.
void BM_LocalHandle(benchmark::State& state)
{
    Stage& s = StageOf(int(state.range(0)));
    CToyView& v = s.View();
    v.ChangeToEditLocalShape();
    auto* tool = v.ToolMagic() == toolmagic::kEditLocalShape ? static_cast<FEditLocalShape*>(v.GetTool()) : nullptr;
    if (!tool) {
        state.SkipWithError("no local-shape tool");
        return;
    }
    double rad = 0;
    const Pnt3 front = FrontOf(s, s.doc->m_model.size() - 1, rad);
    // A click on the part stands the handle there.
    const QPoint at = s.Screen(s.WindowOf(front));
    {
        EventTally tally(v.GetGLWindow());
        s.Act([&] {
            XUser x;
            x.MoveTo(at);
            x.Send();
            x.Button(true);
            x.Button(false);
            x.Send();
            while (!tally.released)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
    }
    if (!tool->m_handle.bValid) {
        state.SkipWithError("no handle on the part");
        v.ChangeToFreeHandDrawToy();
        return;
    }
    const double frame = s.FrameMs();
    RunDrags(state, s, frame, [&](int i) {
        const CPoint grip = s.WindowOf(tool->m_handle.ptPos);
        std::vector<QPoint> path;
        const int dir = i % 2 ? -1 : 1;
        for (int k = 0; k < 40; ++k)
            path.push_back(s.Screen(CPoint(grip.x + dir * k, grip.y)));
        path.push_back(s.Screen(CPoint(grip.x + dir * 60, grip.y)));
        return Distinct(path);
    }, -1, false, 1, nullptr);
    v.ChangeToFreeHandDrawToy();
    v.Render();
    s.Settle();
}

// An Alt drag with the right button: the view pans.
void BM_Pan(benchmark::State& state)
{
    Stage& s = StageOf(int(state.range(0)));
    CToyView& v = s.View();
    const double frame = s.FrameMs();
    const int W = v.m_gl.Width(), H = v.m_gl.Height();
    const std::vector<QPoint> path = Sweep(s, CPoint(W / 4, H / 2));
    const QPoint row = s.Screen(CPoint(0, H / 2 + H / 10));
    RunDrags(state, s, frame, path, row.y(), true, 3, nullptr);
}

// Ten notches of the wheel in one burst over the model: the view zooms.
void BM_Zoom(benchmark::State& state)
{
    Stage& s = StageOf(int(state.range(0)));
    CToyView& v = s.View();
    const double frame = s.FrameMs();
    const int W = v.m_gl.Width(), H = v.m_gl.Height();
    const QPoint at = s.Screen(CPoint(W / 4, H / 2));
    const QPoint origin = s.Screen(CPoint(0, 0));
    const QPoint row = s.Screen(CPoint(0, H / 2 + H / 10));
    double lastSum = 0;
    int turn = 0;
    for (auto _ : state) {
        EventTally tally(v.GetGLWindow());
        double last = 0;
        // In and out by turns: the view stays about where it was.
        const int notches = (turn++ % 2) ? -10 : 10;
        s.Act([&] {
            XUser x;
            x.MoveTo(at);
            x.Send();
            x.Wheel(notches);
            last = x.SettledAfter(Clock::now(), origin.x(), row.y(), W, Quiet(frame),
                [&] { return tally.moves >= std::abs(notches); });
        });
        state.SetIterationTime(last / 1000);
        lastSum += last;
    }
    state.counters["frame_ms"] = frame;
    state.counters["last_ms"] = lastSum / double(state.iterations());
}

// A click at a screen point, handled before it returns.
void ClickAt(Stage& s, const QPoint& at)
{
    EventTally tally(s.View().GetGLWindow());
    s.Act([&] {
        XUser x;
        x.MoveTo(at);
        x.Send();
        x.Button(true);
        x.Button(false);
        x.Send();
        while (!tally.released)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
}

// A stroke along the path (screen points), its release handled before it returns.
void StrokeAt(Stage& s, const std::vector<QPoint>& path)
{
    EventTally tally(s.View().GetGLWindow());
    s.Act([&] {
        XUser x;
        x.PressAndSweep(path);
        x.Button(false);
        x.Send();
        while (!tally.released)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
}

// The brush circle over the last part, moved 40 times with no button held after
// a short paint stroke on it; the circle is made about 30 pixels wide whatever
// the zoom.
void BM_BrushHover(benchmark::State& state)
{
    Stage& s = StageOf(int(state.range(0)));
    FFreeHandDrawToy* tool = BrushOf(state, s);
    if (!tool)
        return;
    CToyView& v = s.View();
    double rad = 0;
    const Pnt3 front = FrontOf(s, s.doc->m_model.size() - 1, rad);
    const CPoint a = s.WindowOf(front - Pnt3(rad * 0.7, 0, 0));
    const CPoint b = s.WindowOf(front);
    const CPoint e = s.WindowOf(front + Pnt3(rad * 0.6, 0, 0));
    const double pixel = rad / std::max(1, s.WindowOf(front + Pnt3(rad, 0, 0)).x - b.x);
    tool->m_fBrushUnit = float(15 * pixel / (tool->m_nBrushSize * 0.35));
    v.Render();
    s.Settle();
    const double frame = s.FrameMs();
    const QPoint origin = s.Screen(CPoint(0, 0));
    const int W = v.m_gl.Width();
    double lastSum = 0;
    int iteration = 0;
    for (auto _ : state) {
        // Back and forth by turns, the last move 30 pixels on.
        const int dir = iteration++ % 2 ? -1 : 1;
        const CPoint from = dir > 0 ? a : e;
        std::vector<QPoint> path;
        for (int i = 1; i < 40; ++i)
            path.push_back(s.Screen(CPoint(from.x + dir * i, from.y + i % 2)));
        path.push_back(s.Screen(CPoint(from.x + dir * 69, from.y)));
        path = Distinct(path);
        // A user hovers between strokes: a short one on the part first.
        StrokeAt(s, {s.Screen(CPoint(b.x, b.y - 3)), s.Screen(CPoint(b.x + 6, b.y - 3))});
        v.m_curColor = iteration % 2 ? 0x2020E0 : 0x20E020;
        s.Settle();
        EventTally tally(v.GetGLWindow(), true);
        double last = 0;
        s.Act([&] {
            XUser x;
            const int sent = x.Sweep(path);
            last = x.SettledAfter(Clock::now(), origin.x(), path.back().y(), W, Quiet(frame),
                [&] { return tally.moves >= sent; });
        });
        state.SetIterationTime(last / 1000);
        lastSum += last;
    }
    tool->SetSubMode(0);
    state.counters["frame_ms"] = frame;
    state.counters["last_ms"] = lastSum / double(state.iterations());
}

// The joint at the middle of the last part, its end handle on the right side
// dragged up and down by turns: each move bends the part.
void BM_Joint(benchmark::State& state)
{
    Stage& s = StageOf(int(state.range(0)));
    FFreeHandDrawToy* tool = ToolIn(state, s, 20);
    if (!tool)
        return;
    double rad = 0;
    const Pnt3 front = FrontOf(s, s.doc->m_model.size() - 1, rad);
    ClickAt(s, s.Screen(s.WindowOf(front)));
    ClickAt(s, s.Screen(s.WindowOf(front + Pnt3(rad * 0.8, 0, 0))));
    if (tool->m_nDeformState != 1) {
        state.SkipWithError("no joint on the part");
        tool->SetSubMode(0);
        return;
    }
    const double frame = s.FrameMs();
    RunDrags(state, s, frame, [&](int i) {
        const CPoint grip = s.WindowOf(tool->m_jointPoints[1]);
        const int dir = i % 2 ? 1 : -1;
        std::vector<QPoint> path;
        for (int k = 0; k < 40; ++k)
            path.push_back(s.Screen(CPoint(grip.x, grip.y + dir * k)));
        path.push_back(s.Screen(CPoint(grip.x, grip.y + dir * 60)));
        return Distinct(path);
    }, -1, false, 1, nullptr);
    tool->SetSubMode(0);
    s.View().Render();
    s.Settle();
}

// The axis across the last part, then the timed stroke of its new course:
// straight on over the part's left half, then up; the release bends the part.
void BM_Axis(benchmark::State& state)
{
    Stage& s = StageOf(int(state.range(0)));
    FFreeHandDrawToy* tool = ToolIn(state, s, 28);
    if (!tool)
        return;
    double rad = 0;
    const Pnt3 front = FrontOf(s, s.doc->m_model.size() - 1, rad);
    const CPoint left = s.WindowOf(front - Pnt3(rad * 1.3, 0, 0));
    const CPoint mid = s.WindowOf(front);
    const CPoint right = s.WindowOf(front + Pnt3(rad * 1.3, 0, 0));
    const double frame = s.FrameMs();
    std::vector<QPoint> axis;
    for (int k = 0; k <= 20; ++k)
        axis.push_back(s.Screen(CPoint(left.x + (right.x - left.x) * k / 20, left.y)));
    axis = Distinct(axis);
    std::vector<QPoint> course;
    for (int k = 0; k < 20; ++k)
        course.push_back(s.Screen(CPoint(left.x + (mid.x - left.x) * k / 19, left.y)));
    for (int k = 1; k < 20; ++k)
        course.push_back(s.Screen(CPoint(mid.x, mid.y - 2 * k)));
    course.push_back(s.Screen(CPoint(mid.x + 30, mid.y - 60)));
    course = Distinct(course);
    bool laid = true;
    RunDrags(state, s, frame, [&](int) {
        // A click chooses the part, the axis stroke crosses it.
        ClickAt(s, s.Screen(mid));
        StrokeAt(s, axis);
        laid = laid && tool->m_nDeformState == 1;
        return course;
    }, -1, false, 1, [&] {
        if (tool->m_nDeformState == -1)
            UndoTheDrag(s)();
        tool->SetSubMode(28);
    });
    if (!laid)
        state.SkipWithError("the axis stroke was not taken");
    tool->SetSubMode(0);
    s.View().Render();
    s.Settle();
}

// A stroke along the last part lays the contour's guides; the upper guide's
// middle point is then dragged out and in by turns: each move reshapes the part.
void BM_Contour(benchmark::State& state)
{
    Stage& s = StageOf(int(state.range(0)));
    FFreeHandDrawToy* tool = ToolIn(state, s, 21);
    if (!tool)
        return;
    double rad = 0;
    const Pnt3 front = FrontOf(s, s.doc->m_model.size() - 1, rad);
    // The tool takes strokes of 30 pixels or more.
    const CPoint m = s.WindowOf(front);
    const int half = std::max(20, m.x - s.WindowOf(front - Pnt3(rad * 0.8, 0, 0)).x);
    const CPoint a(m.x - half, m.y), b(m.x + half, m.y);
    std::vector<QPoint> stroke;
    for (int k = 0; k <= 10; ++k)
        stroke.push_back(s.Screen(CPoint(a.x + (b.x - a.x) * k / 10, a.y)));
    StrokeAt(s, Distinct(stroke));
    if (tool->m_nDeformState != 1) {
        state.SkipWithError("no guides on the part");
        tool->SetSubMode(0);
        return;
    }
    const double frame = s.FrameMs();
    RunDrags(state, s, frame, [&](int i) {
        const CPoint grip = s.WindowOf(tool->m_contour.m_guides[0].m_curve.p(2));
        const CPoint centre = s.WindowOf(front);
        const int out = grip.y < centre.y ? -1 : 1;
        const int dir = i % 2 ? -out : out;
        std::vector<QPoint> path;
        for (int k = 0; k < 40; ++k)
            path.push_back(s.Screen(CPoint(grip.x, grip.y + dir * k / 2)));
        path.push_back(s.Screen(CPoint(grip.x, grip.y + dir * 35)));
        return Distinct(path);
    }, -1, false, 1, nullptr);
    tool->SetSubMode(0);
    s.View().Render();
    s.Settle();
}

// An Alt drag with the right button in the flat view, which shows every part's
// flat triangulation (here a disc of 40 outline points, as coarse as those of
// parts drawn from outlines).
void BM_FlatView(benchmark::State& state)
{
    Stage& s = StageOf(int(state.range(0)));
    CDrawFrame* frameWnd = s.tmpl.Frame();
    CPatView* flat = frameWnd ? frameWnd->m_pPatView : nullptr;
    if (!flat || !flat->GetGLWindow()) {
        state.SkipWithError("no flat view");
        return;
    }
    frameWnd->ShowSplitterSide(1);
    for (int i = 0; i < s.doc->m_model.size(); ++i) {
        gomb::XSubToy& part = s.doc->m_model.subToys[i];
        if (part.coarseMesh2D.GetVNum() > 0)
            continue;
        gomb::TMeshBase disc;
        const Pnt3 c = part.mesh3D.GetMeshBoxCenter3D();
        for (int k = 0; k < 40; ++k) {
            gomb::TVert v;
            v.Pos() = Pnt3(c.x + 100 * std::cos(2 * kPi * k / 40), c.y + 100 * std::sin(2 * kPi * k / 40), 0);
            disc.SetV(v);
        }
        for (int k = 1; k + 1 < 40; ++k) {
            gomb::TFace f;
            f.SetIndex(0, k, k + 1);
            disc.SetF(f);
        }
        part.coarseMesh2D = gomb::TMesh(disc);
    }
    // The model in the middle of the view.
    const int side = int(std::ceil(std::sqrt(double(s.doc->m_model.size()))));
    flat->TransViewPoint(Pnt3(-125.0 * (side - 1), 125.0 * (side - 1), 0));
    s.Settle();
    if (!QTest::qWaitForWindowExposed(flat->GetGLWindow(), 60000) || flat->m_gl.Width() < 200) {
        state.SkipWithError("the flat view is not shown");
        return;
    }
    flat->m_halfWidth = 250.0 * std::ceil(std::sqrt(double(s.doc->m_model.size()))) * 0.6;
    flat->Render();
    s.Settle();
    std::vector<double> t;
    for (int i = 0; i < 3; ++i) {
        const Clock::time_point a = Clock::now();
        flat->Render();
        t.push_back(Ms(a, Clock::now()));
    }
    std::sort(t.begin(), t.end());
    const double frame = t[1];
    const int W = flat->m_gl.Width(), H = flat->m_gl.Height();
    const QWindow* w = flat->GetGLWindow();
    std::vector<QPoint> path;
    for (int i = 0; i < 40; ++i)
        path.push_back(w->mapToGlobal(QPoint(W / 4 + 2 * i, H / 2)));
    path.push_back(w->mapToGlobal(QPoint(W / 4 + 2 * 39 + 30, H / 2)));
    const QPoint origin = w->mapToGlobal(QPoint(0, 0));
    // Through the middle of a row of parts.
    const int row = w->mapToGlobal(QPoint(0, H / 2 + (side % 2 ? 0 : int(125 * W / (2 * flat->m_halfWidth))))).y();
    double lastSum = 0;
    for (auto _ : state) {
        EventTally tally(flat->GetGLWindow());
        double last = 0;
        s.Act([&] {
            XUser x;
            const int sent = x.PressAndSweep(path, true, 3);
            last = x.SettledAfter(Clock::now(), origin.x(), row, W, Quiet(frame),
                [&] { return tally.moves >= sent; });
            x.Button(false, 3);
            x.Alt(false);
            x.Send();
        });
        state.SetIterationTime(last / 1000);
        lastSum += last;
        std::reverse(path.begin(), path.end());
    }
    state.counters["frame_ms"] = frame;
    state.counters["last_ms"] = lastSum / double(state.iterations());
}

// The drags of Move and Flatten at a hand's pace.
void BM_MovePaced(benchmark::State& state)
{
    g_paceMs = 16;
    RunTransform(state, 6);
    g_paceMs = 0;
}

void BM_FlattenPaced(benchmark::State& state)
{
    g_paceMs = 16;
    BM_Flatten(state);
    g_paceMs = 0;
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(1)->Arg(10)->Arg(50)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
}

} // namespace

BENCHMARK(BM_Stroke)->Apply(Sizes);
BENCHMARK(BM_Brush)->Apply(Sizes);
BENCHMARK(BM_BrushAcross)->Arg(10)->Arg(50)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_BrushAcrossOpened)->Arg(10)->Arg(50)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Turn)->Apply(Sizes);
BENCHMARK(BM_Move)->Apply(Sizes);
BENCHMARK(BM_MoveUnkept)->Apply(Sizes);
BENCHMARK(BM_Rotate)->Apply(Sizes);
BENCHMARK(BM_Scale)->Apply(Sizes);
BENCHMARK(BM_Band)->Apply(Sizes);
BENCHMARK(BM_LocalHandle)->Apply(Sizes);
BENCHMARK(BM_Flatten)->Apply(Sizes);
BENCHMARK(BM_Pan)->Apply(Sizes);
BENCHMARK(BM_Zoom)->Apply(Sizes);
BENCHMARK(BM_BrushHover)->Apply(Sizes);
BENCHMARK(BM_Joint)->Apply(Sizes);
BENCHMARK(BM_Axis)->Apply(Sizes);
BENCHMARK(BM_Contour)->Apply(Sizes);
BENCHMARK(BM_FlatView)->Apply(Sizes);
BENCHMARK(BM_MovePaced)->Apply(Sizes);
BENCHMARK(BM_FlattenPaced)->Apply(Sizes);

int main(int argc, char** argv)
{
    // As the program starts; settings go to a home of the run's own.
    platform::KeepFreedMemoryForReuse();
    const std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("quillon-interaction-" + std::to_string(getpid()));
    std::filesystem::create_directories(home);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_stage.reset(); // the window goes before the application
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
    return 0;
}
