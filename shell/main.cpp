// The Quillon program.
#include <QApplication>

#include <clocale>
#include <string>
#include <vector>

#include "platform/heap_policy.h"
#include "platform/memory_return.h"
#include "shell/program_start.h"
#include "shell/quillon_app.h"

int main(int argc, char** argv)
{
    // Before any thread starts: freed memory serves the next operation and
    // the next frame instead of being taken fresh from the system again.
    platform::SetProgramHeap();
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
