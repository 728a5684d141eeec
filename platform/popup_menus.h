#pragma once
// Popup menus kept under the numeric menu ids the views and tools ask for.
// A registered menu is a bar of submenus; a popup shows one of them. The
// chosen command comes back as its number, for the caller to dispatch.
#include <functional>
#include <string>
#include <vector>

class QMenu;
class QWidget;

namespace platform {
namespace menus {

struct MenuItem {
    int command = 0;           // 0 for a separator or a submenu
    std::string text;          // UTF-8; "&" marks the mnemonic
    std::vector<MenuItem> items; // non-empty: a submenu
    bool separator = false;

    static MenuItem Command(int id, std::string text)
    {
        MenuItem m;
        m.command = id;
        m.text = std::move(text);
        return m;
    }
    static MenuItem Separator()
    {
        MenuItem m;
        m.separator = true;
        return m;
    }
    static MenuItem Submenu(std::string text, std::vector<MenuItem> items)
    {
        MenuItem m;
        m.text = std::move(text);
        m.items = std::move(items);
        return m;
    }
};

// Sets the enabled and ticked state of a command before the menu shows.
using UpdateHandler = std::function<void(int command, bool& enabled, bool& checked)>;

// Registers (or replaces) the menu of an id: its top-level entries are submenus.
void Register(int menuId, std::vector<MenuItem> bar);
void Unregister(int menuId);
// The registered bar, or nullptr.
const std::vector<MenuItem>* Find(int menuId);

// Builds a QMenu of one submenu's items (nested submenus included); each
// action carries its command number as data. The caller owns the menu.
QMenu* Build(const MenuItem& submenu, QWidget* parent, const UpdateHandler& update);

// Shows submenu `index` of the menu `menuId` at the screen point and waits for
// the choice: the command number, or 0 when nothing was chosen or the menu
// (or the submenu) does not exist.
int TrackPopup(int menuId, int screenX, int screenY, const UpdateHandler& update = {},
    int index = 0);

} // namespace menus
} // namespace platform
