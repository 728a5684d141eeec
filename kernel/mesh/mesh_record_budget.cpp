#include "kernel/mesh/mesh_record_budget.h"

#include <atomic>

namespace gomb {

namespace {

// The bytes left, or -1 when no budget is in force. Parts may be read on
// several threads at once: every claim is taken atomically.
std::atomic<std::int64_t> g_left {-1};

} // namespace

MeshRecordBudget::MeshRecordBudget(std::uint64_t bytes)
{
    const std::int64_t left = bytes > std::uint64_t(INT64_MAX) ? INT64_MAX : std::int64_t(bytes);
    std::int64_t none = -1;
    m_installed = g_left.compare_exchange_strong(none, left);
}

MeshRecordBudget::~MeshRecordBudget()
{
    if (m_installed)
        g_left.store(-1);
}

bool SpendMeshRecords(std::int64_t count, unsigned recordBytes)
{
    if (count <= 0)
        return true;
    const std::int64_t cost = count * std::int64_t(recordBytes);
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

} // namespace gomb
