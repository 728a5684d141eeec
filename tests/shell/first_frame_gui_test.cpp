// What the start puts off until the first 3D frame is on the screen is done
// once the window is up.
#include <QTest>

#include <filesystem>

#include "app/frame/doc_template.h"
#include "app/frame/draw_frame.h"
#include "app/views/pat_view.h"
#include "app/views/toy_view.h"
#include "shell/file_types.h"
#include "tests/shell/program_test_fixture.h"
#include "viewlib/first_frame.h"

namespace fs = std::filesystem;
using shelltest::ProgramTest;

TEST_F(ProgramTest, WorkPutOffForTheFirstFrameIsDoneOnceTheWindowIsUp)
{
    const fs::path entry =
        fs::path(filetypes::UserTargets().dataHome) / "applications" / filetypes::kToyDesktopId;
    std::error_code ignored;
    fs::remove(entry, ignored);

    Construct();
    ASSERT_TRUE(app->InitInstance());
    CDrawFrame* frame = AppDocTemplates().front()->Frame();
    ASSERT_NE(frame, nullptr);
    CPatView* flat = frame->m_pPatView;
    ASSERT_NE(flat, nullptr);
    // The start itself leaves the hidden flat view without its context; the 3D
    // view has its own.
    EXPECT_TRUE(frame->m_pToyView->GetGL().Initialized());
    EXPECT_FALSE(flat->GetGL().Initialized());

    // The window comes up: the flat view gets its context and the desktop its
    // entries, with no frame of the flat view ever shown.
    EXPECT_TRUE(QTest::qWaitFor([&] { return flat->GetGL().Initialized(); },
                                testsupport::kEventWaitMs));
    EXPECT_TRUE(firstframe::Released());
    EXPECT_TRUE(flat->GetContainer()->isHidden());
    EXPECT_TRUE(QTest::qWaitFor([&] { return fs::is_regular_file(entry); },
                                testsupport::kEventWaitMs));

    // Shown, the flat view draws with the context it got.
    frame->m_wndSplitter.ToggleSide(1);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(flat->GetGLWindow(), testsupport::kEventWaitMs));
    EXPECT_TRUE(flat->GetGL().OnWindow());
}
