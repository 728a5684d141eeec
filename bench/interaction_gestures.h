#pragma once
// The gestures bench_interaction's cases make of the user's moves (a drag
// timed to its effect on screen, a click, a stroke) and the set-up several of
// them share. Include it after the program's own headers: it brings in Xlib
// (interaction_stage.h).
#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

#include "bench/interaction_stage.h"

namespace interactionbench {

// Milliseconds between the moves of RunDrags; 0: one burst.
extern int g_paceMs;

// The free-hand tool in subMode; null (the benchmark skipped) when the view has
// no free-hand tool.
FFreeHandDrawToy* ToolIn(benchmark::State& state, Stage& s, SubMode subMode);
// Between repetitions: the drag's undo step taken back and the scene settled.
std::function<void()> UndoTheDrag(Stage& s);
// Takes back every step recorded since the undo index `from`: a case that left
// its part reshaped handed the cases after it another part (a sphere with a
// lump pulled out refuses the axis bend the next case times).
void UndoBackTo(Stage& s, int from);
// The middle of the front of part i, and its radius.
Pnt3 FrontOf(Stage& s, int i, double& rad);

// A drag along the path of each iteration (screen points, the press at the
// first) with `button`, Alt held if asked; last_ms is timed on the screen row
// `rowY` (the path's last point's row when negative). `after` runs once the drag
// is over (it puts the model back).
void RunDrags(benchmark::State& state, Stage& s, double frame,
    const std::function<std::vector<QPoint>(int iteration)>& pathOf, int rowY, bool alt, unsigned button,
    const std::function<void()>& after);
void RunDrags(benchmark::State& state, Stage& s, double frame, const std::vector<QPoint>& path, int rowY,
    bool alt, unsigned button, const std::function<void()>& after);
// 40 moves of 2 pixels to the right from `from`, the last of 30.
std::vector<QPoint> Sweep(Stage& s, const CPoint& from, int dy = 0);
// A click at a screen point, handled before it returns.
void ClickAt(Stage& s, const QPoint& at);
// A stroke along the path (screen points), its release handled before it returns.
void StrokeAt(Stage& s, const std::vector<QPoint>& path);

} // namespace interactionbench
