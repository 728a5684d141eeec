// bench_interaction's cases that move the view: an Alt drag that turns the
// 3D view, one that pans it, the wheel's zoom, and a pan of the flat view.
#include <benchmark/benchmark.h>

#include <cmath>

#include "app/views/pat_view.h"
#include "bench/interaction_cases.h"
// Last: it brings in Xlib, whose macros (None, Status, ...) would clash with
// the names above.
#include "bench/interaction_gestures.h"

namespace interactionbench {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

namespace {

// An Alt drag of 40 moves that turns the view; inTwo: the last 20 moves are
// sent once the first 20 are handled and a third of a frame later, while the
// frame of the first ones draws (a burst that came in two pieces).
void RunTurn(benchmark::State& state, bool inTwo)
{
    Stage& s = StageOf(int(state.range(0)));
    CToyView& v = s.View();
    const double frame = s.FrameMs(true);
    const int W = v.m_gl.Width(), H = v.m_gl.Height();
    // 40 moves of 2 pixels, the last of 30, across the middle of the model.
    const CPoint start(W / 4, H / 2);
    std::vector<QPoint> path;
    for (int i = 0; i < 40; ++i)
        path.push_back(s.Screen(CPoint(start.x + 2 * i, start.y)));
    path.push_back(s.Screen(CPoint(start.x + 2 * 39 + 30, start.y)));
    path = Distinct(path);
    const size_t firstPiece = inTwo ? path.size() / 2 : path.size();
    const QPoint origin = s.Screen(CPoint(0, 0));
    const QPoint row = s.Screen(CPoint(0, H / 2 + H / 10));
    double lastSum = 0, firstSum = 0;
    const int shownBefore = v.FramesShown(), stoppedBefore = v.FramesStopped();
    for (auto _ : state) {
        EventTally tally(v.GetGLWindow());
        double last = 0, first = 0;
        s.Act([&] {
            XUser x;
            const int moves = int(path.size()) - 1;
            tally.expected = moves;
            int sent = x.PressAndSweep(std::vector<QPoint>(path.begin(), path.begin() + long(firstPiece)), true);
            if (firstPiece < path.size()) {
                while (tally.moves < sent)
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                std::this_thread::sleep_for(std::chrono::microseconds(int(frame * 1000 / 3)));
                sent += x.Sweep(std::vector<QPoint>(path.begin() + long(firstPiece), path.end()));
            }
            last = x.SettledAfter(Clock::now(), origin.x(), row.y(), W, Quiet(frame),
                [&] { return tally.moves >= sent; },
                [&] { return tally.FrameAfterAll(); }, &first);
            x.Button(false);
            x.Alt(false);
            x.Send();
        });
        state.SetIterationTime(last / 1000);
        lastSum += last;
        firstSum += first;
    }
    state.counters["frame_ms"] = frame;
    state.counters["last_ms"] = lastSum / double(state.iterations());
    state.counters["first_ms"] = firstSum / double(state.iterations());
    // Frames shown and frames stopped halfway for the moves that overtook them, a turn.
    state.counters["frames"] = double(v.FramesShown() - shownBefore) / double(state.iterations());
    state.counters["stopped"] = double(v.FramesStopped() - stoppedBefore) / double(state.iterations());
}

} // namespace

void BM_Turn(benchmark::State& state) { RunTurn(state, false); }
void BM_TurnInTwo(benchmark::State& state) { RunTurn(state, true); }

// An Alt drag with the right button: the view pans.
void BM_Pan(benchmark::State& state)
{
    Stage& s = StageOf(int(state.range(0)));
    CToyView& v = s.View();
    const double frame = s.FrameMs(true);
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

} // namespace interactionbench
