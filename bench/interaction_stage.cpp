// The shared parts of bench_interaction's cases that are not classes.
#include "bench/interaction_stage.h"

namespace interactionbench {

double Ms(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

std::vector<QPoint> Distinct(const std::vector<QPoint>& path)
{
    std::vector<QPoint> out;
    for (const QPoint& p : path)
        if (out.empty() || out.back() != p)
            out.push_back(p);
    return out;
}

std::unique_ptr<Stage> g_stage;

Stage& StageOf(int n)
{
    // A case moves the camera, opens projects, splits the view and leaves the
    // tool as its gesture ends: the next case would set up on what it left.
    g_stage.reset();
    g_stage = std::make_unique<Stage>(n);
    return *g_stage;
}

double Quiet(double frameMs)
{
    return std::max(300.0, 2 * frameMs + 100);
}

} // namespace interactionbench
