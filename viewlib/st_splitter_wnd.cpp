/*
 * Runs a two-pane splitter on top of QSplitter whose sides can swap between several views or hold
 * a nested splitter. Create fills both sides and has to come first: AddView, SwitchToView and
 * AddSubDivision do nothing until m_created is set. Those three change the screen through
 * SetSideWidget, which hands the outgoing window's control id, hidden state and active mark to the
 * incoming one. RememberSize copies the bar position into m_sideSize, ApplySizes puts it back, and
 * PanesValue turns it into the profile text the destructor saves. Keyboard dragging runs from
 * StartTracking through keyPressEvent to StopTracking, with m_tracking marking the time between.
 */
#include "viewlib/st_splitter_wnd.h"

#include "platform/profile.h"
#include "viewlib/gl_window.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLayout>
#include <QSplitterHandle>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <climits>

ST_SplitterWnd::ST_SplitterWnd(int id) : m_id(id)
{
    setHandleWidth(GetCxSplitter());
    setContentsMargins(kBorder, kBorder, kBorder, kBorder);
    setChildrenCollapsible(false);
    // Passing this as the context object ends the connection when the splitter is destroyed, so
    // the lambda cannot run on a dead object.
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { OnFocusChanged(now); });
}

ST_SplitterWnd::~ST_SplitterWnd()
{
    // Saving comes before any deletion because it measures the panes and walks m_pSubSplitter. A
    // splitter that never went through Create writes nothing.
    if (m_created)
        SaveToRegistry();
    // Views that are not on screen have no parent: they belong to the splitter.
    for (auto& list : m_views)
        for (QPointer<QWidget>& view : list)
            if (view && !view->parent())
                delete view.data();
    // A nested splitter still on screen has this splitter as its parent and is deleted by Qt with
    // the other children, so the parent test prevents a double delete.
    for (ST_SplitterWnd*& sub : m_pSubSplitter)
        if (sub && !sub->parent())
            delete sub;
}

// With m_vertical the sides are columns of row 0, so side 1 is (0, 1); otherwise they are rows of
// column 0 and side 1 is (1, 0).
void ST_SplitterWnd::SideToRowCol(int side, int& row, int& col) const
{
    row = m_vertical ? 0 : side;
    col = m_vertical ? side : 0;
}

int ST_SplitterWnd::SideOfWidget(const QWidget* w) const
{
    for (int side = 0; side < 2 && side < count(); ++side)
        if (widget(side) == w)
            return side;
    return -1;
}

bool ST_SplitterWnd::Create(QWidget* parent, const ViewFactory& view0, const ViewFactory& view1,
                            bool vertical, int controlId)
{
    m_vertical = vertical;
    setOrientation(vertical ? Qt::Horizontal : Qt::Vertical);
    setHandleWidth(GetCxSplitter());
    platform::SetControlId(this, controlId);
    m_nRows = vertical ? 1 : 2;
    m_nCols = vertical ? 2 : 1;
    const ViewFactory* factories[2] = {&view0, &view1};
    for (int side = 0; side < 2; ++side) {
        QWidget* view = *factories[side] ? (*factories[side])() : nullptr;
        if (view) {
            m_views[side].push_back(view);
            m_curView[side] = 0;
            view->resize(100, 100);
        } else {
            // The placeholder is not entered in m_views, so CurrentView returns null for this
            // side, and SetSideWidget deletes the placeholder when a real view arrives.
            view = new QWidget; // an empty side
        }
        int row, col;
        SideToRowCol(side, row, col);
        platform::SetControlId(view, IdFromRowCol(row, col));
        insertWidget(side, view);
    }
    // Side 0 keeps its size when the splitter grows; side 1 takes the rest.
    setStretchFactor(0, 0);
    setStretchFactor(1, 1);
    m_created = true;
    // Reparenting hides a widget in Qt, so this has to happen before the show() below.
    if (parent && parentWidget() != parent)
        setParent(parent);
    m_active = m_views[0].empty() ? nullptr : m_views[0].front().data();
    ApplySizes();
    show();
    return true;
}

// Finds panes by control id rather than by position, so a pane whose id HideView set to 0 is not
// found.
QWidget* ST_SplitterWnd::GetPane(int row, int col) const
{
    for (int i = 0; i < count(); ++i)
        if (platform::ControlId(widget(i)) == IdFromRowCol(row, col))
            return widget(i);
    return nullptr;
}

QWidget* ST_SplitterWnd::GetActivePane(int* row, int* col) const
{
    QWidget* active = m_active.data();
    // isHidden tests only the pane's own hidden flag, so a pane in a window that is not shown yet
    // still counts as active.
    if (!active || SideOfWidget(active) < 0 || active->isHidden())
        return nullptr;
    // Reverses IdFromRowCol: an offset of 16 gives row 1, column 0, and an offset of 1 gives row
    // 0, column 1.
    int id = platform::ControlId(active) - platform::kFirstPaneId;
    if (row)
        *row = id / 16;
    if (col)
        *col = id % 16;
    return active;
}

void ST_SplitterWnd::SetActivePane(int row, int col)
{
    QWidget* pane = GetPane(row, col);
    if (!pane)
        return;
    // The pane becomes the active one even when the focus test below leaves the keyboard where it
    // is.
    m_active = pane;
    // A view of the pane that has the keyboard keeps it: focusing the pane's
    // widget would move it to the main window, away from the view's own window.
    if (pane->isVisible() && pane->window()->isActiveWindow() && !KeyboardInViewOf(pane))
        pane->setFocus(Qt::OtherFocusReason);
    RefreshSplitBars();
}

// Climbs from the newly focused widget to the direct child of this splitter that contains it.
// Focus that goes outside, or to nothing, leaves m_active alone, so the splitter remembers its
// last active pane.
void ST_SplitterWnd::OnFocusChanged(QWidget* now)
{
    for (QWidget* w = now; w; w = w->parentWidget()) {
        if (w->parentWidget() == this) {
            // The bar handles are children of the splitter too; SideOfWidget returns -1 for them,
            // so they never become the active pane.
            if (SideOfWidget(w) >= 0 && m_active != w) {
                m_active = w;
                RefreshSplitBars();
            }
            return;
        }
    }
}

QWidget* ST_SplitterWnd::CurrentView(int side) const
{
    const auto& list = m_views[side & 1];
    int i = m_curView[side & 1];
    return i >= 0 && i < int(list.size()) ? list[std::size_t(i)].data() : nullptr;
}

// ---------------------------------------------------------------- sizes and profile

bool ST_SplitterWnd::ParsePanesValue(const std::string& text, int values[4])
{
    const char* p = text.c_str();
    // Numbers are collected here first, so the caller's array stays untouched when the text is
    // refused.
    int parsed[4];
    for (int i = 0; i < 4; ++i) {
        while (*p == ' ' || *p == '\t')
            ++p;
        // strtol would skip line breaks and other white space by itself; this check allows only
        // blanks and tabs before a number.
        if (!(*p == '-' || *p == '+' || (*p >= '0' && *p <= '9')))
            return false;
        char* end = nullptr;
        errno = 0;
        long v = std::strtol(p, &end, 10);
        // strtol reports overflow through errno, which is why it is cleared first. The INT limits
        // matter where long is wider than int.
        if (end == p || errno == ERANGE || v < INT_MIN || v > INT_MAX)
            return false;
        parsed[i] = int(v);
        p = end;
        // Wants a blank or tab after each of the first three numbers, so "1 2 3" fails at the end
        // of the text and "1,2 3 4" at the comma.
        if (i < 3 && *p != ' ' && *p != '\t')
            return false;
    }
    while (*p == ' ' || *p == '\t')
        ++p;
    if (*p != '\0')
        return false;
    std::copy(parsed, parsed + 4, values);
    return true;
}

std::string ST_SplitterWnd::PanesValue()
{
    // Refreshes m_sideSize from the screen first, which is why this method is not const. With side
    // 1 of a vertical splitter hidden and sizes 200 and 300 remembered, the text is "1 200 -1
    // 300".
    RememberSize();
    int s0 = m_sideSize[0] == -1 ? 100 : m_sideSize[0];
    int s1 = m_sideSize[1] == -1 ? 100 : m_sideSize[1];
    // Four ints of at most 11 characters, three blanks and the terminator need 48 bytes.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d %d %d %d", m_hiddenCol, s0, m_hiddenRow, s1);
    return buf;
}

void ST_SplitterWnd::SaveToRegistry()
{
    platform::WriteProfileString(m_registryKey, "Panes_" + std::to_string(m_id), PanesValue());
    for (ST_SplitterWnd* sub : m_pSubSplitter)
        if (sub)
            sub->SaveToRegistry();
}

void ST_SplitterWnd::ApplySizes()
{
    if (count() < 2)
        return;
    // A remembered size below the side's minimum is raised to it: 5 with a minimum of 10 becomes
    // 10.
    int s0 = std::max(m_sideSize[0], m_sideMinSize[0]);
    int s1 = std::max(m_sideSize[1], m_sideMinSize[1]);
    setSizes({s0, s1});
}

// Picks one of three ways: known sizes are applied, a splitter without a layout postpones the even
// share to resizeEvent, and a laid-out one shares at once.
void ST_SplitterWnd::ApplyShownSizes()
{
    if (m_sizesKnown || count() < 2) {
        ApplySizes();
        return;
    }
    // A side hidden before the splitter was ever laid out has no size of its own:
    // the sizes it was made with are placeholders, and the side that stayed
    // would shrink to one of them. Both sides share what the splitter holds, now
    // or, before its first layout, once it has a size.
    if (!m_laidOut) {
        ApplySizes();
        m_sharePending = true;
        return;
    }
    ShareEvenly();
}

void ST_SplitterWnd::ShareEvenly()
{
    m_sharePending = false;
    if (count() < 2)
        return;
    const int extent = orientation() == Qt::Horizontal ? contentsRect().width() : contentsRect().height();
    const int total = std::max(extent - handleWidth(), 0);
    // The second side takes the odd pixel: an extent of 311 less a 10 pixel bar leaves 301, split
    // into 150 and 151.
    const int half = total / 2;
    setSizes({std::max(half, m_sideMinSize[0]), std::max(total - half, m_sideMinSize[1])});
}

void ST_SplitterWnd::RememberSize()
{
    // Nested splitters come before the early returns, so their sizes are recorded even while this
    // one has a hidden side.
    for (ST_SplitterWnd* sub : m_pSubSplitter)
        if (sub)
            sub->RememberSize();
    // A hidden side measures 0, and storing that would lose the size it needs when it is shown
    // again.
    if (m_hiddenCol != -1 || m_hiddenRow != -1 || count() < 2)
        return;
    // Before the first layout the splitter has no sizes of its own yet.
    if (!m_laidOut)
        return;
    QList<int> s = sizes();
    if (s.size() >= 2 && s[0] + s[1] > 0) {
        m_sideSize[0] = s[0];
        m_sideSize[1] = s[1];
        m_sizesKnown = true;
    }
}

void ST_SplitterWnd::RecalcLayout()
{
    if (QWidget* p = parentWidget(); p && p->layout())
        p->layout()->invalidate();
    refresh();
    RefreshSplitBars();
}

void ST_SplitterWnd::SetMinSize(int side, int size)
{
    m_sideMinSize[side & 1] = size;
}

// Changes the section for this splitter alone; nested splitters keep their own.
void ST_SplitterWnd::SetRegistryKey(const char* section)
{
    m_registryKey = section ? section : "";
}

// ---------------------------------------------------------------- hiding sides

bool ST_SplitterWnd::IsSideHidden(int side) const
{
    return m_vertical ? m_hiddenCol == side : m_hiddenRow == side;
}

// ---------------------------------------------------------------- views of a side

bool ST_SplitterWnd::HideView(int row, int col)
{
    QWidget* pane = GetPane(row, col);
    if (!pane)
        return false;
    pane->hide();
    // Clearing the id takes the pane out of GetPane's reach, so ShowView has to be given the
    // widget and puts the id back.
    platform::SetControlId(pane, 0);
    return true;
}

bool ST_SplitterWnd::ShowView(int row, int col, QWidget* view)
{
    platform::SetControlId(view, IdFromRowCol(row, col));
    view->show();
    return true;
}

// Puts view in the splitter in place of the side's window; the window it replaces
// leaves the splitter (a view stays in its side's list, an empty side goes).
void ST_SplitterWnd::SetSideWidget(int side, QWidget* view)
{
    QWidget* old = widget(side);
    if (old == view)
        return;
    // Id and hidden state are read before the swap, since the id is then cleared on the old
    // window. A hidden side's id may be 0 and is passed on as it is.
    const int id = platform::ControlId(old);
    const bool hidden = IsSideHidden(side);
    if (m_active == old)
        m_active = view;
    replaceWidget(side, view);
    platform::SetControlId(old, 0);
    old->hide();
    // replaceWidget leaves the old window without a parent. One found in m_views or m_pSubSplitter
    // is kept for later use and freed by the destructor at the latest; anything else is an empty
    // side's placeholder.
    bool kept = old == m_pSubSplitter[side];
    for (auto& list : m_views)
        for (auto& v : list)
            kept = kept || v == old;
    if (!kept)
        old->deleteLater();
    platform::SetControlId(view, id);
    view->setVisible(!hidden);
    // QSplitter keeps stretch factors in each widget's size policy, so the incoming widget needs
    // them set again.
    setStretchFactor(0, 0);
    setStretchFactor(1, 1);
}

int ST_SplitterWnd::AddView(int side, const ViewFactory& factory)
{
    if ((side != 0 && side != 1) || !m_created || !factory)
        return -1;
    QWidget* view = factory();
    if (!view)
        return -1;
    view->resize(10, 10);
    m_views[side].push_back(view);
    m_curView[side] = int(m_views[side].size()) - 1;
    SetSideWidget(side, view);
    RecalcLayout();
    repaint();
    return m_curView[side];
}

void ST_SplitterWnd::SwitchToView(int side, int index)
{
    if ((side != 0 && side != 1) || !m_created)
        return;
    auto& list = m_views[side];
    if (list.empty())
        return;
    // Steps past the current view and wraps: with three views, 2 is followed by 0.
    if (index == -1)
        index = m_curView[side] + 1 >= int(list.size()) ? 0 : m_curView[side] + 1;
    // A view destroyed elsewhere leaves a null QPointer in the list; asking for it changes
    // nothing.
    if (index < 0 || index >= int(list.size()) || !list[std::size_t(index)])
        return;
    SetSideWidget(side, list[std::size_t(index)].data());
    m_curView[side] = index;
    RecalcLayout();
    repaint();
}

ST_SplitterWnd* ST_SplitterWnd::AddSubDivision(int side, const ViewFactory& view0,
                                               const ViewFactory& view1, bool vertical)
{
    if ((side != 0 && side != 1) || !m_created)
        return nullptr;
    auto* sub = new ST_SplitterWnd(m_id + 1);
    int row, col;
    SideToRowCol(side, row, col);
    sub->Create(nullptr, view0, view1, vertical, IdFromRowCol(row, col));
    // The old nested splitter must still be in m_pSubSplitter while SetSideWidget runs, so that it
    // counts as kept there and is released below, together with its off-screen views. It may
    // already have left the screen through AddView.
    ST_SplitterWnd* previous = m_pSubSplitter[side];
    SetSideWidget(side, sub);
    m_pSubSplitter[side] = sub;
    // A nested splitter that the new one replaced goes with its views.
    if (previous && previous != sub && !previous->parent())
        previous->deleteLater();
    RecalcLayout();
    return sub;
}

// ---------------------------------------------------------------- bars and tracking

bool ST_SplitterWnd::IsSplitted() const
{
    return m_created && (m_nRows > 1 || m_nCols > 1);
}

void ST_SplitterWnd::UndoSplit()
{
    if (!IsSplitted())
        return;
    QWidget* active = GetActivePane();
    // Without a usable active pane, side 0 stays.
    int keep = active ? SideOfWidget(active) : 0;
    int drop = 1 - keep;
    QWidget* gone = widget(drop);
    for (auto& v : m_views[drop])
        if (v == gone)
            v = nullptr;
    // These are raw pointers, so the entry has to be cleared before the delete; SaveToRegistry and
    // the destructor would follow it otherwise.
    if (m_pSubSplitter[drop] == gone)
        m_pSubSplitter[drop] = nullptr;
    delete gone;
    // The survivor has moved to index 0 and becomes pane (0, 0), whichever side it was. IsSplitted
    // is false from here on, so a second call returns at once.
    platform::SetControlId(widget(0), IdFromRowCol(0, 0));
    m_nRows = 1;
    m_nCols = 1;
    m_hiddenCol = m_hiddenRow = -1;
    RecalcLayout();
}

void ST_SplitterWnd::RefreshSplitBars()
{
    update();
    // Handles are separate widgets, so they are asked to repaint one by one.
    for (int i = 0; i < count(); ++i)
        if (QSplitterHandle* h = handle(i))
            h->update();
}

void ST_SplitterWnd::StartTracking(int)
{
    m_trackCursor = QCursor::pos();
    m_trackStartSizes = sizes();
    m_tracking = true;
    if (m_autoSplit)
        QCursor::setPos(m_trackCursor);
}

void ST_SplitterWnd::StopTracking(bool accept)
{
    // The starting sizes are restored only if the number of panes has not changed since
    // StartTracking.
    if (!accept && m_trackStartSizes.size() == count())
        setSizes(m_trackStartSizes);
    m_tracking = false;
    m_autoSplit = false;
    m_splitDone = true;
}

void ST_SplitterWnd::KeyboardSplitBase()
{
    if (!IsSplitted())
        return;
    StartTracking(0);
    // The splitter itself takes the focus so that the arrow keys reach keyPressEvent.
    setFocus(Qt::OtherFocusReason);
}

// Returns as soon as tracking has begun; keyPressEvent carries it on until Enter or Escape.
bool ST_SplitterWnd::DoKeyboardSplit()
{
    m_splitDone = false;
    m_autoSplit = false;
    KeyboardSplitBase();
    return m_tracking;
}

int ST_SplitterWnd::DoAutomaticSplit()
{
    QPoint cursor = QCursor::pos();
    m_splitDone = false;
    m_autoSplit = true;
    KeyboardSplitBase();
    // Read before StopTracking, which clears m_tracking.
    int result = m_tracking ? 1 : 0;
    StopTracking(true);
    QCursor::setPos(cursor);
    return result;
}

void ST_SplitterWnd::resizeEvent(QResizeEvent* event)
{
    QSplitter::resizeEvent(event);
    // Qt resizes a widget when its window lays it out for showing.
    if (width() > 0 && height() > 0) {
        m_laidOut = true;
        // With a side hidden the share stays pending, and a later resize with both sides shown
        // carries it out.
        if (m_sharePending && m_hiddenCol == -1 && m_hiddenRow == -1)
            ShareEvenly();
    }
}

void ST_SplitterWnd::keyPressEvent(QKeyEvent* event)
{
    if (!m_tracking || count() < 2) {
        QSplitter::keyPressEvent(event);
        return;
    }
    const int step = (event->modifiers() & Qt::ControlModifier) ? 1 : 8;
    // Handle 1 is the bar between the two sides; QSplitter keeps handle 0 hidden.
    const int pos = orientation() == Qt::Horizontal ? handle(1)->x() : handle(1)->y();
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        // A bar at 5 moved by the usual 8 stops at 0 rather than -3.
        moveSplitter(std::max(pos - step, 0), 1);
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        moveSplitter(pos + step, 1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        StopTracking(true);
        break;
    case Qt::Key_Escape:
        StopTracking(false);
        break;
    default:
        QSplitter::keyPressEvent(event);
        return;
    }
    event->accept();
}
