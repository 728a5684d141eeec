// The document window's life cycle: it makes its toolbars in the main window,
// the splitter with the 3D and the flat view, the place of the colour bar, its
// commands and menus, and takes them all down again. Its commands are in
// draw_frame_commands.cpp, its menus in draw_frame_menus.cpp, the panes, the
// active view and the bars' buttons in draw_frame_panes.cpp.
#include "app/frame/draw_frame.h"

#include <QApplication>
#include <QColorDialog>
#include <QGuiApplication>
#include <QMainWindow>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

#include "app/frame/color_toolbar.h"
#include "app/frame/command_table.h"
#include "app/frame/library_drop.h"
#include "app/frame/toolbar_images.h"
#include "app/frame/view_adapters.h"
#include "app/model/draw_doc.h"
#include "app/model/draw_doc_view_document.h"
#include "app/views/pat_view.h"
#include "app/views/toy_view.h"
#include "platform/command_registry.h"
#include "platform/control_id.h"
#include "platform/keyboard_return.h"
#include "services/log.h"
#include "services/sys_manager.h"
#include "viewlib/first_frame.h"

using namespace cmd;

namespace {

// Windows colour reference (0x00BBGGRR) and QColor.
QColor ToQColor(std::uint32_t c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

std::uint32_t FromQColor(const QColor& c)
{
    return std::uint32_t(c.red()) | (std::uint32_t(c.green()) << 8) | (std::uint32_t(c.blue()) << 16);
}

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
    QObject::disconnect(m_focusWidgetConnection);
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
    // The splitter marks the pane whose widget has the focus; the frame's active
    // view follows the same widget, so border, menus and commands agree.
    m_focusWidgetConnection = QObject::connect(qApp, &QApplication::focusChanged, this,
        [this](QWidget*, QWidget* now) { OnFocusWidgetChanged(now); });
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
    auto* drops = new LibraryDropFilter(this, m_pToyView, &m_pDoc->ForExchange());
    drops->PassDragsOn(m_pToyView->GetContainer());
    drops->PassDragsOn(m_pPatView->GetContainer());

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
