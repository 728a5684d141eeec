// Main of every test program: a private home for the system's files, and for
// GUI programs the application object (not while CTest only lists the tests).
#include <gtest/gtest.h>

#include "tests/support/test_support.h"

#ifdef QUILLON_GUI_TESTS
#include <QApplication>
#include <clocale>
#endif

// Leaks inside system libraries (fontconfig, D-Bus, X, Mesa) are not ours to fix; built in
// so that a test program run by hand reports what a run of scripts/test reports.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n"
           "leak:libdbus\n"
           "leak:libX11\n"
           "leak:libxcb\n"
           "leak:libGLX_mesa\n"
           "leak:libgallium\n"
           "leak:swrast_dri\n";
}

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    testsupport::PrepareEnvironment();
#ifdef QUILLON_GUI_TESTS
    QApplication app(argc, argv);
    setlocale(LC_NUMERIC, "C");
    return RUN_ALL_TESTS();
#else
    return RUN_ALL_TESTS();
#endif
}
