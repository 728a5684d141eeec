#pragma once
// What the main window shows while no document is open: its menu, toolbar,
// accelerators and status panes, with the prompts of its commands.
#include <string>
#include <vector>

namespace mainres {

struct MenuItem {
    unsigned id = 0;       // 0: separator
    const char* text = ""; // "&Open...\tCtrl+O"
    bool placeholder = false; // shown, never enabled
};
struct Menu {
    const char* title;
    std::vector<MenuItem> items;
};
struct Accelerator {
    const char* keys; // QKeySequence portable text
    unsigned id;
};
struct Indicator {
    unsigned id;
    const char* text;
};

constexpr const char* kTitle = "Quillon";
constexpr const char* kReady = "Ready";

const std::vector<Menu>& MainMenu();
// Toolbar buttons in order; 0 is a separator.
const std::vector<unsigned>& ToolbarButtons();
// The name of a toolbar button's picture among the toolbar pictures; empty for none.
std::string ToolbarImage(unsigned id);
const std::vector<Accelerator>& Accelerators();
// The panes after the message pane.
const std::vector<Indicator>& Indicators();
// The status-bar prompt of a command (first line of its string) and its tooltip
// (second line); empty when it has none.
std::string Prompt(unsigned id);
std::string Tooltip(unsigned id);

} // namespace mainres
