#pragma once
// The icon the program's windows show: its pictures from beside the program
// ("icon/hicolor/<size>/apps/quillon.png"), one per size, so that the desktop
// picks a sharp one for the title bar, the task switcher and the dock.
#include <QIcon>

#include <string>

// Starts decoding the icon's pictures on a pool thread, beside the start.
void StartReadingProgramIcon(const std::string& programDir);
// The icon from the pictures below programDir; null when none is there. Takes
// the pictures started for that folder (waiting for them), else reads them.
QIcon ProgramIcon(const std::string& programDir);
