/*
 * Derives a thread count from the core count and the affinity mask: 16 cores with a mask of 4 give
 * 4.
 */
#include "platform/worker_threads.h"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace platform {

unsigned WorkerThreads()
{
    unsigned cores = std::thread::hardware_concurrency();
    cpu_set_t set;
    CPU_ZERO(&set);
    // hardware_concurrency may return 0 for unknown; the mask then decides alone.
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        cores = cores == 0 ? unsigned(CPU_COUNT(&set)) : std::min(cores, unsigned(CPU_COUNT(&set)));
    return std::clamp(cores, 1u, 8u);
}

} // namespace platform
