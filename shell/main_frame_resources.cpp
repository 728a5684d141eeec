/*
 * Holds the fixed tables the main window is built from, keyed by command id, and the lookups into
 * them. Each table is a static local, filled on the first call and unchanged afterwards, so the
 * references handed out stay valid while the program runs. A command's texts are kept once in
 * CommandStrings and serve both its menu entry and its toolbar button.
 */
#include "shell/main_frame_resources.h"

#include <map>

#include "shell/command_ids.h"

namespace mainres {

using namespace shellcmd;

namespace {

// Neither pointer may be null, since both are turned into std::string; a missing text is written
// as "".
struct Strings {
    const char* prompt;
    const char* tip;
};

const std::map<unsigned, Strings>& CommandStrings()
{
    static const std::map<unsigned, Strings> strings = {
        {ID_FILE_NEW, {"Create a new document", "New"}},
        {ID_FILE_OPEN, {"Open an existing document", "Open"}},
        {ID_FILE_CLOSE, {"Close the active document", "Close"}},
        {ID_FILE_SAVE, {"Save the active document", "Save"}},
        {ID_FILE_PRINT_SETUP, {"Change the printer and printing options", "Print Setup"}},
        {ID_FILE_PRINT, {"Print the active document", "Print"}},
        {ID_FILE_PRINT_PREVIEW, {"Display full pages", "Print Preview"}},
        {ID_FILE_MRU_FILE1, {"Open this document", ""}},
        {ID_EDIT_COPY, {"Copy the selection and put it on the Clipboard", "Copy"}},
        {ID_EDIT_CUT, {"Cut the selection and put it on the Clipboard", "Cut"}},
        {ID_EDIT_PASTE, {"Insert Clipboard contents", "Paste"}},
        {ID_EDIT_UNDO, {"Undo the last action", "Undo"}},
        {ID_APP_ABOUT, {"Display program information, version number and copyright", "About"}},
        {ID_APP_EXIT, {"Quit the application; prompts to save documents", "Exit"}},
        {ID_NEXT_PANE, {"Switch to the next window pane", "Next Pane"}},
        {ID_PREV_PANE, {"Switch back to the previous window pane", "Previous Pane"}},
    };
    return strings;
}

} // namespace

// The part of a text after the tab is only displayed; the key itself works through the entry in
// Accelerators, so the two must be changed together. The third value marks the placeholder where
// the recent files are inserted.
const std::vector<Menu>& MainMenu()
{
    static const std::vector<Menu> menu = {
        {"&File",
         {{ID_FILE_NEW, "&New"},
          {ID_FILE_OPEN, "&Open...\tCtrl+O"},
          {0, ""},
          {ID_FILE_PRINT_SETUP, "P&rint Setup..."},
          {0, ""},
          {ID_FILE_MRU_FILE1, "Recent File", true},
          {0, ""},
          {ID_FILE_CLOSE, "&Close"},
          {ID_APP_EXIT, "E&xit"}}},
        {"&Help", {{ID_APP_ABOUT, "&About Quillon..."}}},
    };
    return menu;
}

// A new button also needs a picture name in ToolbarImage and a tip in CommandStrings, because the
// tip becomes the action's text.
const std::vector<unsigned>& ToolbarButtons()
{
    static const std::vector<unsigned> buttons = {
        ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, 0,
        ID_FILE_PRINT_PREVIEW, ID_APP_ABOUT};
    return buttons;
}

std::string ToolbarImage(unsigned id)
{
    static const std::map<unsigned, const char*> names = {
        {ID_FILE_NEW, "file_new"},     {ID_FILE_OPEN, "file_open"},
        {ID_FILE_SAVE, "file_save"},   {ID_EDIT_CUT, "edit_cut"},
        {ID_EDIT_COPY, "edit_copy"},   {ID_EDIT_PASTE, "edit_paste"},
        {ID_FILE_PRINT_PREVIEW, "print_preview"}, {ID_APP_ABOUT, "about"},
    };
    const auto it = names.find(id);
    return it == names.end() ? std::string() : std::string(it->second);
}

// A command may be listed under several keys, and each entry gets a shortcut of its own: Ctrl+Z
// and Alt+Backspace both run ID_EDIT_UNDO.
const std::vector<Accelerator>& Accelerators()
{
    static const std::vector<Accelerator> keys = {
        {"Ctrl+N", ID_FILE_NEW},       {"Ctrl+O", ID_FILE_OPEN},      {"Ctrl+S", ID_FILE_SAVE},
        {"Ctrl+P", ID_FILE_PRINT},     {"Ctrl+Z", ID_EDIT_UNDO},      {"Ctrl+X", ID_EDIT_CUT},
        {"Ctrl+C", ID_EDIT_COPY},      {"Ctrl+V", ID_EDIT_PASTE},     {"Alt+Backspace", ID_EDIT_UNDO},
        {"Shift+Del", ID_EDIT_CUT},    {"Ctrl+Ins", ID_EDIT_COPY},    {"Shift+Ins", ID_EDIT_PASTE},
        {"F6", ID_NEXT_PANE},          {"Shift+F6", ID_PREV_PANE},
    };
    return keys;
}

// The position decides the pane, entry 0 going to pane 1, while the id decides which lock is read.
// Reordering therefore moves the panes without mixing up the locks.
const std::vector<Indicator>& Indicators()
{
    static const std::vector<Indicator> panes = {
        {ID_INDICATOR_EXT, "EXT"},
        {ID_INDICATOR_CAPS, "CAP"},
        {ID_INDICATOR_NUM, "NUM"},
        {ID_INDICATOR_SCRL, "SCRL"},
    };
    return panes;
}

// An unknown id gives an empty string, and MakeAction then sets no status tip.
std::string Prompt(unsigned id)
{
    auto it = CommandStrings().find(id);
    return it == CommandStrings().end() ? std::string() : it->second.prompt;
}

// Empty for an unknown id and also for a known one without a tip, such as ID_FILE_MRU_FILE1.
// MakeAction then sets none, and Qt derives the tooltip from the action's text.
std::string Tooltip(unsigned id)
{
    auto it = CommandStrings().find(id);
    return it == CommandStrings().end() ? std::string() : it->second.tip;
}

} // namespace mainres
