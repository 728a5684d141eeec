#pragma once
// The one table of the modelling window's commands (their ids are in
// command_ids.h) that the menus, the toolbars, the accelerators and the tests
// share: the menu of the document window (146) with its texts, the drop-down
// menus of the main toolbar (150 render mode, 203 view point), the
// accelerators, the three toolbars and the string table (status-bar prompt and
// tooltip of each command, in Chinese and in English).
#include <string>
#include <vector>

#include "app/views/command_ids.h"

// One entry of a menu: a command, a separator or a popup with its own entries.
struct MenuEntry {
    enum Kind { Command, Separator, Popup };
    Kind kind = Command;
    unsigned id = 0;   // the command (Command only)
    std::string text;  // UTF-8; "\t" separates the accelerator's text
    bool greyed = false; // greyed in the resource (the update rules decide at run time)
    std::vector<MenuEntry> items; // Popup only
};

// An accelerator: a key chord and the command it sends.
struct AcceleratorEntry {
    std::string keys; // portable key text ("Ctrl+Shift+V", "Del", "F1")
    unsigned id;
};

// A toolbar: its resource and control id, its title and its buttons (0 = separator).
struct ToolbarSpec {
    unsigned id;
    std::string title;
    std::vector<unsigned> buttons;
};

// A command's string: status-bar prompt and, after a newline, its tooltip.
struct CommandString {
    unsigned id;
    const char* chinese;
    const char* english;
};

// The menu bar of the document window (menu 146): its top-level popups in order.
const std::vector<MenuEntry>& DocumentMenu();
// The drop-down menus of the main toolbar: the entries of menu 150 or 203, empty
// for any other id.
const std::vector<MenuEntry>& DropDownMenu(unsigned menuId);
// Accelerators 146 in resource order.
const std::vector<AcceleratorEntry>& DocumentAccelerators();
// The three toolbars: main (146), drawing (103), primitives (271).
const std::vector<ToolbarSpec>& DocumentToolbars();
// Every command string (both languages), by id.
const std::vector<CommandString>& CommandStrings();

// The string of a command in one language ("prompt\ntooltip"); empty when the
// table has none. An English entry missing from the table falls back to the Chinese.
std::string CommandStringOf(unsigned id, bool chinese);
// The parts of such a string.
std::string PromptOf(const std::string& commandString);
std::string ToolTipOf(const std::string& commandString);
// The language the interface speaks, as Qt names a locale: that of the menus above,
// which exist in Chinese only. The toolbars' texts, the prompts and Qt's own dialogs
// and buttons follow it, so that no window mixes two languages.
constexpr const char* kInterfaceLocale = "zh_CN";
// Whether the interface language (kInterfaceLocale) is Chinese.
bool UiLanguageIsChinese();
// The string the running program shows: the language resource's copy when it has
// one, else the table's in the interface language.
std::string LocalCommandString(unsigned id);

// The menu text of a command in menu 146 (the first item with that id), empty
// when the menu has none.
std::string MenuTextOf(unsigned id);
// Every command id the tables name (menus, accelerators, toolbars, strings), sorted.
std::vector<unsigned> AllCommandIds();
