#pragma once
// Inputs and surroundings shared by the benchmark programs: a drawn outline, a
// scratch folder, and a stand-in user who answers every message with OK.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "foundation/cvector.h"
#include "foundation/points.h"
#include "platform/prompter.h"

namespace benchsupport {

// n points 3 units apart on a circle whose radius varies by a tenth, five waves
// around, so that the chordal axis branches.
inline gomb::cvector<gomb::Pnt3> WavyOutline(int n)
{
    const double r = 3.0 * n / (2 * M_PI);
    gomb::cvector<gomb::Pnt3> v;
    for (int i = 0; i < n; ++i) {
        const double t = 2 * M_PI * i / n;
        const double s = r * (1.0 + 0.1 * std::cos(5 * t));
        v.push_back(gomb::Pnt3(s * std::cos(t), s * std::sin(t), 0));
    }
    return v;
}

// CPU time of the calling thread in seconds: on a shared machine the ratio of
// two CPU times holds better than that of two wall times.
inline double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// The process's minor page faults so far: the pages it touched for the first
// time (each one cleared by the system), counted beside the times so that
// what an operation costs in fresh memory shows with its speed.
inline long MinorFaults()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt;
}

inline double Median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// The median CPU time of `runs` calls of run(): a reference measured beside a
// benchmark, for the counter of the benchmark's ratio to it.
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

// A fresh folder under the temporary directory, removed with everything in it.
struct Folder {
    Folder()
    {
        std::string templ = (std::filesystem::temp_directory_path() / "quillon-bench-XXXXXX").string();
        path = mkdtemp(templ.data());
    }
    ~Folder() { std::filesystem::remove_all(path); }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    std::filesystem::path path;
};

// While it lives, every message is answered with OK.
class AnswerOk {
public:
    AnswerOk()
        : m_old(platform::SetPrompter([](const platform::MsgRequest&) { return platform::MsgAnswer::OK; }))
    {
    }
    ~AnswerOk() { platform::SetPrompter(m_old); }
    AnswerOk(const AnswerOk&) = delete;
    AnswerOk& operator=(const AnswerOk&) = delete;

private:
    platform::Prompter m_old;
};

} // namespace benchsupport
