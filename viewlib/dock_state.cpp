/*
 * Stores a list of toolbar records in the profile and reads it back. One summary section holds the
 * count, and each bar has a numbered section of its own, so the index alone ties a record to the
 * summary. Saving first empties the sections of the previous save, and loading replaces the list
 * held in memory.
 */
#include "viewlib/dock_state.h"

#include "platform/profile.h"

namespace {
std::string BarSection(const std::string& section, int i)
{
    return section + "-Bar" + std::to_string(i);
}
} // namespace

void CDockState::SaveState(const std::string& section) const
{
    const std::string summary = section + "-Summary";
    // The old count has to be read before it is overwritten below. With 5 bars stored and 3 to
    // save, sections 3 and 4 would otherwise keep their old records.
    const int old = platform::GetProfileInt(summary, "Bars", 0);
    for (int i = 0; i < old && i < kMaxBars; ++i)
        platform::ClearProfileSection(BarSection(section, i));
    platform::WriteProfileInt(summary, "Bars", int(m_arrBarInfo.size()));
    for (std::size_t i = 0; i < m_arrBarInfo.size(); ++i) {
        const CControlBarInfo& info = m_arrBarInfo[i];
        const std::string s = BarSection(section, int(i));
        platform::WriteProfileInt(s, "BarID", int(info.m_nBarID));
        platform::WriteProfileInt(s, "Visible", info.m_bVisible);
        platform::WriteProfileInt(s, "Horz", info.m_bHorz);
        platform::WriteProfileInt(s, "Floating", info.m_bFloating);
        platform::WriteProfileInt(s, "Area", info.m_nArea);
        platform::WriteProfileInt(s, "XPos", info.m_x);
        platform::WriteProfileInt(s, "YPos", info.m_y);
        platform::WriteProfileInt(s, "MRUWidth", info.m_nMRUWidth);
    }
}

bool CDockState::LoadState(const std::string& section)
{
    Clear();
    // The default -1 tells a section never saved (false) from one saved with no bars, which gives
    // true and an empty list.
    const int bars = platform::GetProfileInt(section + "-Summary", "Bars", -1);
    if (bars < 0)
        return false;
    for (int i = 0; i < bars && i < kMaxBars; ++i) {
        const std::string s = BarSection(section, i);
        CControlBarInfo info;
        const int id = platform::GetProfileInt(s, "BarID", -1);
        if (id < 0)
            continue; // no record under that number
        info.m_nBarID = unsigned(id);
        info.m_bVisible = platform::GetProfileInt(s, "Visible", 1) != 0;
        info.m_bHorz = platform::GetProfileInt(s, "Horz", 1) != 0;
        info.m_bFloating = platform::GetProfileInt(s, "Floating", 0) != 0;
        info.m_nArea = platform::GetProfileInt(s, "Area", 4);
        info.m_x = platform::GetProfileInt(s, "XPos", 0);
        info.m_y = platform::GetProfileInt(s, "YPos", 0);
        info.m_nMRUWidth = platform::GetProfileInt(s, "MRUWidth", 32767);
        // Exactly one area is accepted: 0, the struct's own default, and sums such as 3 drop the
        // record, and the loop goes on with the next.
        if (info.m_nArea != 1 && info.m_nArea != 2 && info.m_nArea != 4 && info.m_nArea != 8)
            continue;
        m_arrBarInfo.push_back(info);
    }
    return true;
}
