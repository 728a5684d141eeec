// The gestures bench_interaction's cases make of the user's moves, and the
// set-up several of them share.
#include "bench/interaction_gestures.h"

namespace interactionbench {

// Each gesture here sends its input from a second thread, through Stage::Act, while the calling
// thread runs the event loop that handles it. An EventTally set up before Act tells the sending
// thread how far the handling has come, and XUser is made inside the lambda so that its connection
// stays on one thread. RunDrags reads g_paceMs anew at each iteration.
int g_paceMs = 0;

FFreeHandDrawToy* ToolIn(benchmark::State& state, Stage& s, SubMode subMode)
{
    FFreeHandDrawToy* tool = s.Tool();
    if (!tool) {
        state.SkipWithError("no free-hand tool");
        return nullptr;
    }
    tool->SetSubMode(subMode);
    return tool;
}

std::function<void()> UndoTheDrag(Stage& s)
{
    // Holds the stage by reference, so it must not be called once StageOf has replaced that stage.
    return [&s] {
        s.doc->Undo();
        s.View().Render();
        s.Settle();
    };
}

void UndoBackTo(Stage& s, int from)
{
    while (s.doc->UndoIndex() > from && s.doc->IsCanUnDo())
        s.doc->Undo();
    s.View().Render();
    s.Settle();
}

Pnt3 FrontOf(Stage& s, int i, double& rad)
{
    const gomb::XSubToy& part = s.doc->m_model.subToys[i];
    gomb::TMesh& mesh = const_cast<gomb::TMesh&>(part.mesh3D);
    mesh.ComputeMeshBox3D();
    const Pnt3 mid = (mesh.MeshBox.pmin + mesh.MeshBox.pmax) * 0.5;
    rad = (mesh.MeshBox.pmax.x - mesh.MeshBox.pmin.x) * 0.5;
    // Takes the part to be as deep as it is wide: a box from x 150 to 350 centred on z 0 gives rad
    // 100 and a front at z 100.
    return Pnt3(mid.x, mid.y, mid.z + rad);
}

void RunDrags(benchmark::State& state, Stage& s, double frame,
    const std::function<std::vector<QPoint>(int iteration)>& pathOf, int rowY, bool alt, unsigned button,
    const std::function<void()>& after)
{
    CToyView& v = s.View();
    const int W = v.m_gl.Width();
    const QPoint origin = s.Screen(CPoint(0, 0));
    double lastSum = 0, firstSum = 0, releaseSum = 0;
    int iteration = 0;
    for (auto _ : state) {
        // Made before the tally, so clicks and strokes that pathOf itself performs are not
        // counted.
        const std::vector<QPoint> path = pathOf(iteration++);
        const int row = rowY >= 0 ? rowY : path.back().y();
        EventTally tally(v.GetGLWindow());
        double last = 0, first = 0;
        s.Act([&] {
            XUser x;
            tally.expected = int(path.size()) - 1;
            const int sent = g_paceMs > 0 ? x.PressAndSweepPaced(path, g_paceMs, alt, button)
                                          : x.PressAndSweep(path, alt, button);
            // The clock starts once the whole path is sent, and the button is still down, so the
            // release adds nothing to last.
            last = x.SettledAfter(Clock::now(), origin.x(), row, W, Quiet(frame),
                [&] { return tally.moves >= sent; }, [&] { return tally.FrameAfterAll(); }, &first);
            x.Button(false, button);
            if (alt)
                x.Alt(false);
            x.Send();
            // Only the wait matters here; the release time comes from the tally.
            x.SettledAfter(Clock::now(), origin.x(), row, W, Quiet(frame), [&] { return bool(tally.released); });
        });
        // Google Benchmark takes seconds: 250 ms goes in as 0.25.
        state.SetIterationTime(last / 1000);
        lastSum += last;
        firstSum += first;
        releaseSum += tally.ReleaseMs();
        if (after)
            after();
    }
    state.counters["frame_ms"] = frame;
    state.counters["last_ms"] = lastSum / double(state.iterations());
    state.counters["first_ms"] = firstSum / double(state.iterations());
    state.counters["release_ms"] = releaseSum / double(state.iterations());
}

void RunDrags(benchmark::State& state, Stage& s, double frame, const std::vector<QPoint>& path, int rowY,
    bool alt, unsigned button, const std::function<void()>& after)
{
    RunDrags(state, s, frame, [&](int) { return path; }, rowY, alt, button, after);
}

std::vector<QPoint> Sweep(Stage& s, const CPoint& from, int dy)
{
    std::vector<QPoint> path;
    for (int i = 0; i < 40; ++i)
        path.push_back(s.Screen(CPoint(from.x + 2 * i, from.y + dy * i)));
    // 30 is 15 steps of 2, so dy * 15 keeps the slope: with dy 2 the path ends 108 right and 108
    // down.
    path.push_back(s.Screen(CPoint(from.x + 2 * 39 + 30, from.y + dy * 39 + dy * 15)));
    return Distinct(path);
}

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
        // The flag is set on the event loop's thread, which Act keeps running until this lambda
        // returns.
        while (!tally.released)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
}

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

} // namespace interactionbench
