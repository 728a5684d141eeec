#pragma once
// bench_interaction's cases kept in files beside it (the view's in
// interaction_view_cases.cpp, the tools' drags in interaction_tool_drags.cpp);
// bench_interaction.cpp registers every case, in the order they run.
#include <benchmark/benchmark.h>

namespace interactionbench {

void BM_Turn(benchmark::State& state);
void BM_TurnInTwo(benchmark::State& state);
void BM_Pan(benchmark::State& state);
void BM_Zoom(benchmark::State& state);
void BM_FlatView(benchmark::State& state);

void BM_Move(benchmark::State& state);
void BM_MoveUnkept(benchmark::State& state);
void BM_Rotate(benchmark::State& state);
void BM_Scale(benchmark::State& state);
void BM_Band(benchmark::State& state);
void BM_Flatten(benchmark::State& state);
void BM_LocalHandle(benchmark::State& state);
void BM_Joint(benchmark::State& state);
void BM_Axis(benchmark::State& state);
void BM_Contour(benchmark::State& state);
void BM_MovePaced(benchmark::State& state);
void BM_FlattenPaced(benchmark::State& state);

} // namespace interactionbench
