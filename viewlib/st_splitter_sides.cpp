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
    if (m_vertical) {
        if (m_hiddenCol == -1)
            HideColumn(side);
        else if (m_hiddenCol == side)
            ShowColumn();
    } else {
        if (m_hiddenRow == -1)
            HideRow(side);
        else if (m_hiddenRow == side)
            ShowRow();
    }
}

void ST_SplitterWnd::HideColumn(int col)
{
    if (m_hiddenCol != -1 || col < 0 || col >= m_nCols || m_nCols < 2)
        return;
    RememberSize();
    m_hiddenCol = col;
    int activeRow = 0, activeCol = -1;
    if (GetActivePane(&activeRow, &activeCol) && activeCol == col)
        SetActivePane(activeRow, (col + 1) % m_nCols);
    for (int row = 0; row < m_nRows; ++row) {
        QWidget* hidden = GetPane(row, col);
        std::vector<QWidget*> right;
        for (int c = col + 1; c < m_nCols; ++c)
            right.push_back(GetPane(row, c));
        for (std::size_t i = 0; i < right.size(); ++i)
            platform::SetControlId(right[i], IdFromRowCol(row, col + int(i)));
        if (hidden) {
            hidden->hide();
            platform::SetControlId(hidden, IdFromRowCol(row, m_nCols - 1));
        }
    }
    --m_nCols;
    RecalcLayout();
}

void ST_SplitterWnd::HideRow(int row)
{
    if (m_hiddenRow != -1 || row < 0 || row >= m_nRows || m_nRows < 2)
        return;
    RememberSize();
    m_hiddenRow = row;
    int activeRow = -1, activeCol = 0;
    if (GetActivePane(&activeRow, &activeCol) && activeRow == row)
        SetActivePane((row + 1) % m_nRows, activeCol);
    for (int col = 0; col < m_nCols; ++col) {
        QWidget* hidden = GetPane(row, col);
        std::vector<QWidget*> below;
        for (int r = row + 1; r < m_nRows; ++r)
            below.push_back(GetPane(r, col));
        for (std::size_t i = 0; i < below.size(); ++i)
            platform::SetControlId(below[i], IdFromRowCol(row + int(i), col));
        if (hidden) {
            hidden->hide();
            platform::SetControlId(hidden, IdFromRowCol(m_nRows - 1, col));
        }
    }
    --m_nRows;
    RecalcLayout();
}

void ST_SplitterWnd::ShowColumn()
{
    if (m_hiddenCol == -1)
        return;
    ++m_nCols;
    int col = m_hiddenCol;
    m_hiddenCol = -1;
    for (int row = 0; row < m_nRows; ++row) {
        QWidget* parked = GetPane(row, m_nCols - 1);
        for (int c = m_nCols - 2; c >= col; --c)
            if (QWidget* w = GetPane(row, c); w && w != parked)
                platform::SetControlId(w, IdFromRowCol(row, c + 1));
        if (parked) {
            platform::SetControlId(parked, IdFromRowCol(row, col));
            parked->setAttribute(Qt::WA_ShowWithoutActivating);
            parked->show();
        }
    }
    ApplyShownSizes();
    RecalcLayout();
}

void ST_SplitterWnd::ShowRow()
{
    if (m_hiddenRow == -1)
        return;
    ++m_nRows;
    int row = m_hiddenRow;
    m_hiddenRow = -1;
    for (int col = 0; col < m_nCols; ++col) {
        QWidget* parked = GetPane(m_nRows - 1, col);
        for (int r = m_nRows - 2; r >= row; --r)
            if (QWidget* w = GetPane(r, col); w && w != parked)
                platform::SetControlId(w, IdFromRowCol(r + 1, col));
        if (parked) {
            platform::SetControlId(parked, IdFromRowCol(row, col));
            parked->setAttribute(Qt::WA_ShowWithoutActivating);
            parked->show();
        }
    }
    ApplyShownSizes();
    RecalcLayout();
}
