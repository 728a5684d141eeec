#include "shell/main_frame.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMoveEvent>
#include <QPainter>
#include <QShortcut>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTimerEvent>
#include <QToolBar>
#include <QUrl>

#include "platform/command_registry.h"
#include "platform/control_id.h"
#include "platform/paths.h"
#include "services/prog_status_bar.h"
#include "services/sys_manager.h"
#include "shell/command_ids.h"
#include "shell/drop_files.h"
#include "shell/main_frame_resources.h"
#include "shell/program_icon.h"
#include "shell/splash_wnd.h"
#include "viewlib/bar_child_frame.h"

namespace {

constexpr int kFrameTimerMs = 1000000;

QString FromUtf8(const std::string& s)
{
    return QString::fromUtf8(s.c_str());
}

// A 16 by 15 button picture with a small drawn glyph.
QIcon GlyphIcon(unsigned id)
{
    QPixmap pixmap(16, 15);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(40, 40, 40);
    p.setPen(QPen(ink, 1));
    switch (id) {
    case shellcmd::ID_FILE_NEW:
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF({QPointF(3, 1), QPointF(10, 1), QPointF(13, 4), QPointF(13, 14),
                                 QPointF(3, 14)}));
        p.drawLine(QPointF(10, 1), QPointF(10, 4));
        p.drawLine(QPointF(10, 4), QPointF(13, 4));
        break;
    case shellcmd::ID_FILE_OPEN:
        p.setBrush(QColor(240, 200, 80));
        p.drawRect(QRectF(1.5, 4.5, 11, 9));
        p.setBrush(QColor(250, 225, 120));
        p.drawPolygon(QPolygonF({QPointF(3.5, 7.5), QPointF(15, 7.5), QPointF(12.5, 13.5),
                                 QPointF(1.5, 13.5)}));
        break;
    case shellcmd::ID_FILE_SAVE:
        p.setBrush(QColor(60, 90, 170));
        p.drawRect(QRectF(1.5, 1.5, 12, 12));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4, 2, 7, 4));
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(QRectF(4, 9, 7, 4.5));
        break;
    case shellcmd::ID_EDIT_CUT:
        p.drawEllipse(QRectF(2, 9, 4, 4));
        p.drawEllipse(QRectF(10, 9, 4, 4));
        p.drawLine(QPointF(5, 9), QPointF(11, 1));
        p.drawLine(QPointF(11, 9), QPointF(5, 1));
        break;
    case shellcmd::ID_EDIT_COPY:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, 1.5, 8, 9));
        p.drawRect(QRectF(6.5, 4.5, 8, 9));
        break;
    case shellcmd::ID_EDIT_PASTE:
        p.setBrush(QColor(190, 140, 80));
        p.drawRect(QRectF(1.5, 2.5, 10, 11));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6.5, 5.5, 8, 9));
        break;
    case shellcmd::ID_FILE_PRINT_PREVIEW:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, 1.5, 9, 12));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(7, 6, 5, 5));
        p.drawLine(QPointF(11.5, 10.5), QPointF(15, 14));
        break;
    case shellcmd::ID_APP_ABOUT:
        p.setBrush(QColor(250, 240, 150));
        p.drawEllipse(QRectF(1.5, 0.5, 13, 13));
        p.setFont(QFont(QStringLiteral("DejaVu Sans"), 7, QFont::Bold));
        p.drawText(QRectF(1.5, 0.5, 13, 13), Qt::AlignCenter, QStringLiteral("?"));
        break;
    default: break;
    }
    p.end();
    return QIcon(pixmap);
}

} // namespace

CMainFrame::CMainFrame() : m_title(QString::fromUtf8(mainres::kTitle))
{
    setWindowTitle(m_title);
    // The application's icon when the start has set it: reading the pictures
    // again costs a noticeable part of the start.
    const QIcon shared = QApplication::windowIcon();
    setWindowIcon(shared.isNull() ? ProgramIcon(platform::paths::ProgramDir()) : shared);
    // The style of a main window that may be resized, minimised and maximised.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
}

CMainFrame::~CMainFrame()
{
    QObject::disconnect(m_idleConnection);
    KillFrameTimer();
}

bool CMainFrame::Create()
{
    if (!BuildToolBar() || !BuildStatusBar())
        return false;
    BuildMenu();
    ShowOwnMenu(true);
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks
                   | QMainWindow::AllowTabbedDocks);
    m_nTimer = startTimer(kFrameTimerMs);
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        m_idleConnection = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock,
                                            this, [this] { OnIdleUpdateCmdUI(); });
    CSplashWnd::ShowSplashScreen(this, true);
    return true;
}

QAction* CMainFrame::MakeAction(unsigned id, const std::string& text)
{
    auto* action = new QAction(FromUtf8(text), this);
    const std::string prompt = mainres::Prompt(id);
    if (!prompt.empty())
        action->setStatusTip(FromUtf8(prompt));
    const std::string tip = mainres::Tooltip(id);
    if (!tip.empty())
        action->setToolTip(FromUtf8(tip));
    QObject::connect(action, &QAction::triggered, this,
                     [id] { platform::Commands().Execute(id); });
    m_actions.emplace_back(id, action);
    return action;
}

QAction* CMainFrame::OwnAction(unsigned id) const
{
    for (const auto& entry : m_actions)
        if (entry.first == id)
            return entry.second;
    return nullptr;
}

void CMainFrame::BuildMenu()
{
    for (const mainres::Menu& def : mainres::MainMenu()) {
        auto* menu = new QMenu(QString::fromUtf8(def.title), this);
        for (const mainres::MenuItem& item : def.items) {
            if (item.id == 0) {
                menu->addSeparator();
                continue;
            }
            QAction* action = MakeAction(item.id, item.text);
            if (item.placeholder) {
                action->setEnabled(false);
                action->setProperty("placeholder", true);
            }
            menu->addAction(action);
        }
        QObject::connect(menu, &QMenu::aboutToShow, this, [this] { UpdateOwnActions(); });
        m_menus.push_back(menu);
    }
    // The accelerators work only while the frame's own menu is shown: a document
    // window brings its own.
    for (const mainres::Accelerator& acc : mainres::Accelerators()) {
        auto* shortcut = new QShortcut(QKeySequence(QString::fromLatin1(acc.keys)), this);
        shortcut->setContext(Qt::WindowShortcut);
        const unsigned id = acc.id;
        QObject::connect(shortcut, &QShortcut::activated, this,
                         [id] { platform::Commands().Execute(id); });
        m_shortcuts.push_back(shortcut);
    }
}

bool CMainFrame::BuildToolBar()
{
    m_wndToolBar = new QToolBar(QStringLiteral("Standard"), this);
    m_wndToolBar->setObjectName(QStringLiteral("MainToolBar"));
    platform::SetControlId(m_wndToolBar, shellcmd::kMainToolBarId);
    m_wndToolBar->setIconSize(QSize(16, 15));
    m_wndToolBar->setMovable(true);
    m_wndToolBar->setFloatable(true);
    m_wndToolBar->setAllowedAreas(Qt::AllToolBarAreas);
    for (unsigned id : mainres::ToolbarButtons()) {
        if (id == 0) {
            m_wndToolBar->addSeparator();
            continue;
        }
        QAction* action = MakeAction(id, mainres::Tooltip(id));
        action->setIcon(GlyphIcon(id));
        m_wndToolBar->addAction(action);
    }
    addToolBar(Qt::TopToolBarArea, m_wndToolBar);
    return true;
}

bool CMainFrame::BuildStatusBar()
{
    m_wndStatusBar = new CProgStatusBar(this, platform::kStatusBarId);
    SetOwnPanes();
    setStatusBar(m_wndStatusBar);
    return true;
}

void CMainFrame::SetOwnPanes()
{
    const auto& indicators = mainres::Indicators();
    m_wndStatusBar->SetIndicators(int(indicators.size()) + 1);
    m_wndStatusBar->SetPaneInfo(0, 0, true);
    m_wndStatusBar->SetPaneText(0, mainres::kReady);
    const QFontMetrics metrics(m_wndStatusBar->font());
    for (std::size_t i = 0; i < indicators.size(); ++i) {
        // A lock indicator shows its text only while its key is on; its width is
        // kept for the text.
        const int width = metrics.horizontalAdvance(QString::fromLatin1(indicators[i].text)) + 12;
        m_wndStatusBar->SetPaneInfo(int(i) + 1, width, false);
        m_wndStatusBar->SetPaneText(int(i) + 1, std::string());
    }
    m_tipShown = false;
}

CBarChildFrame* CMainFrame::ActiveChild() const
{
    return dynamic_cast<CBarChildFrame*>(centralWidget());
}

void CMainFrame::ShowOwnMenu(bool show)
{
    if (show == m_ownMenuShown)
        return;
    m_ownMenuShown = show;
    QMenuBar* bar = menuBar();
    for (QMenu* menu : m_menus) {
        if (show)
            bar->addMenu(menu);
        else
            bar->removeAction(menu->menuAction());
    }
    for (QShortcut* shortcut : m_shortcuts)
        shortcut->setEnabled(show);
}

void CMainFrame::UpdateOwnActions()
{
    for (const auto& entry : m_actions) {
        if (entry.second->property("placeholder").toBool())
            continue;
        entry.second->setEnabled(platform::Commands().Query(entry.first).enabled);
    }
}

void CMainFrame::OnIdleUpdateCmdUI()
{
    if (m_inIdle)
        return;
    m_inIdle = true;
    CBarChildFrame* child = ActiveChild();
    if (CSysManager* manager = CSysManager::GetInstance())
        manager->SetAppText();
    const bool lastGone = m_pLastActiveChild && !m_lastChildGuard;
    if (child != m_pLastActiveChild || lastGone || m_firstIdle) {
        m_firstIdle = false;
        CBarChildFrame* previous = m_lastChildGuard.data();
        if (previous)
            previous->ShowBars(false, true);
        else if (!m_pLastActiveChild && m_wndToolBar)
            m_wndToolBar->hide();
        if (child) {
            child->ShowBars(true, false);
        } else {
            if (m_wndToolBar)
                m_wndToolBar->show();
            if (m_pLastActiveChild)
                SetOwnPanes(); // the document window had put its own
        }
        ShowOwnMenu(child == nullptr);
        m_pLastActiveChild = child;
        m_lastChildGuard = child;
    }
    UpdateCaption();
    platform::Commands().UpdateAll();
    if (m_ownMenuShown || m_wndToolBar->isVisible())
        UpdateOwnActions();
    m_inIdle = false;
}

void CMainFrame::OnSetAppText(const std::string& text)
{
    m_title = FromUtf8(text);
    UpdateCaption();
}

void CMainFrame::UpdateCaption()
{
    QString caption = m_title;
    if (CBarChildFrame* child = ActiveChild())
        if (!child->windowTitle().isEmpty())
            caption += QStringLiteral(" - ") + child->windowTitle();
    if (caption != windowTitle())
        setWindowTitle(caption);
}

void CMainFrame::OnDropFiles(const std::vector<std::string>& paths)
{
    if (CSysManager* manager = CSysManager::GetInstance())
        OpenDroppedFiles(*manager, paths, m_ensureDocument);
}

void CMainFrame::KillFrameTimer()
{
    if (m_nTimer) {
        killTimer(m_nTimer);
        m_nTimer = 0;
    }
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (m_closeHandler && !m_closeHandler()) {
        event->ignore();
        return;
    }
    if (m_closeDocuments)
        m_closeDocuments();
    event->accept();
}

void CMainFrame::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    // The document window keeps the windows that float beside it in place.
    if (CBarChildFrame* child = ActiveChild()) {
        QMoveEvent moved(event->pos(), event->oldPos());
        QCoreApplication::sendEvent(child, &moved);
    }
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData() && event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        QMainWindow::dragEnterEvent(event);
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    if (!event->mimeData() || !event->mimeData()->hasUrls()) {
        QMainWindow::dropEvent(event);
        return;
    }
    std::vector<std::string> paths;
    for (const QUrl& url : event->mimeData()->urls())
        paths.push_back(url.isLocalFile() ? std::string(url.toLocalFile().toUtf8().constData())
                                          : std::string());
    event->acceptProposedAction();
    OnDropFiles(paths);
}

void CMainFrame::timerEvent(QTimerEvent* event)
{
    // The frame's own timer has nothing to do on its ticks.
    QMainWindow::timerEvent(event);
}

bool CMainFrame::event(QEvent* event)
{
    if (event->type() == QEvent::StatusTip && m_wndStatusBar) {
        // A command's prompt while the pointer is on it; then the pane's own text again.
        const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
        if (!tip.isEmpty()) {
            if (!m_tipShown)
                m_textBeforeTip = m_wndStatusBar->GetPaneText(0);
            m_tipShown = true;
            m_wndStatusBar->SetPaneText(0, tip.toUtf8().constData());
        } else if (m_tipShown) {
            m_tipShown = false;
            m_wndStatusBar->SetPaneText(0, m_textBeforeTip);
        }
        return true;
    }
    return QMainWindow::event(event);
}
