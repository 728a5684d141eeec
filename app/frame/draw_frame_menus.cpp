// The document window's menus: the document menu built from the command table
// in the main window's menu bar while the window is active, the main toolbar's
// drop-down menus, the commands' texts, the recent files and the gate that turns
// the edit and paint menus off while the flat view is active.
#include "app/frame/draw_frame.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

#include <utility>

#include "app/frame/command_table.h"
#include "app/frame/recent_files_menu.h"
#include "app/views/toy_view.h"
#include "platform/command_registry.h"
#include "services/sys_manager.h"

using namespace cmd;
using platform::CmdUI;

QMenu* CDrawFrame::DropDownMenuOf(unsigned button) const
{
    if (button == kRenderMode)
        return m_renderModeMenu;
    if (button == kViewPoint)
        return m_viewPointMenu;
    return nullptr;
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
    // Split buttons: a click on the button runs its command, a click on the
    // arrow beside it opens the menu.
    for (auto [button, menu] : {std::pair{kRenderMode, m_renderModeMenu}, std::pair{kViewPoint, m_viewPointMenu}})
        if (auto* b = qobject_cast<QToolButton*>(
                m_wndMainToolBar->widgetForAction(platform::Commands().Action(button)))) {
            b->setMenu(menu);
            b->setPopupMode(QToolButton::MenuButtonPopup);
        }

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
    // A menu that closes leaves its picture over the 3D view until the view's
    // next frame: a long command that follows draws the view first.
    QList<QMenu*> all = {m_renderModeMenu, m_viewPointMenu};
    for (QMenu* menu : m_menus)
        all << menu << menu->findChildren<QMenu*>();
    for (QMenu* menu : all)
        QObject::connect(menu, &QMenu::aboutToHide, this, [this] {
            if (m_pToyView)
                m_pToyView->NoteCoveredByMenu();
        });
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
