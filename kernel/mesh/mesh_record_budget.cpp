#include "kernel/mesh/mesh_record_budget.h"

#include <atomic>
#include <mutex>

namespace gomb {

namespace {

// The bytes left, or -1 when no budget is in force. Parts may be read on
// several threads at once: every claim is taken atomically.
std::atomic<std::int64_t> g_left {-1};

// The budget's allowance and what it has granted in all. Only a claim that
// would pass what is left asks it, one claim at a time.
std::mutex g_growing;
MeshRecordAllowance g_allowance;
std::int64_t g_granted = 0;

std::int64_t Clamped(std::uint64_t bytes)
{
    return bytes > std::uint64_t(INT64_MAX) ? INT64_MAX : std::int64_t(bytes);
}

bool Take(std::int64_t cost)
{
    std::int64_t left = g_left.load();
    for (;;) {
        if (left < 0)
            return true;
        if (cost > left)
            return false;
        if (g_left.compare_exchange_weak(left, left - cost))
            return true;
    }
}

} // namespace

MeshRecordBudget::MeshRecordBudget(std::uint64_t bytes, MeshRecordAllowance allowance)
{
    const std::int64_t left = Clamped(bytes);
    std::lock_guard<std::mutex> lock(g_growing);
    std::int64_t none = -1;
    m_installed = g_left.compare_exchange_strong(none, left);
    if (m_installed) {
        g_allowance = std::move(allowance);
        g_granted = left;
    }
}

MeshRecordBudget::~MeshRecordBudget()
{
    if (!m_installed)
        return;
    std::lock_guard<std::mutex> lock(g_growing);
    g_left.store(-1);
    g_allowance = nullptr;
}

bool SpendMeshRecords(std::int64_t count, unsigned recordBytes)
{
    if (count <= 0)
        return true;
    const std::int64_t cost = count * std::int64_t(recordBytes);
    if (Take(cost))
        return true;
    std::lock_guard<std::mutex> lock(g_growing);
    if (!g_allowance)
        return Take(cost);
    // The budget grows only with what its allowance grants for the claims so
    // far and this one: never ahead of the file's bytes really decoded.
    const std::int64_t left = g_left.load();
    if (left < 0)
        return true;
    const std::uint64_t wanted = std::uint64_t(g_granted - left) + std::uint64_t(cost);
    const std::int64_t allowed = Clamped(g_allowance(wanted));
    if (allowed > g_granted) {
        g_left += allowed - g_granted;
        g_granted = allowed;
    }
    return Take(cost);
}

} // namespace gomb
