#include "app/views/drag_keep_plan.h"

#include <algorithm>

namespace {

bool Has(const std::vector<int>& sorted, int part)
{
    return std::binary_search(sorted.begin(), sorted.end(), part);
}

} // namespace

void DragKeepPlan::FrameBegins(const std::vector<PartDrawState>& stamps, const std::vector<double>& look)
{
    m_changed.clear();
    m_look = look;
    m_parts = stamps.size();
    m_servesBut = false;
    if (stamps.size() != m_stamps.size()) {
        // Parts came or went: every part counts as changed.
        for (int i = 0; i < int(stamps.size()); ++i)
            m_changed.push_back(i);
        m_kept = false;
        return;
    }
    for (size_t i = 0; i < stamps.size(); ++i)
        if (stamps[i] != m_stamps[i])
            m_changed.push_back(int(i));
    if (m_kept && m_look != m_keptLook)
        m_kept = false;
    m_servesBut = m_kept;
    for (int part : m_changed)
        if (m_kept && !Has(m_leftOut, part))
            m_kept = false;
}

bool DragKeepPlan::PlanKeep(int always, bool dragging, std::vector<int>& parts) const
{
    parts.clear();
    if (dragging) {
        parts = m_changed;
        parts.insert(parts.end(), m_leftOut.begin(), m_leftOut.end());
    }
    if (always >= 0 && size_t(always) < m_parts)
        parts.push_back(always);
    std::sort(parts.begin(), parts.end());
    parts.erase(std::unique(parts.begin(), parts.end()), parts.end());
    // Drawing a part over the kept scene costs what it costs in a whole frame:
    // past half the parts the keep saves less than it costs. With none, the
    // frames would only move the overlays from before the parts to after them.
    return !parts.empty() && parts.size() * 2 <= m_parts;
}

void DragKeepPlan::Kept(const std::vector<int>& parts)
{
    m_leftOut = parts;
    m_keptLook = m_look;
    m_kept = true;
}

void DragKeepPlan::Forget()
{
    m_kept = false;
    m_servesBut = false;
    m_leftOut.clear();
    m_keptLook.clear();
}
