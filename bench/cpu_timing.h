#pragma once
// CPU time of the calling thread, for the counters that set a benchmark beside
// its reference in the same run. CPU time rather than wall time, so that a
// loaded machine shifts both sides alike.
#include <time.h>

#include <algorithm>
#include <vector>

namespace benchtiming {

inline double ThreadSeconds()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

inline double Median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// The median CPU time of `runs` calls of run().
template <typename Run>
double MedianSeconds(int runs, Run run)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const double t0 = ThreadSeconds();
        run();
        times.push_back(ThreadSeconds() - t0);
    }
    return Median(times);
}

} // namespace benchtiming
