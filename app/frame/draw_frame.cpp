#include "app/frame/draw_frame.h"

#include <QAction>
#include <QColorDialog>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <iterator>

#include "app/exchange/obj_commands.h"
#include "app/frame/color_toolbar.h"
#include "app/frame/command_table.h"
#include "app/frame/doc_file_commands.h"
#include "app/frame/library_drop.h"
#include "app/frame/recent_files_menu.h"
#include "app/frame/toolbar_images.h"
#include "app/frame/toy_view_commands.h"
#include "app/frame/unit_grid_dlg.h"
#include "app/frame/view_adapters.h"
#include "app/model/draw_doc.h"
#include "app/model/draw_doc_view_document.h"
#include "app/tools/sketch/sketch_curve.h"
#include "app/tools/sketch/sketch_dialogs.h"
#include "app/tools/sketch/sketch_draw_logic.h"
#include "app/views/faction.h"
#include "app/views/pat_view.h"
#include "app/views/tool_ops.h"
#include "app/views/toy_view.h"
#include "kernel/shape/xtoymodel.h"
#include "platform/control_id.h"
#include "platform/keyboard_return.h"
#include "platform/paths.h"
#include "platform/prompter.h"
#include "services/log.h"
#include "services/prog_status_bar.h"
#include "services/sys_manager.h"
#include "viewlib/first_frame.h"

using namespace cmd;
using platform::CmdUI;

namespace {

// Pane texts of the status bar at creation and activation.
struct PaneSetup {
    int width; // 0: the text's width
    bool stretch;
    const char* text;
};
constexpr PaneSetup kPanes[] = {
    {60, true, "就绪"},
    {0, false, "模型名:  "},
    {0, false, "视图: 正视图"},
    {60, false, "x: 0"},
    {60, false, "y: 0"},
    {60, false, "z: 0"},
};

// Windows colour reference (0x00BBGGRR) and QColor.
QColor ToQColor(std::uint32_t c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

std::uint32_t FromQColor(const QColor& c)
{
    return std::uint32_t(c.red()) | (std::uint32_t(c.green()) << 8) | (std::uint32_t(c.blue()) << 16);
}

// Ids of the colour bar's own controls: they are handled by the bar.
std::vector<unsigned> ColorBarControlIds()
{
    std::vector<unsigned> ids = {267};
    for (unsigned id = 272; id <= 300; ++id)
        ids.push_back(id);
    for (unsigned id = 302; id <= 305; ++id)
        ids.push_back(id);
    ids.push_back(308);
    ids.push_back(311);
    return ids;
}

void CollectMenuIds(const std::vector<MenuEntry>& entries, std::vector<unsigned>& ids)
{
    for (const MenuEntry& e : entries) {
        if (e.kind == MenuEntry::Command)
            ids.push_back(e.id);
        else if (e.kind == MenuEntry::Popup)
            CollectMenuIds(e.items, ids);
    }
}

// The commands of the edit and the paint menus are off while the flat view is the
// active view (the flat view has no use for them) and follow their own rules again
// as soon as the 3D view is active.
class FlatViewGate : public platform::CommandTarget {
public:
    explicit FlatViewGate(const CDrawFrame& frame) : m_frame(frame)
    {
        const auto& menu = DocumentMenu();
        // Positions 1 (edit) and 4 (paint) of the document menu.
        for (int position : {1, 4})
            if (position < int(menu.size()))
                CollectMenuIds(menu[std::size_t(position)].items, m_ids);
    }
    bool OnCommand(unsigned) override { return false; }
    bool OnUpdateCommand(CmdUI& ui) override
    {
        if (!m_frame.IsPatViewActive() || !Gated(ui.Id()))
            return false;
        ui.Enable(false);
        return true;
    }
    bool HasHandler(unsigned) override { return false; }
    bool Gated(unsigned id) const { return std::find(m_ids.begin(), m_ids.end(), id) != m_ids.end(); }

private:
    const CDrawFrame& m_frame;
    std::vector<unsigned> m_ids;
};

} // namespace

// ------------------------------------------------------------------ life cycle

CDrawFrame::CDrawFrame(QWidget* parent) : CBarChildFrame(parent)
{
    if (CSysManager* manager = CSysManager::GetInstance())
        manager->SetSysFrame(this);
    // The model tree, the ruler's box and the sketch dialogs are windows of their
    // own: once one of them closes with the keyboard, the keyboard comes back here.
    platform::ReturnKeyboardFromHiddenWindows();
    m_chooseColour = [this](std::uint32_t& colour) {
        const QColor chosen = QColorDialog::getColor(ToQColor(colour), this);
        platform::GiveKeyboardBack(this);
        if (!chosen.isValid())
            return false;
        colour = FromQColor(chosen);
        return true;
    };
}

CDrawFrame::~CDrawFrame()
{
    QObject::disconnect(m_focusConnection);
    SetColorBar(nullptr);
    m_colorBar.reset();
    platform::CommandRegistry& reg = platform::Commands();
    reg.RemoveTarget(this);
    if (m_toyView)
        reg.RemoveTarget(&m_toyView->m_commandMap);
    if (m_docCommands)
        reg.RemoveTarget(m_docCommands.get());
    if (m_flatViewGate)
        reg.RemoveTarget(m_flatViewGate.get());
    RemoveMenus();
    // The toolbars live in the main window, not in this window.
    for (CMyToolBar* bar : {m_wndMainToolBar, m_wndDrawToolBar, m_wndPrimitiveToolBar})
        delete bar;
    m_toolBars.clear();
    if (m_pDoc) {
        m_pDoc->SetViews(nullptr, nullptr);
        m_pDoc->SetFrame(nullptr);
    }
    if (m_toyView)
        m_toyView->m_pFrame = nullptr;
    if (m_patView)
        m_patView->m_pFrame = nullptr;
    // The views go before the splitter that shows them.
    m_toyView.reset();
    m_patView.reset();
    if (CSysManager* manager = CSysManager::GetInstance())
        if (manager->m_sysFrame == this)
            manager->SetSysFrame(nullptr);
}

bool CDrawFrame::Create(CDrawDoc* doc)
{
    cLog.PutLog(1, "CDrawFrame::Create", "begin");
    m_pDoc = doc;
    if (!m_pMainFrame || !m_pDoc)
        return false;
    if (!CreateToolBars() || !SetUpStatusPanes())
        return false;
    // The client: the splitter above the colour-bar place.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_client = new QWidget(this);
    layout->addWidget(m_client, 1);
    m_colorBarPlace = new QWidget(this);
    platform::SetControlId(m_colorBarPlace, kColorBarId);
    m_colorBarPlace->setWindowTitle(QString::fromUtf8("画图工具栏"));
    auto* placeLayout = new QVBoxLayout(m_colorBarPlace);
    placeLayout->setContentsMargins(0, 0, 0, 0);
    m_colorBarPlace->hide(); // shown with a bar in it
    layout->addWidget(m_colorBarPlace, 0);
    if (!CreateClient())
        return false;
    m_colorBar = std::make_unique<CColorToolbar>(m_colorBarPlace);
    SetColorBar(m_colorBar.get());
    RegisterCommands();
    BuildMenus();
    ApplyCommandTexts();
    // The bars show when the window is activated.
    ShowBars(false, true);
    m_focusConnection = QObject::connect(qApp, &QGuiApplication::focusWindowChanged, this,
        [this](QWindow*) { OnFocusWindowChanged(); });
    cLog.PutLog(1, "CDrawFrame::Create", "end");
    return true;
}

bool CDrawFrame::CreateToolBars()
{
    const auto& specs = DocumentToolbars();
    CMyToolBar** made[] = {&m_wndMainToolBar, &m_wndDrawToolBar, &m_wndPrimitiveToolBar};
    // The pictures are drawn for the main window's screen, pixel for pixel.
    const int scale = ToolbarScale(m_pMainFrame->devicePixelRatioF());
    for (std::size_t i = 0; i < specs.size() && i < 3; ++i) {
        const ToolbarSpec& spec = specs[i];
        auto* bar = new CMyToolBar(m_pMainFrame);
        platform::SetControlId(bar, int(spec.id));
        bar->setObjectName(QString("toolbar%1").arg(spec.id));
        bar->setWindowTitle(QString::fromStdString(spec.title));
        bar->setIconSize(QSize(CToolBar24::kImageSize, CToolBar24::kImageSize));
        for (unsigned id : spec.buttons) {
            if (id == 0)
                bar->addSeparator();
            else
                bar->addAction(platform::Commands().Action(id));
        }
        bar->SetImageSet(ToolbarImageSet(spec.buttons, scale));
        *made[i] = bar;
    }
    if (!m_wndMainToolBar || !m_wndDrawToolBar || !m_wndPrimitiveToolBar)
        return false;
    m_wndMainToolBar->EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
    m_pMainFrame->addToolBar(Qt::TopToolBarArea, m_wndMainToolBar);
    m_toolBars.push_back(m_wndMainToolBar);
    m_wndPrimitiveToolBar->EnableDocking(CBRS_ALIGN_ANY);
    DockControlBarLeftOf(m_wndPrimitiveToolBar, m_wndMainToolBar);
    m_toolBars.push_back(m_wndPrimitiveToolBar);
    m_wndDrawToolBar->EnableDocking(CBRS_ALIGN_ANY);
    m_pMainFrame->addToolBar(Qt::LeftToolBarArea, m_wndDrawToolBar);
    m_wndDrawToolBar->setOrientation(Qt::Vertical);
    m_toolBars.push_back(m_wndDrawToolBar);
    return true;
}

bool CDrawFrame::SetUpStatusPanes()
{
    if (!m_pStatusBar)
        m_pStatusBar = dynamic_cast<CProgStatusBar*>(
            platform::FindDescendantById(platform::MainWindow(), platform::kStatusBarId));
    if (!m_pStatusBar)
        return false;
    m_pStatusBar->SetIndicators(int(std::size(kPanes)));
    for (int i = 0; i < int(std::size(kPanes)); ++i) {
        m_pStatusBar->SetPaneText(i, kPanes[i].text);
        int width = kPanes[i].width;
        if (width == 0) {
            // The text's extent and one average character more.
            const QFontMetrics metrics(m_pStatusBar->font());
            width = metrics.horizontalAdvance(QString::fromUtf8(kPanes[i].text))
                + metrics.averageCharWidth();
        }
        m_pStatusBar->SetPaneInfo(i, width, kPanes[i].stretch);
    }
    if (!m_panes)
        m_panes = std::make_unique<ProgStatusPanes>(m_pStatusBar);
    return true;
}

bool CDrawFrame::CreateClient()
{
    m_toyView = std::make_unique<CToyView>();
    m_patView = std::make_unique<CPatView>();
    m_pToyView = m_toyView.get();
    m_pPatView = m_patView.get();
    auto* clientLayout = new QVBoxLayout(m_client);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    CToyView* toy = m_pToyView;
    CPatView* flat = m_pPatView;
    m_wndSplitter.Create(
        m_client, [toy] { return toy->CreateViewWindow(nullptr); },
        [flat] { return flat->CreateViewWindow(nullptr); }, true, kSplitterId);
    if (m_wndSplitter.GetPane(0, 0) == nullptr || m_wndSplitter.GetPane(0, 1) == nullptr)
        return false;
    clientLayout->addWidget(&m_wndSplitter);

    // The views, the frame, the splitter and the document know each other.
    m_viewDoc = std::make_unique<DrawDocViewDocument>(*m_pDoc);
    m_pToyView->SetDocument(m_viewDoc.get(), m_pDoc);
    m_pPatView->SetDocument(m_viewDoc.get());
    m_pToyView->m_pFrame = this;
    m_pToyView->m_pSplitter = &m_wndSplitter;
    m_pToyView->m_pPatView = m_pPatView;
    m_pPatView->m_pFrame = this;
    m_pPatView->m_pSplitter = &m_wndSplitter;
    m_pPatView->m_pToyView = m_pToyView;
    m_pToyView->m_pStatusBar = m_panes.get();
    m_pPatView->m_pStatusBar = m_panes.get();
    m_toyAdapter = std::make_unique<ToyViewDocAdapter>(*m_pToyView, *m_pDoc);
    m_flatAdapter = std::make_unique<FlatViewDocAdapter>(*m_pPatView);
    m_pDoc->SetViews(m_toyAdapter.get(), m_flatAdapter.get());
    m_pDoc->SetFrame(this);
    new LibraryDropFilter(this, m_pToyView);

    // Column 0 takes half of the client; then only the 3D view shows.
    const int half = (width() - m_wndSplitter.GetCxSplitter()) / 2;
    m_wndSplitter.setSizes({std::max(half, m_wndSplitter.SideMinSize(0)),
        std::max(width() - m_wndSplitter.GetCxSplitter() - half, m_wndSplitter.SideMinSize(1))});
    m_rcWindow = geometry();
    m_wndSplitter.ToggleSide(1);
    m_nSplitMode = 0;
    m_nActiveView = 0;
    m_pToyView->OnActivateView(true, m_pToyView, nullptr);
    RouteActiveView();
    return true;
}

void CDrawFrame::InitialUpdate()
{
    m_pToyView->OnInitialUpdate();
    // The flat view is hidden at the start: its context (a window, a context and
    // a texture on the software rasteriser) is made after the first frame, or
    // when the view is shown before that.
    const QWidget* flat = m_pPatView->GetContainer();
    if (!m_pPatView->GetGL().Initialized() && flat && flat->isHidden()) {
        m_pPatView->PutOffContext();
        firstframe::After(this, [view = m_pPatView] { view->CreatePutOffContext(); });
    }
    m_pPatView->OnInitialUpdate();
}

void CDrawFrame::resizeEvent(QResizeEvent* event)
{
    CBarChildFrame::resizeEvent(event);
    m_rcWindow = geometry();
    if (!m_bFirstSize && m_wndSplitter.GetColumnCount() > 1 && width() > 0 && height() > 0) {
        ResizeSplitter();
        if (m_wndMainToolBar && m_wndMainToolBar->isEnabled() && m_wndPrimitiveToolBar)
            DockControlBarLeftOf(m_wndPrimitiveToolBar, m_wndMainToolBar);
    }
    m_bFirstSize = false;
}

// ------------------------------------------------------------------ activation

void CDrawFrame::OnMDIActivate(bool activate)
{
    if (activate) {
        if (!SetUpStatusPanes())
            return;
        ShowBars(true, false);
        platform::Commands().UpdateAll();
        if (m_panes)
            m_panes->SetPaneText(0, "就绪");
        if (m_pDoc)
            m_pDoc->InitialUnitSetting();
        return;
    }
    if (m_pDoc && m_pDoc->m_model.size() > 0 && m_pPatView)
        m_pPatView->Render();
    if (m_pToyView) {
        m_pToyView->m_lButtonHeld = false;
        m_pToyView->m_transformMode = -1;
        m_pToyView->Render();
    }
    if (m_pPatView)
        m_pPatView->Render();
    SaveToolbarStatus();
}

void CDrawFrame::SetActiveView(int which)
{
    if (which != 0 && which != 1)
        return;
    CBaseView* now = which == 0 ? static_cast<CBaseView*>(m_pToyView) : m_pPatView;
    CBaseView* before = which == 0 ? static_cast<CBaseView*>(m_pPatView) : m_pToyView;
    if (!now || !before)
        return;
    const bool changed = m_nActiveView != which;
    m_nActiveView = which;
    if (changed || !now->IsActive()) {
        before->OnActivateView(false, now, before);
        now->OnActivateView(true, now, before);
    }
    RouteActiveView();
    UpdateMenuGate();
    platform::Commands().UpdateAll();
}

void CDrawFrame::RouteActiveView()
{
    // Commands reach the active view first; the flat view has none of its own.
    platform::CommandRegistry& reg = platform::Commands();
    if (m_nActiveView == 0)
        reg.AddTarget(&m_pToyView->m_commandMap, 0);
    else
        reg.RemoveTarget(&m_pToyView->m_commandMap);
}

void CDrawFrame::OnFocusWindowChanged()
{
    QWindow* focus = QGuiApplication::focusWindow();
    if (!focus || !m_pToyView || !m_pPatView)
        return;
    if (focus == m_pToyView->GetGLWindow())
        SetActiveView(0);
    else if (focus == m_pPatView->GetGLWindow())
        SetActiveView(1);
}

void CDrawFrame::ActivateToyPane()
{
    m_wndSplitter.SetActivePane(0, 0);
    SetActiveView(0);
}

void CDrawFrame::ActivateAndClearStatus()
{
    activateWindow();
    if (m_panes)
        m_panes->SetPaneText(0, "");
}

void CDrawFrame::ShowSplitterSide(int side)
{
    if (m_wndSplitter.IsSideHidden(side))
        m_wndSplitter.ToggleSide(side);
    m_nSplitMode = 2;
}

void CDrawFrame::SetToolButtonStates(bool brush, bool line, bool fill, bool pick)
{
    if (m_pColorBar)
        m_pColorBar->SetToolButtonStates(brush, line, fill, pick);
}

void CDrawFrame::SetPaletteButtonColour(std::uint32_t colour)
{
    if (m_pColorBar)
        m_pColorBar->SetPaletteButtonColour(colour);
}

void CDrawFrame::SetColorBar(FrameColorBar* bar)
{
    if (m_pColorBar && m_pColorBar->Widget())
        m_colorBarPlace->layout()->removeWidget(m_pColorBar->Widget());
    m_pColorBar = bar;
    if (bar && bar->Widget()) {
        m_colorBarPlace->layout()->addWidget(bar->Widget());
        bar->SetTargetView(m_pToyView);
        m_colorBarPlace->show();
    } else {
        m_colorBarPlace->hide();
    }
}

void CDrawFrame::RefreshToolBar()
{
    platform::Commands().UpdateAll();
    UpdateMenuGate();
}

int CDrawFrame::FindMenuItem(QMenu* menu, const char* text)
{
    if (!menu || !text)
        return -1;
    const QList<QAction*> items = menu->actions();
    for (int i = 0; i < items.size(); ++i) {
        const QByteArray t = items[i]->text().toUtf8().left(1024);
        if (t == QByteArray(text))
            return i;
    }
    return -1;
}

void CDrawFrame::OnWindowAutomaticsplit()
{
    m_wndSplitter.DoAutomaticSplit();
}

long CDrawFrame::OnProgress(unsigned percent)
{
    if (m_pStatusBar)
        m_pStatusBar->OnProgress(percent);
    return 1;
}

// ------------------------------------------------------------------ help

std::string CDrawFrame::ManualPath()
{
    // Beside the user-interface library.
    std::string folder =
        platform::paths::LibraryFile(reinterpret_cast<void*>(&CDrawFrame::ManualPath), "libAtelion.so");
    const auto slash = folder.rfind('/');
    folder = slash == std::string::npos ? std::string(".") : folder.substr(0, slash);
    return folder + "/QN-Manual.chm";
}

bool CDrawFrame::OnHelp()
{
    const std::string path = ManualPath();
    if (!QFileInfo::exists(QString::fromStdString(path))) {
        platform::Message("找不到用户手册：" + path, platform::MsgIcon::Warning);
        return false;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)))) {
        platform::Message("无法打开用户手册：" + path, platform::MsgIcon::Warning);
        return false;
    }
    return true;
}

// ------------------------------------------------------------------ menus

QMenu* CDrawFrame::DropDownMenuOf(unsigned button) const
{
    if (button == kRenderMode)
        return m_renderModeMenu;
    if (button == kViewPoint)
        return m_viewPointMenu;
    return nullptr;
}

void CDrawFrame::OnToolbarDropDown(unsigned button)
{
    QMenu* menu = DropDownMenuOf(button);
    if (!menu || !m_wndMainToolBar)
        return;
    QWidget* b = m_wndMainToolBar->widgetForAction(platform::Commands().Action(button));
    const QPoint at = b ? b->mapToGlobal(QPoint(0, b->height())) : QCursor::pos();
    menu->exec(at);
}

namespace {

// A popup whose items run their commands through the registry and take their state
// from it when it opens. Its items are its own (their texts may differ from the
// document menu's).
QMenu* BuildDropDown(const std::vector<MenuEntry>& entries, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    for (const MenuEntry& e : entries) {
        if (e.kind != MenuEntry::Command)
            continue;
        QAction* a = menu->addAction(QString::fromStdString(e.text));
        a->setData(e.id);
        const unsigned id = e.id;
        QObject::connect(a, &QAction::triggered, menu, [id] {
            platform::Commands().Execute(id);
            platform::Commands().UpdateAll();
        });
    }
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] {
        for (QAction* a : menu->actions()) {
            const CmdUI ui = platform::Commands().Query(a->data().toUInt());
            a->setEnabled(ui.enabled);
            a->setCheckable(ui.checkSet);
            a->setChecked(ui.check != 0);
        }
    });
    return menu;
}

QMenu* BuildMenu(const MenuEntry& popup, QWidget* parent)
{
    auto* menu = new QMenu(QString::fromStdString(popup.text), parent);
    for (const MenuEntry& e : popup.items) {
        if (e.kind == MenuEntry::Separator) {
            menu->addSeparator();
        } else if (e.kind == MenuEntry::Popup) {
            menu->addMenu(BuildMenu(e, menu));
        } else {
            QAction* a = platform::Commands().Action(e.id);
            menu->addAction(a);
        }
    }
    QObject::connect(menu, &QMenu::aboutToShow, menu, [] { platform::Commands().UpdateAll(); });
    return menu;
}

} // namespace

void CDrawFrame::BuildMenus()
{
    m_renderModeMenu = BuildDropDown(DropDownMenu(kMenuRenderMode), this);
    m_viewPointMenu = BuildDropDown(DropDownMenu(kMenuViewPoint), this);
    if (auto* b = qobject_cast<QToolButton*>(
            m_wndMainToolBar->widgetForAction(platform::Commands().Action(kRenderMode))))
        b->setMenu(m_renderModeMenu);
    if (auto* b = qobject_cast<QToolButton*>(
            m_wndMainToolBar->widgetForAction(platform::Commands().Action(kViewPoint))))
        b->setMenu(m_viewPointMenu);

    // The document's menu takes the main window's menu bar while the window exists.
    m_menuBar = m_pMainFrame->menuBar();
    for (QAction* a : m_menuBar->actions()) {
        m_savedMenuActions.push_back(a);
        m_menuBar->removeAction(a);
    }
    for (const MenuEntry& top : DocumentMenu()) {
        QMenu* menu = BuildMenu(top, this);
        m_menus.push_back(menu);
        m_menuBar->addMenu(menu);
    }
    // The recent files stand above Exit, with a separator of their own.
    if (!m_menus.isEmpty()) {
        QMenu* file = m_menus.front();
        m_recentSeparator = file->insertSeparator(platform::Commands().Action(kAppExit));
        InsertRecentFileActions(file, m_recentSeparator);
        QObject::connect(file, &QMenu::aboutToShow, this, [this] { RefreshRecentFiles(); });
        RefreshRecentFiles();
    }
    // Accelerators work wherever the keyboard is in the main window.
    for (const AcceleratorEntry& acc : DocumentAccelerators()) {
        QAction* a = platform::Commands().Action(acc.id);
        QList<QKeySequence> keys = a->shortcuts();
        const QKeySequence key = QKeySequence::fromString(QString::fromStdString(acc.keys),
            QKeySequence::PortableText);
        if (!keys.contains(key))
            keys.push_back(key);
        a->setShortcuts(keys);
        a->setShortcutContext(Qt::WindowShortcut);
        if (!m_acceleratorActions.contains(a)) {
            m_pMainFrame->addAction(a);
            m_acceleratorActions.push_back(a);
        }
    }
}

void CDrawFrame::RemoveMenus()
{
    for (QAction* a : m_acceleratorActions) {
        a->setShortcuts({});
        if (m_pMainFrame)
            m_pMainFrame->removeAction(a);
    }
    m_acceleratorActions.clear();
    if (m_menuBar) {
        for (QMenu* menu : m_menus)
            m_menuBar->removeAction(menu->menuAction());
        // Those that still exist: the main window may be going down with us.
        for (const QPointer<QAction>& a : m_savedMenuActions)
            if (a)
                m_menuBar->addAction(a);
    }
    for (QMenu* menu : m_menus)
        delete menu;
    m_menus.clear();
    m_savedMenuActions.clear();
}

void CDrawFrame::ApplyCommandTexts()
{
    for (unsigned id : AllCommandIds()) {
        QAction* a = platform::Commands().Action(id);
        const std::string menuText = MenuTextOf(id);
        const std::string strings = LocalCommandString(id);
        const std::string tip = ToolTipOf(strings);
        if (!menuText.empty())
            a->setText(QString::fromStdString(menuText));
        else if (!tip.empty())
            a->setText(QString::fromStdString(tip));
        if (!tip.empty())
            a->setToolTip(QString::fromStdString(tip));
        const std::string prompt = PromptOf(strings);
        if (!prompt.empty())
            a->setStatusTip(QString::fromStdString(prompt));
    }
}

void CDrawFrame::RefreshRecentFiles()
{
    CSysManager* manager = CSysManager::GetInstance();
    const int shown = manager ? RefreshRecentFileActions(manager->RecentFiles()) : 0;
    if (m_recentSeparator)
        m_recentSeparator->setVisible(shown > 0);
}

void CDrawFrame::UpdateMenuGate()
{
    // Top-level menus 1 (edit) and 4 (paint) are greyed with the flat view active.
    for (int position : {1, 4})
        if (position < m_menus.size())
            m_menus[position]->menuAction()->setEnabled(!IsPatViewActive());
}

// ------------------------------------------------------------------ commands

bool CDrawFrame::ToyActive() const
{
    return m_pToyView && m_pToyView->IsActive();
}

bool CDrawFrame::HasParts() const
{
    return m_pDoc && m_pDoc->m_model.size() > 0;
}

void CDrawFrame::RegisterCommands()
{
    auto enable = [](CmdUI& ui) { ui.Enable(); };
    On(kSplitWindow, [] {}, [](CmdUI&) {});
    On(kZoomToModel, [this] { m_pToyView->ZoomToModel(true); }, enable);
    On(kRenderMode, [this] { OnRenderModeCycle(); }, enable);
    On(kViewPoint, [this] { OnViewPointCycle(); }, enable);

    // Undo and redo: the toolbar's and accelerators' ids and the menu's run the same.
    auto undoState = [this](CmdUI& ui) {
        if (ToyActive())
            ui.Enable(m_pDoc->UndoIndex() > 0);
    };
    auto redoState = [this](CmdUI& ui) {
        if (ToyActive())
            ui.Enable(m_pDoc->UndoStepCount() > 0 && m_pDoc->UndoIndex() < m_pDoc->UndoStepCount() - 1);
    };
    for (unsigned id : {kUndo, kMenuUndo})
        On(id, [this] { OnUndo(); }, undoState);
    for (unsigned id : {kRedo, kMenuRedo})
        On(id, [this] { OnRedo(); }, redoState);

    const std::pair<unsigned, int> transforms[] = {{kRotate, 5}, {kMove, 6}, {kScale, 7}};
    for (const auto& [id, mode] : transforms) {
        const int s = mode;
        On(id, [this, s] { OnTransformMode(s); },
            [this, s](CmdUI& ui) {
                ui.Enable(false);
                ui.SetCheck(0);
                if (ToyActive()) {
                    ui.Enable(true);
                    ui.SetCheck(m_pToyView->m_transformMode == s);
                }
            });
    }

    const std::pair<unsigned, std::function<QWidget*()>> bars[] = {
        {kDrawToolBar, [this]() -> QWidget* { return m_wndDrawToolBar; }},
        {kPrimitiveToolBar, [this]() -> QWidget* { return m_wndPrimitiveToolBar; }},
        {kMainToolBar, [this]() -> QWidget* { return m_wndMainToolBar; }},
        {kColorBar, [this]() -> QWidget* { return m_colorBarPlace; }},
    };
    for (const auto& [id, which] : bars) {
        std::function<QWidget*()> bar = which;
        On(id, [this, bar] { OnToggleBar(bar()); },
            [bar](CmdUI& ui) { ui.SetCheck(bar() && !bar()->isHidden()); });
    }

    // Render modes: the drop-down menu's items (handled here) and the document
    // menu's (handled by the 3D view).
    const std::pair<unsigned, int> dropDownModes[] = {{kWire, 0}, {kShade, 1}, {kTransparent, 3}};
    for (const auto& [id, mode] : dropDownModes) {
        const int m = mode;
        On(id, [this, m] { OnSetRenderMode(m); },
            [this, m](CmdUI& ui) {
                if (!HasParts()) {
                    ui.Enable(false);
                    ui.SetCheck(0);
                } else if (ToyActive()) {
                    ui.Enable(true);
                    ui.SetCheck(m_pToyView->m_renderMode == m);
                }
            });
    }
    const std::pair<unsigned, int> menuModes[] = {{kMenuWire, 0}, {kMenuShade, 1}, {kMenuTransparent, 3}};
    for (const auto& [id, mode] : menuModes) {
        const int m = mode;
        OnUpdate(id, [this, m](CmdUI& ui) {
            const bool on = ToyActive() && HasParts();
            ui.Enable(on);
            ui.SetCheck(on && m_pToyView->m_renderMode == m);
        });
    }

    On(kSplitFlatOnly, [this] { OnSplitFlatOnly(); }, [this](CmdUI& ui) {
        ui.Enable();
        ui.SetCheck(m_wndSplitter.GetColumnCount() == 1 && IsPatViewActive());
    });
    On(kSplitToyOnly, [this] { OnSplitToyOnly(); }, [this](CmdUI& ui) {
        ui.Enable();
        ui.SetCheck(m_wndSplitter.GetColumnCount() == 1 && IsToyViewActive());
    });
    On(kSplitBoth, [this] { OnSplitBoth(); }, [this](CmdUI& ui) {
        ui.Enable();
        ui.SetCheck(m_wndSplitter.GetColumnCount() == 2);
    });

    On(kGrid,
        [this] {
            m_pToyView->m_showGrid = !m_pToyView->m_showGrid;
            m_pToyView->Render();
            m_pPatView->Render();
        },
        [this](CmdUI& ui) {
            ui.Enable();
            ui.SetCheck(m_pToyView->m_showGrid);
        });

    for (unsigned id : {kFileSave, kFileSaveAs})
        OnUpdate(id, [this](CmdUI& ui) { ui.Enable(HasParts()); });

    On(kRuler, [this] { OnRulerTool(); }, [this](CmdUI& ui) {
        const bool on = m_pToyView->GetTool() && ToyActive();
        ui.Enable(on);
        ui.SetCheck(on && m_pToyView->ToolMagic() == toolmagic::kRulerMeasure);
    });
    On(kLocalShape, [this] { OnLocalShapeTool(); }, [this](CmdUI& ui) {
        const bool on = m_pToyView->GetTool() && HasParts() && ToyActive();
        ui.Enable(on);
        ui.SetCheck(on && m_pToyView->ToolMagic() == toolmagic::kEditLocalShape);
    });
    OnUpdate(kModelTree, [this](CmdUI& ui) {
        const std::uint32_t magic = m_pToyView->ToolMagic();
        const bool on = m_pToyView->GetTool() && magic != toolmagic::kEditLocalShape
            && magic != toolmagic::kRulerMeasure && HasParts() && ToyActive();
        ui.Enable(on);
        ui.SetCheck(on && m_pToyView->m_treeShown);
    });
    OnUpdate(kTips, [this](CmdUI& ui) {
        ui.Enable();
        ui.SetCheck(m_pToyView->m_showTips);
    });

    On(kBackgroundColour, [this] { OnBackgroundColour(); });
    On(kSketchColour, [this] { OnSketchColour(); });
    On(kModelColour, [this] { OnModelColour(); }, enable);

    On(kSymmetricSketch, [this] { OnSymmetricSketch(); }, [this](CmdUI& ui) {
        ui.Enable(false);
        ui.SetCheck(m_pToyView->m_symmetricSketch);
        SketchDialogTarget* sketch = FreeHandSketchTarget(m_pToyView);
        if (!sketch)
            return;
        const int sub = m_pToyView->GetTool()->FreeHandOps()->GetSubMode();
        const int drawnIn = sketch->SketchSubMode();
        if (sub == 1 || (sub == 11 && drawnIn == 1)) {
            ui.SetCheck(1);
        } else if ((sub == 11 && (drawnIn == 0 || drawnIn == 9 || drawnIn == 35)) || sub == 0
            || sub == 9 || sub == 10 || sub == 35) {
            ui.Enable(true);
        }
    });

    On(kAdvanced, [this] { m_pToyView->m_advanceFun = !m_pToyView->m_advanceFun; },
        [this](CmdUI& ui) {
            ui.Enable();
            ui.SetCheck(m_pToyView->m_advanceFun);
        });

    for (unsigned id : ColorBarControlIds())
        On(id, [] {}, enable);

    On(kUserManual, [this] { OnHelp(); });

    platform::CommandRegistry& reg = platform::Commands();
    reg.AddTarget(this, 20);

    // The document's own commands.
    m_docCommands = std::make_unique<platform::CommandMap>();
    CDrawDoc* doc = m_pDoc;
    m_docCommands->On(kFileNew, [doc] { doc->OnFileNew(); });
    m_docCommands->On(kFileOpen, [doc] { doc->OnToyFileOpen(); });
    m_docCommands->On(kFileSave, [doc] { doc->SaveProject(); });
    m_docCommands->On(kFileSaveAs, [doc] { doc->FileSaveAs(); });
    AddLibraryAndPictureCommands(*m_docCommands, doc);
    m_docCommands->On(kImport, [doc] { doc->ImportFile(); });
    m_docCommands->On(kExport, [doc] { OnFileExport(*doc); },
        [doc](CmdUI& ui) { ui.Enable(doc->CanExport()); });
    m_docCommands->On(kAppendModel, [doc] { AppendToy(*doc); },
        [doc](CmdUI& ui) { ui.Enable(doc->CanAppend()); });
    m_docCommands->On(kSetUnit, [this] { OnUnitAndGrid(false); });
    m_docCommands->On(kSetGridSize, [this] { OnUnitAndGrid(true); });
    reg.AddTarget(m_docCommands.get(), 10);

    m_flatViewGate = std::make_unique<FlatViewGate>(*this);
    reg.AddTarget(m_flatViewGate.get(), -10);
}

void CDrawFrame::OnUndo()
{
    if (ToyActive())
        m_pToyView->UnDo();
}

void CDrawFrame::OnRedo()
{
    if (ToyActive())
        m_pToyView->ReDo();
}

void CDrawFrame::OnTransformMode(int mode)
{
    if (!ToyActive())
        return;
    CToyView& view = *m_pToyView;
    auto freeHand = [&view]() -> FreeHandToolOps* {
        return view.IsFreeHandToolActive() ? view.GetTool()->FreeHandOps() : nullptr;
    };
    if (view.m_transformMode == mode) {
        view.m_transformMode = -1;
        if (FreeHandToolOps* f = freeHand()) {
            f->CurPickedPart() = -1;
            f->PickedParts().clear();
        }
    } else {
        gomb::XToyModel& model = m_pDoc->m_model;
        const gomb::cvector<int> selection = model.selIdx;
        view.ChangeToFreeHandDrawToy();
        view.m_lButtonHeld = false;
        view.m_transformMode = -1;
        view.Render();
        m_pPatView->Render();
        view.m_transformMode = mode;
        FreeHandToolOps* f = freeHand();
        if (f)
            f->SetSubMode(-1);
        model.selIdx = selection;
        if (f && f->PickedParts().size() == 0 && selection.size() > 0) {
            f->PickedParts() = selection;
            f->CurPickedPart() = selection[0];
        }
        for (int i = 0; i < model.size(); ++i) {
            gomb::TMesh& mesh = model.subToys[i].mesh3D;
            mesh.Centre3D = mesh.GetMeshBoxCenter3D();
        }
    }
    m_toyAdapter->UpdateTipsPage();
    // The hint names the transform at once, not only after the mouse moves.
    view.ShowToolHint();
}

void CDrawFrame::OnRenderModeCycle()
{
    if (!ToyActive())
        return;
    int& mode = m_pToyView->m_renderMode;
    if (mode == 0)
        mode = 1;
    else if (mode == 1)
        mode = 3;
    else if (mode == 3)
        mode = 0;
    m_pToyView->Render();
}

void CDrawFrame::OnViewPointCycle()
{
    if (!ToyActive())
        return;
    int& index = m_pToyView->m_viewIndex;
    index = index >= 6 ? 0 : index + 1;
    m_pToyView->SetStandardView(index);
}

void CDrawFrame::OnSetRenderMode(int mode)
{
    if (!ToyActive())
        return;
    m_pToyView->m_renderMode = mode;
    m_pToyView->Render();
}

void CDrawFrame::HideModelTree()
{
    if (DocModelTree* tree = m_toyAdapter->ModelTree())
        tree->Hide();
    m_pToyView->m_treeShown = false;
}

void CDrawFrame::ReturnToFreeHandWithNoPicks()
{
    CToyView& view = *m_pToyView;
    view.ChangeToFreeHandDrawToy();
    if (FActionT* tool = view.GetTool())
        if (FreeHandToolOps* f = tool->FreeHandOps()) {
            f->PickedParts().clear();
            f->CurPickedPart() = -1;
        }
}

void CDrawFrame::OnLocalShapeTool()
{
    CToyView& view = *m_pToyView;
    const std::uint32_t magic = view.ToolMagic();
    if (!view.GetTool()) {
        HideModelTree();
        view.ChangeToEditLocalShape();
    } else if (magic == toolmagic::kEditLocalShape) {
        view.GetTool()->Reset();
        ReturnToFreeHandWithNoPicks();
    } else {
        HideModelTree();
        view.GetTool()->Reset();
        view.m_transformMode = -1;
        view.ChangeToEditLocalShape();
    }
    gomb::XToyModel& model = m_pDoc->m_model;
    for (int i = 0; i < model.size(); ++i) {
        gomb::XSubToy& part = model.subToys[i];
        part.BackUpOriData();
        part.mesh3D.ShowMarkedVert = false;
        for (int v = 0; v < part.mesh3D.GetVNum(); ++v)
            part.mesh3D.GetV(v).Marked = 0;
    }
    m_toyAdapter->UpdateTipsPage();
    view.Render();
}

void CDrawFrame::OnRulerTool()
{
    CToyView& view = *m_pToyView;
    const std::uint32_t magic = view.ToolMagic();
    if (!view.GetTool()) {
        HideModelTree();
        view.ChangeToRulerMeasure();
    } else if (magic == toolmagic::kRulerMeasure) {
        ReturnToFreeHandWithNoPicks();
    } else {
        HideModelTree();
        view.GetTool()->Reset();
        view.ChangeToRulerMeasure();
    }
    m_toyAdapter->UpdateTipsPage();
    view.Render();
}

void CDrawFrame::OnSymmetricSketch()
{
    CToyView& view = *m_pToyView;
    view.m_symmetricSketch = !view.m_symmetricSketch;
    SketchDialogTarget* sketch = FreeHandSketchTarget(&view);
    if (!sketch || view.GetTool()->FreeHandOps()->GetSubMode() != 11)
        return;
    const int drawnIn = sketch->SketchSubMode();
    if (drawnIn == 0 || drawnIn == 9 || drawnIn == 35) {
        sketch->Sketch().m_bSymmetric = view.m_symmetricSketch;
        sketch->MakeSketchSymmetric();
    }
}

void CDrawFrame::OnSplitFlatOnly()
{
    if (m_wndSplitter.GetColumnCount() == 2) {
        m_wndSplitter.ToggleSide(0);
        m_pPatView->ZoomAll();
        m_pToyView->ZoomToModel(true);
    } else if (IsToyViewActive()) {
        m_wndSplitter.ToggleSide(1);
        m_wndSplitter.ToggleSide(0);
        m_pPatView->ZoomAll();
        m_pToyView->ZoomToModel(true);
    }
    m_nSplitMode = 1;
    // The hidden 3D view cannot stay the active view.
    SetActiveView(1);
}

void CDrawFrame::OnSplitToyOnly()
{
    if (m_wndSplitter.GetColumnCount() == 1) {
        if (IsPatViewActive()) {
            m_wndSplitter.ToggleSide(0);
        } else {
            m_nSplitMode = 0;
            return;
        }
    }
    m_wndSplitter.ToggleSide(1);
    m_pToyView->ZoomToModel(true);
    m_pPatView->ZoomAll();
    m_nSplitMode = 0;
    SetActiveView(0);
}

void CDrawFrame::OnSplitBoth()
{
    if (m_wndSplitter.GetColumnCount() == 1)
        m_wndSplitter.ToggleSide(IsPatViewActive() ? 0 : 1);
    m_pPatView->ZoomAll();
    m_pToyView->ZoomToModel(true);
    m_nSplitMode = 2;
}

void CDrawFrame::OnToggleBar(QWidget* bar)
{
    if (!bar)
        return;
    bar->setVisible(bar->isHidden());
    if (auto* tb = dynamic_cast<CMyToolBar*>(bar))
        tb->m_bVisible = !tb->isHidden();
}

void CDrawFrame::OnBackgroundColour()
{
    if (ToyActive())
        ChooseViewColour(m_pToyView->m_bgColor);
}

void CDrawFrame::OnSketchColour()
{
    if (ToyActive())
        ChooseViewColour(m_pToyView->m_sketchColor);
}

bool CDrawFrame::ChooseViewColour(std::uint32_t& colour)
{
    std::uint32_t c = colour;
    if (!m_chooseColour || !m_chooseColour(c))
        return false;
    colour = c;
    m_pToyView->Render();
    return true;
}

void CDrawFrame::OnUnitAndGrid(bool gridFirst)
{
    if (!m_pDoc)
        return;
    CUnitGridDlg dlg(m_pDoc->m_unit, m_pDoc->m_precision, m_pDoc->GetGridSize(), gridFirst, this);
    if (ToyViewCommands::RunModal(dlg) == QDialog::Accepted)
        m_pDoc->SetUnitAndGrid(dlg.Unit(), dlg.Precision(), dlg.GridSize());
}

void CDrawFrame::OnModelColour()
{
    // The colour new parts are drawn and painted in; it is kept as "ModelColor".
    if (ChooseViewColour(m_pToyView->m_curColor))
        SetPaletteButtonColour(m_pToyView->m_curColor);
}
