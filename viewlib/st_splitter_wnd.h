#pragma once
// A splitter with exactly two sides, side by side ("vertical": one row, two
// columns) or one above the other. A side can be hidden and shown again without
// losing its view, each side keeps a list of views to switch between, a side can
// hold a nested splitter, the active pane has a yellow border, and the pane sizes
// and the hidden side are written to the profile ("SplitterWnd", "Panes_%d") when
// the splitter is destroyed.
#include "platform/control_id.h"

#include <QPointer>
#include <QSplitter>

#include <functional>
#include <string>
#include <vector>

class ST_SplitterHandle;

class ST_SplitterWnd : public QSplitter {
    friend class ST_SplitterHandle;

public:
    // Makes a new view, parentless; null when it cannot be made.
    using ViewFactory = std::function<QWidget*()>;

    static constexpr int kBarWidth = 6;   // the bar itself
    static constexpr int kBorder = 2;     // pane border on each side of the bar
    static constexpr int kMaxSideSize = 16384;
    static constexpr const char* kDefaultPanes = "-1 150 -1 150";

    // The parts OnDrawSplitter is asked to draw.
    enum ESplitType { splitBox, splitBar, splitIntersection, splitBorder };

    explicit ST_SplitterWnd(int id = 0);
    ~ST_SplitterWnd() override;

    // Puts the splitter into parent with two sides holding view0 and (when given)
    // view1. Always true: a view that cannot be made leaves its side empty.
    bool Create(QWidget* parent, const ViewFactory& view0, const ViewFactory& view1,
                bool vertical, int controlId = platform::kFirstPaneId);

    // Reads the pane sizes and the hidden side from the profile and applies them,
    // then the nested splitters do the same.
    void SetInitialStatus();
    // Hides the side when nothing is hidden, shows it when it is the hidden side.
    void ToggleSide(int side);
    bool IsSideHidden(int side) const;

    // Another view for a side: it replaces the side's view on screen. Its index in
    // the side's list, -1 when the view cannot be made.
    int AddView(int side, const ViewFactory& view);
    // Shows view index of the side's list (-1: the next one, wrapping).
    void SwitchToView(int side, int index = -1);
    // Nests a splitter (id + 1) in a side.
    ST_SplitterWnd* AddSubDivision(int side, const ViewFactory& view0, const ViewFactory& view1,
                                   bool vertical);

    void RefreshSplitBars();
    // Starts and at once ends a bar drag at the cursor.
    int DoAutomaticSplit();
    // Moves the bar with the keyboard: arrows move it, Enter keeps, Escape cancels.
    virtual bool DoKeyboardSplit();
    bool IsSplitted() const;
    // Removes every pane but the active one.
    void UndoSplit();
    void SetMinSize(int side, int size);
    void SetRegistryKey(const char* section);
    bool& SplitWindow() { return m_splitDone; }
    bool IsSplittverticaly() const { return m_vertical; }

    // Panes, as rows and columns, found by their control ids.
    int GetRowCount() const { return m_nRows; }
    int GetColumnCount() const { return m_nCols; }
    static int IdFromRowCol(int row, int col) { return platform::kFirstPaneId + row * 16 + col; }
    QWidget* GetPane(int row, int col) const;
    QWidget* GetActivePane(int* row = nullptr, int* col = nullptr) const;
    void SetActivePane(int row, int col);
    int GetCxSplitter() const { return kBarWidth + 2 * kBorder; }
    int GetCySplitter() const { return kBarWidth + 2 * kBorder; }

    int Id() const { return m_id; }
    int HiddenColumn() const { return m_hiddenCol; }
    int HiddenRow() const { return m_hiddenRow; }
    int SideSize(int side) const { return m_sideSize[side & 1]; }
    int SideMinSize(int side) const { return m_sideMinSize[side & 1]; }
    ST_SplitterWnd* SubSplitter(int side) const { return m_pSubSplitter[side & 1]; }
    QWidget* CurrentView(int side) const;
    int CurrentViewIndex(int side) const { return m_curView[side & 1]; }
    int ViewCount(int side) const { return int(m_views[side & 1].size()); }
    const std::string& RegistryKey() const { return m_registryKey; }
    // The profile value this splitter writes now.
    std::string PanesValue();
    // Reads a profile value: true only for exactly four integers.
    static bool ParsePanesValue(const std::string& text, int values[4]);

protected:
    void SaveToRegistry();
    // Hides the column (column) or row `line` of panes, or shows the hidden one again.
    void HideLine(bool column, int line);
    void ShowLine(bool column);
    void RememberSize();
    bool HideView(int row, int col);
    bool ShowView(int row, int col, QWidget* view);

    virtual void OnDrawSplitter(QPainter* dc, ESplitType type, const QRect& rect);
    virtual void StartTracking(int hitTest);
    virtual void StopTracking(bool accept);

    QSplitterHandle* createHandle() override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void SideToRowCol(int side, int& row, int& col) const;
    // The pane, and its id, at `at` along the column (column) or row `line`.
    QWidget* PaneOnLine(bool column, int line, int at) const;
    static int IdOnLine(bool column, int line, int at);
    int SideOfWidget(const QWidget* w) const;
    void ApplySizes();
    // The sizes for a side shown again: the remembered ones, or an even share when
    // none were ever known.
    void ApplyShownSizes();
    // Both sides get half of the splitter's extent.
    void ShareEvenly();
    void RecalcLayout();
    void SetSideWidget(int side, QWidget* view);
    bool ActiveBorderTouches(const QRect& paneRect, QRect* border) const;
    void KeyboardSplitBase();
    void OnFocusChanged(QWidget* now);

    ST_SplitterWnd* m_pSubSplitter[2] = {nullptr, nullptr};
    int m_hiddenCol = -1;
    int m_hiddenRow = -1;
    int m_sideSize[2] = {100, 100};
    int m_sideMinSize[2] = {10, 10};
    bool m_vertical = true;
    std::string m_registryKey = "SplitterWnd";
    int m_id = 0;
    std::vector<QPointer<QWidget>> m_views[2];
    int m_curView[2] = {0, 0};
    bool m_autoSplit = false;
    bool m_splitDone = false;

    bool m_created = false;
    bool m_laidOut = false;
    bool m_sizesKnown = false; // m_sideSize holds sizes read from the profile or the screen
    bool m_sharePending = false; // ShareEvenly at the first layout
    int m_nRows = 0;
    int m_nCols = 0;
    QPointer<QWidget> m_active;
    bool m_tracking = false;
    QList<int> m_trackStartSizes;
    QPoint m_trackCursor;
};
