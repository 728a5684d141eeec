#pragma once
// CDrawFrame: the document window of the modelling program. It holds the 3D view
// and the flat view side by side in its splitter, the place of the colour bar
// below them, and creates the three toolbars of the modelling window (main,
// drawing, primitives) in the application's main window. Its command map carries
// the window commands: render modes, view point, transform modes, toolbar
// visibility, background grid, colours, symmetric sketch, advanced mode, the
// local-shape and ruler tools, split modes, undo and redo, and the user manual.
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/frame/frame_color_bar.h"
#include "app/model/doc_views.h"
#include "app/views/transform_gizmo.h"
#include "app/views/view_frame.h"
#include "platform/command_registry.h"
#include "platform/status_panes.h"
#include "services/sys_notify.h"
#include "viewlib/bar_child_frame.h"

class CColorToolbar;
class CDrawDoc;
class CPatView;
class CProgStatusBar;
class CToyView;
class DrawDocViewDocument;
class FlatViewDocAdapter;
class QMenu;
class QMenuBar;
class ToyViewDocAdapter;

class CDrawFrame : public CBarChildFrame,
                   public ViewFrame,
                   public DocFrame,
                   public CSysNotify,
                   public platform::CommandMap {
public:
    static constexpr int kColorBarId = FrameColorBar::kControlId;
    static constexpr int kSplitterId = 0xE900;

    // Stores itself as the project manager's frame.
    explicit CDrawFrame(QWidget* parent = nullptr);
    // Removes its toolbars and menus from the main window, leaves the command route
    // and the project manager's frame slot.
    ~CDrawFrame() override;

    // Builds bars, status panes and the two views on the document; false (the
    // window unusable) when the main window, its status bar or the splitter is missing.
    bool Create(CDrawDoc* doc);
    // The first update of both views, once the window is shown.
    void InitialUpdate();
    // Activation of the document window (true) and its end (false).
    void OnMDIActivate(bool activate);

    // ---- ViewFrame and DocFrame
    void ActivateToyPane() override;
    bool IsToyViewActive() const override { return m_nActiveView == 0; }
    void SetToolButtonStates(bool brush, bool line, bool fill, bool pick) override;
    void SetPaletteButtonColour(std::uint32_t colour) override;
    int SplitWindowMode() const override { return m_nSplitMode; }
    void ShowSplitterSide(int side) override;
    void ActivateAndClearStatus() override;
    void RefreshToolbar() override { RefreshToolBar(); }
    int ModuleId() const override { return 0; }
    DocColorBar* ColorBar() override { return m_pColorBar; }

    // ---- CSysNotify
    int GetModuleID() override { return 0; }

    // ---- operations of the frame
    bool IsPatViewActive() const { return m_nActiveView == 1; }
    // Makes view 0 (3D) or 1 (flat) the active view: the views hear of it and the
    // commands follow.
    void SetActiveView(int which);
    // The toolbars and menus update their buttons and items at once.
    void RefreshToolBar();
    // The position of the first item of menu whose text equals text exactly; -1.
    static int FindMenuItem(QMenu* menu, const char* text);
    // Asks the splitter for an automatic split.
    void OnWindowAutomaticsplit();
    // Passes a progress percentage to the status bar; 1.
    long OnProgress(unsigned percent);
    // Puts a colour bar into the colour-bar place (the frame does not own it).
    void SetColorBar(FrameColorBar* bar);
    // Opens the user manual; false (after a message) when it cannot be shown.
    bool OnHelp();
    // The manual's path: beside the user-interface library.
    static std::string ManualPath();
    // The drop-down menu of a main-toolbar button, null for other buttons.
    QMenu* DropDownMenuOf(unsigned button) const;

    // ---- the frame's commands (also reached through the command registry)
    void OnTransformMode(TransformMode mode);
    void OnRenderModeCycle();
    void OnViewPointCycle();
    void OnSetRenderMode(int mode);
    void OnLocalShapeTool();
    void OnRulerTool();
    void OnSymmetricSketch();
    void OnSplitFlatOnly();
    void OnSplitToyOnly();
    void OnSplitBoth();
    void OnToggleBar(QWidget* bar);
    void OnUndo();
    void OnRedo();
    // The colour commands: each asks for a colour through m_chooseColour.
    void OnBackgroundColour();
    void OnSketchColour();
    void OnModelColour();
    // The unit and grid dialog (32805, 32806; the grid field first for 32806); OK
    // hands the values to the document.
    void OnUnitAndGrid(bool gridFirst);
    // Asks the user for a colour (Windows colour reference); false when cancelled.
    // Tests replace it.
    std::function<bool(std::uint32_t& colour)> m_chooseColour;

    // ---- members
    CMyToolBar* m_wndMainToolBar = nullptr;
    CMyToolBar* m_wndDrawToolBar = nullptr;
    CMyToolBar* m_wndPrimitiveToolBar = nullptr;
    QWidget* m_colorBarPlace = nullptr;
    FrameColorBar* m_pColorBar = nullptr;
    CProgStatusBar* m_pStatusBar = nullptr;
    CToyView* m_pToyView = nullptr;
    CPatView* m_pPatView = nullptr;
    CDrawDoc* m_pDoc = nullptr;
    int m_nActiveView = 0;
    int m_nSplitMode = 2;
    bool m_bFirstSize = true;
    QRect m_rcWindow;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool CreateToolBars();
    bool SetUpStatusPanes();
    bool CreateClient();
    void RegisterCommands();
    void BuildMenus();
    void RemoveMenus();
    void ApplyCommandTexts();
    // The recent-file entries of the File menu, from the project manager's list.
    void RefreshRecentFiles();
    void UpdateMenuGate();
    void OnFocusWindowChanged();
    void OnFocusWidgetChanged(QWidget* now);
    // The splitter's active pane becomes the one that shows view `which` (0 the
    // 3D view, 1 the flat view), unless that one is hidden.
    void MarkPaneOf(int which);
    void RouteActiveView();
    bool ToyActive() const;
    // The colour dialog for one of the 3D view's colours; the view renders after OK.
    bool ChooseViewColour(std::uint32_t& colour);
    // The colour dialog from `current`; a colour chosen goes to `choose` before the view is drawn.
    bool ChooseViewColour(std::uint32_t current, const std::function<void(std::uint32_t)>& choose);
    // Hides the model tree dialog and marks it hidden.
    void HideModelTree();
    // The free-hand tool again, with no part picked.
    void ReturnToFreeHandWithNoPicks();
    bool HasParts() const;

    // The frame's own colour bar, made with the views.
    std::unique_ptr<CColorToolbar> m_colorBar;
    std::unique_ptr<CToyView> m_toyView;
    std::unique_ptr<CPatView> m_patView;
    std::unique_ptr<DrawDocViewDocument> m_viewDoc;
    std::unique_ptr<ToyViewDocAdapter> m_toyAdapter;
    std::unique_ptr<FlatViewDocAdapter> m_flatAdapter;
    std::unique_ptr<platform::StatusPanes> m_panes;
    std::unique_ptr<platform::CommandMap> m_docCommands;
    // While the flat view is active, the commands of the edit and paint menus are off.
    std::unique_ptr<platform::CommandTarget> m_flatViewGate;
    QWidget* m_client = nullptr;
    QPointer<QMenuBar> m_menuBar;
    QList<QPointer<QAction>> m_savedMenuActions; // the main window's own menus, back on close
    QList<QMenu*> m_menus;               // our top-level menus, in order
    QPointer<QAction> m_recentSeparator; // below the recent files, shown with them
    QList<QAction*> m_acceleratorActions;
    QMenu* m_renderModeMenu = nullptr;
    QMenu* m_viewPointMenu = nullptr;
    QMetaObject::Connection m_focusConnection;
    QMetaObject::Connection m_focusWidgetConnection;
};
