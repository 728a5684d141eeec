// bench_interaction's cases that drag a tool over the parts: the move, turn
// and scale handles, the selection band, the flattening brush, the local-shape
// handle, the joint, axis and contour deformations, and the drags at a hand's
// pace.
#include <benchmark/benchmark.h>

#include <cmath>

#include "app/tools/local_shape/edit_local_shape.h"
#include "bench/interaction_cases.h"
// Last: it brings in Xlib, whose macros (None, Status, ...) would clash with
// the names above.
#include "bench/interaction_gestures.h"

namespace interactionbench {

// The free-hand tool on the last part, picked, with a transform gizmo (rotate
// turns, move moves, scale scales it); the drag starts on the part, off the handles.
void RunTransform(benchmark::State& state, TransformMode transformState)
{
    Stage& s = StageOf(int(state.range(0)));
    FFreeHandDrawToy* tool = ToolIn(state, s, SubMode::Select);
    if (!tool)
        return;
    CToyView& v = s.View();
    const int last = s.doc->m_model.size() - 1;
    tool->m_pickedToys.clear();
    tool->m_pickedToys.push_back(last);
    tool->m_nFirstPickedToy = last;
    v.Transform().SetMode(transformState);
    v.Render();
    s.Settle();
    const double frame = s.FrameMs();
    double rad = 0;
    const Pnt3 front = FrontOf(s, last, rad);
    const CPoint a = s.WindowOf(front + Pnt3(-rad * 0.6, -rad * 0.3, 0));
    const std::vector<QPoint> path = Sweep(s, a);
    // The undo steps hold every part: the part goes back where it was.
    RunDrags(state, s, frame, path, path.back().y(), false, 1, UndoTheDrag(s));
    v.Transform().Clear();
    tool->m_pickedToys.clear();
    tool->m_nFirstPickedToy = -1;
    v.Render();
}


void BM_Move(benchmark::State& state) { RunTransform(state, TransformMode::Move); }

// Move with no part picked, the pointer resting off every part and the last
// drag on another part, so that no kept scene leaves out the part pressed: the
// press picks the part under it and the burst drags it.
void BM_MoveUnkept(benchmark::State& state)
{
    Stage& s = StageOf(int(state.range(0)));
    FFreeHandDrawToy* tool = ToolIn(state, s, SubMode::Select);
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
    v.Transform().SetMode(TransformMode::Move);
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
    v.Transform().Clear();
    unpick();
}

void BM_Rotate(benchmark::State& state) { RunTransform(state, TransformMode::Rotate); }
void BM_Scale(benchmark::State& state) { RunTransform(state, TransformMode::Scale); }

// A rubber band from the empty right quarter over the last part.
void BM_Band(benchmark::State& state)
{
    Stage& s = StageOf(int(state.range(0)));
    if (!ToolIn(state, s, SubMode::Select))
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
    FFreeHandDrawToy* tool = ToolIn(state, s, SubMode::Flatten);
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
        tool->SetSubMode(SubMode::Flatten);
    });
    tool->SetSubMode(SubMode::Outline);
    v.Render();
}

// The local-shape tool's handle on the last part pulled across the view, to
// the right and back by turns.
void BM_LocalHandle(benchmark::State& state)
{
    Stage& s = StageOf(int(state.range(0)));
    CToyView& v = s.View();
    const int undoFrom = s.doc->UndoIndex();
    v.ChangeToEditLocalShape();
    auto* tool = v.CurrentToolKind() == views::ToolKind::LocalShape ? static_cast<FEditLocalShape*>(v.GetTool()) : nullptr;
    if (!tool) {
        state.SkipWithError("no local-shape tool");
        return;
    }
    double rad = 0;
    const Pnt3 front = FrontOf(s, s.doc->m_model.size() - 1, rad);
    // A click on the part stands the handle there.
    ClickAt(s, s.Screen(s.WindowOf(front)));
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
    UndoBackTo(s, undoFrom);
}

// The joint at the middle of the last part, its end handle on the right side
// dragged up and down by turns: each move bends the part.
void BM_Joint(benchmark::State& state)
{
    Stage& s = StageOf(int(state.range(0)));
    FFreeHandDrawToy* tool = ToolIn(state, s, SubMode::JointDeform);
    if (!tool)
        return;
    const int undoFrom = s.doc->UndoIndex();
    double rad = 0;
    const Pnt3 front = FrontOf(s, s.doc->m_model.size() - 1, rad);
    ClickAt(s, s.Screen(s.WindowOf(front)));
    ClickAt(s, s.Screen(s.WindowOf(front + Pnt3(rad * 0.8, 0, 0))));
    if (tool->m_nDeformState != DeformStep::JointRegionShown) {
        state.SkipWithError("no joint on the part");
        tool->SetSubMode(SubMode::Outline);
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
    tool->SetSubMode(SubMode::Outline);
    UndoBackTo(s, undoFrom);
}

// The axis across the last part, then the timed stroke of its new course:
// straight on over the part's left half, then up; the release bends the part.
void BM_Axis(benchmark::State& state)
{
    Stage& s = StageOf(int(state.range(0)));
    FFreeHandDrawToy* tool = ToolIn(state, s, SubMode::AxisDeform);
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
        laid = laid && tool->m_nDeformState == DeformStep::AxisStrokeKept;
        return course;
    }, -1, false, 1, [&] {
        if (tool->m_nDeformState == DeformStep::Idle)
            UndoTheDrag(s)();
        tool->SetSubMode(SubMode::AxisDeform);
    });
    if (!laid)
        state.SkipWithError("the axis stroke was not taken");
    tool->SetSubMode(SubMode::Outline);
    s.View().Render();
    s.Settle();
}

// A stroke along the last part lays the contour's guides; the upper guide's
// middle point is then dragged out and in by turns: each move reshapes the part.
void BM_Contour(benchmark::State& state)
{
    Stage& s = StageOf(int(state.range(0)));
    FFreeHandDrawToy* tool = ToolIn(state, s, SubMode::ContourDeform);
    if (!tool)
        return;
    const int undoFrom = s.doc->UndoIndex();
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
    if (tool->m_nDeformState != DeformStep::ContourGuidesBuilt) {
        state.SkipWithError("no guides on the part");
        tool->SetSubMode(SubMode::Outline);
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
    tool->SetSubMode(SubMode::Outline);
    UndoBackTo(s, undoFrom);
}

// The drags of Move and Flatten at a hand's pace.
void BM_MovePaced(benchmark::State& state)
{
    g_paceMs = 16;
    RunTransform(state, TransformMode::Move);
    g_paceMs = 0;
}

void BM_FlattenPaced(benchmark::State& state)
{
    g_paceMs = 16;
    BM_Flatten(state);
    g_paceMs = 0;
}

} // namespace interactionbench
