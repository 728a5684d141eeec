#pragma once
// The docking state of a frame's toolbars: for each bar its id, whether it shows,
// where it is docked and where it lies (which gives the order), kept in the profile under a section name.
#include <string>
#include <vector>

struct CControlBarInfo {
    unsigned m_nBarID = 0;
    bool m_bVisible = true;
    bool m_bHorz = true;
    bool m_bFloating = false;
    int m_nArea = 0;      // 1 left, 2 right, 4 top, 8 bottom (Qt's tool bar areas)
    int m_x = 0;          // position in the main window
    int m_y = 0;
    int m_nMRUWidth = 32767;
};

class CDockState {
public:
    std::vector<CControlBarInfo> m_arrBarInfo;

    void Clear() { m_arrBarInfo.clear(); }
    // "<section>-Summary" holds the count, "<section>-Bar<i>" one bar each.
    void SaveState(const std::string& section) const;
    // False when the section holds no state; missing records and records with
    // an unknown area are skipped, and at most kMaxBars records are read.
    bool LoadState(const std::string& section);

    static constexpr int kMaxBars = 256;
};
