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
//   - Turn: an Alt-drag of 40 moves that turns the view; TurnInTwo: the same
//     with its last 20 moves sent while the frame of the first 20 draws;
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
// Counters: last_ms (last move sent to its effect on screen, as it stays),
// frame_ms (one whole frame of the view, drawn in the same run: for the Alt
// drags of the view, Turn and Pan, an exact frame as they draw it, which keeps
// no scene for a tool; for Turn also frame_end_ms, that frame at the view the
// turns left), and for Stroke release_ms (release to the new part on
// screen) and handler_ms (the release's own handling: the inflation and the
// frame it draws), for Turn frames (frames shown a turn) and stopped (frames
// stopped halfway, a turn, because the pointer moved on while they drew), and
// for Turn and the drags first_ms (last move sent to the first change on
// screen drawn after every move was handled: where a frame stopped for moves
// that overtook it, a light frame, whose exact frame, timed by last_ms,
// follows the pause). The goal: the last
// move's effect within frame_ms + 50 (last_ms, or for a drag drawn light,
// first_ms), release_ms within handler_ms + frame_ms.
//
// The painting cases and the stroke are here; the view's cases are in
// interaction_view_cases.cpp, the tools' drags in interaction_tool_drags.cpp,
// the gestures they share in interaction_gestures.*, the stage they run on in
// interaction_stage.*.
//
// Needs an X display at depth 24 with the XTEST extension and no window manager
// (run it under Xvfb, as the GUI tests are).
#include <benchmark/benchmark.h>

#include <clocale>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "bench/interaction_cases.h"
#include "platform/prompter.h"
#include "services/sys_manager.h"
// Last: it brings in Xlib, whose macros (None, Status, ...) would clash with
// the names above.
#include "bench/interaction_gestures.h"

using namespace interactionbench;

namespace {

constexpr double kPi = 3.14159265358979323846;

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
    v.Tools().curColor = (stroke % 2) ? 0x2020E0 : 0x20E020;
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
    tool->SetSubMode(SubMode::Outline);
    state.counters["frame_ms"] = frame;
    state.counters["last_ms"] = lastSum / double(state.iterations());
}

// The brush set up as the benchmarks use it.
FFreeHandDrawToy* BrushOf(benchmark::State& state, Stage& s)
{
    FFreeHandDrawToy* tool = ToolIn(state, s, SubMode::Brush);
    if (tool)
        tool->m_nBrushSize = 4;
    return tool;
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
        v.Tools().curColor = iteration % 2 ? 0x2020E0 : 0x20E020;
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
    tool->SetSubMode(SubMode::Outline);
    state.counters["frame_ms"] = frame;
    state.counters["last_ms"] = lastSum / double(state.iterations());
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
BENCHMARK(BM_TurnInTwo)->Apply(Sizes);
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
    // Settings go to a home of the run's own.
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
