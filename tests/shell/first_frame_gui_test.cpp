// What the start puts off until the first 3D frame is on the screen is done
// once the window is up.
#include <QTest>

#include <filesystem>

#include "app/frame/atelion_app.h"
#include "app/frame/command_table.h"
#include "app/frame/doc_template.h"
#include "app/frame/draw_frame.h"
#include "app/frame/instructor_dlg.h"
#include "app/frame/mode_commands.h"
#include "app/frame/toy_view_commands.h"
#include "app/views/pat_view.h"
#include "app/views/toy_view.h"
#include "platform/command_registry.h"
#include "platform/paths.h"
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

    // Whether the tips window showed while no frame was up yet.
    bool tipsBeforeTheFrame = false;
    shelltest::EventSpy spy([&](QObject* receiver, QEvent* event) {
        if (event->type() == QEvent::Show && dynamic_cast<CInstructorDlg*>(receiver)
            && !firstframe::Released())
            tipsBeforeTheFrame = true;
    });
    Construct();
    ASSERT_TRUE(app->InitInstance());
    CDrawFrame* frame = AppDocTemplates().front()->Frame();
    ASSERT_NE(frame, nullptr);
    CPatView* flat = frame->m_pPatView;
    ASSERT_NE(flat, nullptr);
    // The start itself leaves the hidden flat view without its context; the 3D
    // view has its own.
    CToyView& view = *frame->m_pToyView;
    EXPECT_TRUE(view.GetGL().Initialized());
    EXPECT_FALSE(flat->GetGL().Initialized());

    // The window comes up: the flat view gets its context and the desktop its
    // entries, with no frame of the flat view ever shown.
    EXPECT_TRUE(QTest::qWaitFor([&] { return flat->GetGL().Initialized(); },
                                testsupport::kEventWaitMs));
    EXPECT_TRUE(firstframe::Released());
    EXPECT_TRUE(flat->GetContainer()->isHidden());
    EXPECT_TRUE(QTest::qWaitFor([&] { return fs::is_regular_file(entry); },
                                testsupport::kEventWaitMs));
    // The marker of a running copy is held, in its file.
    EXPECT_TRUE(QTest::qWaitFor([] { return AtelionApp().HoldsMarker(); },
                                testsupport::kEventWaitMs));
    EXPECT_TRUE(fs::is_regular_file(CAtelionApp::MarkerFileOf(AtelionApp().m_strMutexName)));
    // The tips (on in a new user's settings) show the page of the start's tool,
    // in a window that came after the frame.
    ASSERT_TRUE(view.m_showTips);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return CommandsOf(view)->m_pTipsDlg && CommandsOf(view)->m_pTipsDlg->isVisible(); },
        testsupport::kEventWaitMs));
    EXPECT_EQ(CommandsOf(view)->m_pTipsDlg->m_strPage,
              modecmd::TipsPagePath(platform::paths::ProgramParentDir(), 10001, UiLanguageIsChinese()));
    EXPECT_FALSE(tipsBeforeTheFrame);

    // Shown, the flat view draws with the context it got.
    frame->m_wndSplitter.ToggleSide(1);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(flat->GetGLWindow(), testsupport::kEventWaitMs));
    EXPECT_TRUE(flat->GetGL().OnWindow());
}

TEST_F(ProgramTest, TipsTurnedOffBeforeTheFirstFrameNeverShow)
{
    Construct();
    ASSERT_TRUE(app->InitInstance());
    CDrawFrame* frame = AppDocTemplates().front()->Frame();
    ASSERT_NE(frame, nullptr);
    CToyView& view = *frame->m_pToyView;
    ASSERT_TRUE(view.m_showTips);
    // The tips command while the start's page still waits for the first frame.
    platform::Commands().Execute(cmd::kTips);
    EXPECT_FALSE(view.m_showTips);

    ASSERT_TRUE(QTest::qWaitFor([] { return firstframe::Released(); }, testsupport::kEventWaitMs));
    Settle();
    EXPECT_TRUE(CommandsOf(view)->m_pTipsDlg == nullptr || !CommandsOf(view)->m_pTipsDlg->isVisible());

    // Turned on again, they show at once.
    platform::Commands().Execute(cmd::kTips);
    ASSERT_NE(CommandsOf(view)->m_pTipsDlg, nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(CommandsOf(view)->m_pTipsDlg.get(), testsupport::kEventWaitMs));
}
