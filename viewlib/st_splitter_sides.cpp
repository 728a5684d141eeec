// Hiding and showing a side of the splitter, and the sides as the profile
// left them when the splitter starts.
#include "viewlib/st_splitter_wnd.h"

#include "platform/profile.h"

#include <algorithm>

void ST_SplitterWnd::SetInitialStatus()
{
    std::string text = platform::GetProfileString(m_registryKey, "Panes_" + std::to_string(m_id),
                                                  kDefaultPanes);
    int v[4] = {-1, m_sideSize[0], -1, m_sideSize[1]};
    // A value that is not four integers is ignored as a whole; an index other
    // than -1, 0 or 1 hides nothing, and sizes stay within what a screen can hold.
    if (ParsePanesValue(text, v))
        m_sizesKnown = true;
    int hiddenCol = v[0] >= -1 && v[0] <= 1 ? v[0] : -1;
    int hiddenRow = v[2] >= -1 && v[2] <= 1 ? v[2] : -1;
    m_sideSize[0] = std::clamp(v[1], 0, kMaxSideSize);
    m_sideSize[1] = std::clamp(v[3], 0, kMaxSideSize);
    if (m_created && m_nRows + m_nCols == 3) {
        ApplySizes();
        int hidden = m_vertical ? hiddenCol : hiddenRow;
        if (hidden >= 0)
            ToggleSide(hidden);
        else
            RecalcLayout();
    }
    for (ST_SplitterWnd* sub : m_pSubSplitter)
        if (sub)
            sub->SetInitialStatus();
}

void ST_SplitterWnd::ToggleSide(int side)
{
    if (side != 0 && side != 1)
        return;
    const int hidden = m_vertical ? m_hiddenCol : m_hiddenRow;
    if (hidden == -1)
        HideLine(m_vertical, side);
    else if (hidden == side)
        ShowLine(m_vertical);
}

// A side is a column of panes side by side, or a row of them one above the
// other; the two are handled alike, with the roles of rows and columns swapped.
QWidget* ST_SplitterWnd::PaneOnLine(bool column, int line, int at) const
{
    return column ? GetPane(at, line) : GetPane(line, at);
}

int ST_SplitterWnd::IdOnLine(bool column, int line, int at)
{
    return column ? IdFromRowCol(at, line) : IdFromRowCol(line, at);
}

// The panes after the hidden line move up one place each (their ids with them)
// and the hidden panes are parked with the last line's ids, where ShowLine
// finds them again.
void ST_SplitterWnd::HideLine(bool column, int line)
{
    int& lines = column ? m_nCols : m_nRows;
    int& hiddenLine = column ? m_hiddenCol : m_hiddenRow;
    const int across = column ? m_nRows : m_nCols;
    if (hiddenLine != -1 || line < 0 || line >= lines || lines < 2)
        return;
    RememberSize();
    hiddenLine = line;
    int activeRow = column ? 0 : -1, activeCol = column ? -1 : 0;
    if (GetActivePane(&activeRow, &activeCol) && (column ? activeCol : activeRow) == line) {
        const int next = (line + 1) % lines;
        SetActivePane(column ? activeRow : next, column ? next : activeCol);
    }
    for (int a = 0; a < across; ++a) {
        QWidget* hidden = PaneOnLine(column, line, a);
        std::vector<QWidget*> after;
        for (int l = line + 1; l < lines; ++l)
            after.push_back(PaneOnLine(column, l, a));
        for (std::size_t i = 0; i < after.size(); ++i)
            platform::SetControlId(after[i], IdOnLine(column, line + int(i), a));
        if (hidden) {
            hidden->hide();
            platform::SetControlId(hidden, IdOnLine(column, lines - 1, a));
        }
    }
    --lines;
    RecalcLayout();
}

void ST_SplitterWnd::ShowLine(bool column)
{
    int& lines = column ? m_nCols : m_nRows;
    int& hiddenLine = column ? m_hiddenCol : m_hiddenRow;
    const int across = column ? m_nRows : m_nCols;
    if (hiddenLine == -1)
        return;
    ++lines;
    const int line = hiddenLine;
    hiddenLine = -1;
    for (int a = 0; a < across; ++a) {
        QWidget* parked = PaneOnLine(column, lines - 1, a);
        for (int l = lines - 2; l >= line; --l)
            if (QWidget* w = PaneOnLine(column, l, a); w && w != parked)
                platform::SetControlId(w, IdOnLine(column, l + 1, a));
        if (parked) {
            platform::SetControlId(parked, IdOnLine(column, line, a));
            parked->setAttribute(Qt::WA_ShowWithoutActivating);
            parked->show();
        }
    }
    ApplyShownSizes();
    RecalcLayout();
}
