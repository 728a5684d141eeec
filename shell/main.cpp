// The Quillon program.
#include <QApplication>

#include <clocale>
#include <string>
#include <vector>

#include "platform/memory_return.h"
#include "shell/program_start.h"
#include "shell/quillon_app.h"

int main(int argc, char** argv)
{
    // Before anything is drawn: the software renderer's frames reuse one
    // another's freed memory instead of faulting in fresh pages every frame.
    platform::KeepHeapTopBetweenFrames();
    QApplication app(argc, argv);
    // Numbers in the system's text formats are read and written in the C locale.
    setlocale(LC_NUMERIC, "C");
    // What a closed project or dropped steps leave free goes back to the system.
    platform::InstallIdleMemoryReturn();

    // The application object has taken its own options out of argv; file names
    // stay the bytes they are.
    std::vector<std::string> args(argv + 1, argv + argc);
    // The splash first: nothing else may keep the screen empty.
    PrepareProgram(args);
    CQuillonApp theApp(std::move(args));
    return theApp.Run();
}
