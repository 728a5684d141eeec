/*
 * Keeps menu bars by id in one table and turns a single submenu into a QMenu when asked.
 * TrackPopup finds the bar, has Build fill a fresh menu, with the update handler setting each
 * command's state, and runs it until a choice or dismissal. The table has no lock, so concurrent
 * calls need outside ordering.
 */
#include "platform/popup_menus.h"

#include <QAction>
#include <QMenu>

#include <map>
#include <memory>

namespace platform {
namespace menus {

namespace {

std::map<int, std::vector<MenuItem>>& Table()
{
    static std::map<int, std::vector<MenuItem>> table;
    return table;
}

void Fill(QMenu* menu, const std::vector<MenuItem>& items, const UpdateHandler& update)
{
    for (const MenuItem& item : items) {
        if (item.separator) {
            menu->addSeparator();
        } else if (!item.items.empty()) {
            QMenu* sub = menu->addMenu(QString::fromStdString(item.text));
            Fill(sub, item.items, update);
        } else {
            QAction* a = menu->addAction(QString::fromStdString(item.text));
            a->setData(item.command);
            // Without a handler, or when it leaves both flags alone, the command shows enabled and
            // unticked.
            bool enabled = true, checked = false;
            if (update)
                update(item.command, enabled, checked);
            a->setEnabled(enabled);
            if (checked) {
                a->setCheckable(true);
                a->setChecked(true);
            }
        }
    }
}

} // namespace

void Register(int menuId, std::vector<MenuItem> bar)
{
    Table()[menuId] = std::move(bar);
}

void Unregister(int menuId)
{
    Table().erase(menuId);
}

const std::vector<MenuItem>* Find(int menuId)
{
    auto it = Table().find(menuId);
    // Points into the table: registering other ids leaves it valid, while Unregister of this id
    // ends it.
    return it == Table().end() ? nullptr : &it->second;
}

QMenu* Build(const MenuItem& submenu, QWidget* parent, const UpdateHandler& update)
{
    QMenu* menu = new QMenu(parent);
    menu->setTitle(QString::fromStdString(submenu.text));
    Fill(menu, submenu.items, update);
    return menu;
}

int TrackPopup(int menuId, int screenX, int screenY, const UpdateHandler& update, int index)
{
    const std::vector<MenuItem>* bar = Find(menuId);
    if (!bar || index < 0 || index >= int(bar->size()))
        return 0;
    // A copy: a command handler run while the menu is open may replace the registration.
    MenuItem sub = (*bar)[size_t(index)];
    std::unique_ptr<QMenu> menu(Build(sub, nullptr, update));
    QAction* chosen = menu->exec(QPoint(screenX, screenY));
    // A dismissed menu gives null, hence 0; the number is read before the unique_ptr deletes the
    // menu.
    return chosen ? chosen->data().toInt() : 0;
}

} // namespace menus
} // namespace platform
