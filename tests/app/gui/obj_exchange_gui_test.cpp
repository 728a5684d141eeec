// The import, export and append commands of the document window, through the
// command route of the real frame and views.
#include <gtest/gtest.h>

#include <QMainWindow>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/frame/command_table.h"
#include "app/frame/doc_template.h"
#include "app/frame/draw_frame.h"
#include "app/model/draw_doc.h"
#include "app/tools/registration/tools_registration.h"
#include "app/views/toy_view.h"
#include "platform/command_registry.h"
#include "platform/file_dialog.h"
#include "platform/paths.h"
#include "platform/prompter.h"
#include "services/prog_status_bar.h"
#include "tests/app/gui/program_window_fixture.h"
#include "tests/app/gui/tips_window_check.h"
#include "tests/support/recording_progress_bar.h"
#include "tests/support/test_support.h"
#include "viewlib/gl_window.h"

namespace {

using platform::Commands;

// The program's window with the file dialog and the messages answered here.
struct ExchangeWindow : ProgramWindowFixture {
    explicit ExchangeWindow(QSize size = QSize(1000, 700)) : ProgramWindowFixture("exchange test", size)
    {
        oldDialog = platform::SetFileDialog([this](const platform::FileDialogRequest& r) -> std::optional<std::string> {
            requests.push_back(r);
            if (answers.empty())
                return std::nullopt;
            const std::string a = answers.front();
            answers.erase(answers.begin());
            return a;
        });
        oldPrompter = platform::SetPrompter([this](const platform::MsgRequest& r) {
            messages.push_back(r.text);
            return platform::MsgAnswer::OK;
        });
    }
    ~ExchangeWindow()
    {
        platform::SetFileDialog(oldDialog);
        platform::SetPrompter(oldPrompter);
    }
    bool Enabled(unsigned id) { return Commands().Query(id).enabled; }

    std::vector<std::string> answers;
    std::vector<platform::FileDialogRequest> requests;
    std::vector<std::string> messages;
    platform::FileDialogHook oldDialog;
    platform::Prompter oldPrompter;
};

std::string Triangles(int groups, double scale)
{
    std::string text;
    for (int g = 0; g < groups; ++g) {
        const double x = g * 3 * scale;
        text += "v " + std::to_string(x) + " 0 0\nv " + std::to_string(x + scale) + " 0 0\nv " + std::to_string(x)
            + " " + std::to_string(scale) + " 0\nv " + std::to_string(x) + " 0 " + std::to_string(scale) + "\n";
        const int b = 4 * g;
        text += "g part" + std::to_string(g) + "\nf " + std::to_string(b + 1) + " " + std::to_string(b + 3) + " "
            + std::to_string(b + 2) + "\nf " + std::to_string(b + 1) + " " + std::to_string(b + 2) + " "
            + std::to_string(b + 4) + "\n";
    }
    return text;
}

} // namespace

TEST(ObjExchangeGui, ImportFitsTheViewExportWritesThreeFilesAppendAddsOneStep)
{
    ExchangeWindow w;
    ASSERT_TRUE(w.active);
    ASSERT_NE(w.frame, nullptr);
    CToyView& view = *w.frame->m_pToyView;
    testsupport::TempDir dir;

    EXPECT_TRUE(w.Enabled(cmd::kImport));
    EXPECT_FALSE(w.Enabled(cmd::kExport)) << "nothing to export";
    EXPECT_FALSE(w.Enabled(cmd::kAppendModel));

    // Import: three groups become three parts and the view is fitted to them.
    const std::string in = dir.file("three.obj");
    ASSERT_TRUE(testsupport::WriteFile(in, Triangles(3, 2000)));
    w.answers.push_back(in);
    const double before = view.GetHalfWidth();
    EXPECT_TRUE(Commands().Execute(cmd::kImport));
    ASSERT_EQ(w.requests.size(), 1u);
    EXPECT_EQ(w.requests[0].title, "输入");
    EXPECT_EQ(w.messages, std::vector<std::string> {});
    ASSERT_EQ(w.doc->m_model.size(), 3);
    EXPECT_NE(view.GetHalfWidth(), before) << "the view fits the model";
    EXPECT_GT(view.GetHalfWidth(), 2000.0);
    // The import showed the flat view beside the 3D view: the fit is the one the
    // narrower view gets once its resize has come, not the whole window's.
    const double fitted = view.GetHalfWidth();
    CGLWindow* glWindow = view.GetGLWindow();
    ASSERT_NE(glWindow, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.frame->SplitWindowMode() == 2 && glWindow->DeviceWidth() == view.GetGL().Width(); },
        testsupport::kEventWaitMs));
    EXPECT_TRUE(Commands().Execute(cmd::kZoomToModel));
    EXPECT_NEAR(view.GetHalfWidth(), fitted, 1e-9 * fitted);
    EXPECT_TRUE(w.Enabled(cmd::kExport));
    EXPECT_TRUE(w.Enabled(cmd::kAppendModel));
    EXPECT_EQ(w.doc->UndoStepCount(), 1);

    // Append: one more part, one undo step, and undo takes it away again.
    const std::string more = dir.file("more.obj");
    ASSERT_TRUE(testsupport::WriteFile(more, Triangles(1, 10)));
    w.answers.push_back(more);
    EXPECT_TRUE(Commands().Execute(cmd::kAppendModel));
    ASSERT_EQ(w.doc->m_model.size(), 4);
    EXPECT_EQ(w.doc->m_model.subToys[3].name, "Toy3");
    EXPECT_EQ(w.doc->UndoStepCount(), 2);
    EXPECT_TRUE(Commands().Execute(cmd::kUndo));
    EXPECT_EQ(w.doc->m_model.size(), 3);

    // Export: the three files side by side, named as chosen (the material and
    // picture without the blank, which would part the name in their lines).
    const std::string out = dir.file("Export Me.obj");
    w.answers.push_back(out);
    EXPECT_TRUE(Commands().Execute(cmd::kExport));
    EXPECT_EQ(w.messages, std::vector<std::string> {});
    EXPECT_TRUE(std::filesystem::exists(out));
    EXPECT_TRUE(std::filesystem::exists(dir.file("Export_Me.mtl")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("Export_Me.png")));

    // A refused file leaves the imported project as it is.
    const std::string bad = dir.file("bad.obj");
    ASSERT_TRUE(testsupport::WriteFile(bad, "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 4\n"));
    w.answers.push_back(bad);
    Commands().Execute(cmd::kImport);
    EXPECT_EQ(w.messages, std::vector<std::string> {"因为模型的拓扑不正确，无法读入数据！"});
    EXPECT_EQ(w.doc->m_model.size(), 3);
}

// A file dialog that closes over the 3D view is followed by seconds of work on
// the main thread: the view draws a frame between the dialog's close and the
// work's first progress, so that the dialog is not left standing in it.
TEST(ObjExchangeGui, TheViewDrawsBetweenAFileDialogAndTheWorkItAskedFor)
{
    ExchangeWindow w;
    ASSERT_TRUE(w.active);
    ASSERT_NE(w.frame, nullptr);
    ASSERT_TRUE(w.exposed);
    CToyView& view = *w.frame->m_pToyView;
    testsupport::TempDir dir;
    const std::string in = dir.file("three.obj"), more = dir.file("more.obj"), library = dir.file("parts.tob");
    ASSERT_TRUE(testsupport::WriteFile(in, Triangles(3, 2000)));
    ASSERT_TRUE(testsupport::WriteFile(more, Triangles(1, 10)));

    int atDialog = -1, atWork = -1;
    const platform::FileDialogHook exchangeDialog = platform::SetFileDialog(
        [&](const platform::FileDialogRequest&) -> std::optional<std::string> {
            atDialog = view.FramesShown();
            const std::string a = w.answers.front();
            w.answers.erase(w.answers.begin());
            return a;
        });
    testsupport::ProgressRecorder progress;
    progress.bar->heard = [&](unsigned position) {
        if (position > 0 && atWork < 0)
            atWork = view.FramesShown();
    };
    const struct {
        const char* what;
        unsigned command;
        std::string answer;
    } cases[] = {
        {"import", cmd::kImport, in},
        {"append", cmd::kAppendModel, more},
        {"export", cmd::kExport, dir.file("out.obj")},
        {"part library written", cmd::kSaveToyLib, library},
        {"part library read", cmd::kOpenToyLib, library},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.command == cmd::kSaveToyLib)
            w.doc->m_model.selIdx.push_back(0);
        w.answers = {c.answer};
        atDialog = atWork = -1;
        Commands().Execute(c.command);
        EXPECT_EQ(w.messages, std::vector<std::string> {});
        ASSERT_GE(atDialog, 0) << "no dialog";
        ASSERT_GE(atWork, 0) << "no progress";
        EXPECT_GT(atWork, atDialog);
    }
    EXPECT_EQ(w.doc->m_model.size(), 5);
    platform::SetFileDialog(exchangeDialog);
}

// With the tips shown, an imported model is fitted into the part of the 3D view
// that the tips window leaves free: none of it is drawn under the window.
TEST(ObjExchangeGui, ImportedModelLiesClearOfTheTipsWindow)
{
    ExchangeWindow w(QSize(1280, 1000));
    ASSERT_TRUE(w.active);
    ASSERT_NE(w.frame, nullptr);
    CToyView& view = *w.frame->m_pToyView;
    view.m_showTips = true;
    view.UpdateTipsPage();
    CInstructorDlg* tips = CommandsOf(view)->m_pTipsDlg.get();
    ASSERT_NE(tips, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tips, testsupport::kEventWaitMs));

    testsupport::TempDir dir;
    const std::string cube = dir.file("cube.obj");
    ASSERT_TRUE(testsupport::WriteFile(cube,
        "v -1 -1 -1\nv 1 -1 -1\nv 1 1 -1\nv -1 1 -1\nv -1 -1 1\nv 1 -1 1\nv 1 1 1\nv -1 1 1\n"
        "f 1 4 3\nf 1 3 2\nf 5 6 7\nf 5 7 8\nf 1 2 6\nf 1 6 5\nf 4 8 7\nf 4 7 3\n"
        "f 1 5 8\nf 1 8 4\nf 2 3 7\nf 2 7 6\n"));
    w.answers.push_back(cube);
    ASSERT_TRUE(Commands().Execute(cmd::kImport));
    ASSERT_EQ(w.doc->m_model.size(), 1);
    // The import shows the flat view beside this one: wait for the narrower view
    // and for the tips window in its new corner.
    CGLWindow* glWindow = view.GetGLWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return w.frame->SplitWindowMode() == 2 && glWindow->DeviceWidth() == view.GetGL().Width()
            && tipscheck::TipsWindowFits(view);
    }, testsupport::kEventWaitMs));

    std::vector<unsigned char> px;
    int width = 0, height = 0;
    ASSERT_TRUE(view.ReadFramePixels(px, width, height));
    const double ratio = glWindow->devicePixelRatio();
    QWidget* container = view.GetContainer();
    const QRect covered(container->mapFromGlobal(tips->frameGeometry().topLeft()) * ratio,
        tips->frameGeometry().size() * ratio);
    // A window too small for the tips leaves no strip worth fitting into.
    const int side = std::max(std::min(covered.left(), height), std::min(width, covered.top()));
    if (3 * side < std::min(width, height))
        GTEST_SKIP() << "the tips " << tipscheck::Text(covered) << " leave no room in the view";
    auto at = [&](int x, int y) { return &px[(std::size_t(height - 1 - y) * std::size_t(width) + std::size_t(x)) * 4]; };
    const unsigned char* background = at(width / 2, 1);
    int under = 0, shown = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = at(x, y);
            // The axis marks in the bottom-left corner are no part of the model.
            if (std::equal(p, p + 3, background) || (x < 120 * ratio && y > height - 80 * ratio))
                continue;
            ++(covered.contains(x, y) ? under : shown);
        }
    EXPECT_EQ(under, 0) << "under the tips " << tipscheck::Text(covered);
    EXPECT_GT(shown, 100 * 100) << "the model is in sight";
}

// A flat polygon of many corners, as CAD programs write a disc's cap, is cut
// into a fan of slivers. It is drawn in the part's colour all over: no pixel
// of it shows the white of the palette cells beside the colour's swatch, which
// the texture coordinates worked out for a pixel of a sliver strayed into
// (pale speckles, thickest where the slivers meet).
TEST(ObjExchangeGui, AFlatPolygonOfManyCornersShowsNoPaleSpeckles)
{
    ExchangeWindow w(QSize(1000, 800));
    ASSERT_TRUE(w.active);
    ASSERT_NE(w.frame, nullptr);
    CToyView& view = *w.frame->m_pToyView;
    testsupport::TempDir dir;
    // A flat prism: caps of 20,000 corners on a circle, joined by quads.
    const int n = 20000;
    std::string text;
    char line[96];
    for (int z : {0, 20})
        for (int k = 0; k < n; ++k) {
            const double a = 2 * M_PI * k / n;
            std::snprintf(line, sizeof line, "v %.6f %.6f %d\n", 100 * std::cos(a), 100 * std::sin(a), z);
            text += line;
        }
    text += "f";
    for (int k = n; k >= 1; --k)
        text += " " + std::to_string(k);
    text += "\nf";
    for (int k = 1; k <= n; ++k)
        text += " " + std::to_string(n + k);
    text += "\n";
    for (int k = 1; k <= n; ++k) {
        const int next = k % n + 1;
        text += "f " + std::to_string(k) + " " + std::to_string(next) + " " + std::to_string(next + n) + " "
            + std::to_string(k + n) + "\n";
    }
    const std::string path = dir.file("disc.obj");
    ASSERT_TRUE(testsupport::WriteFile(path, text));
    w.answers.push_back(path);
    ASSERT_TRUE(Commands().Execute(cmd::kImport));
    EXPECT_EQ(w.messages, std::vector<std::string> {});
    ASSERT_EQ(w.doc->m_model.size(), 1);
    CGLWindow* glWindow = view.GetGLWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.frame->SplitWindowMode() == 2 && glWindow->DeviceWidth() == view.GetGL().Width(); },
        testsupport::kEventWaitMs));
    ASSERT_TRUE(Commands().Execute(cmd::kZoomToModel));

    std::vector<unsigned char> px;
    int width = 0, height = 0;
    ASSERT_TRUE(view.ReadFramePixels(px, width, height));
    auto at = [&](int x, int y) { return &px[(std::size_t(height - 1 - y) * std::size_t(width) + std::size_t(x)) * 4]; };
    // The top cap faces the view: the part's colour, shaded, has far less blue
    // than red (the view's model colour is not grey); a white texel, lit, has as
    // much of each.
    const std::uint32_t colour = view.Tools().curColor;
    ASSERT_GT(int(colour & 0xFF) - int((colour >> 16) & 0xFF), 100);
    const unsigned char* middle = at(width / 2, height / 2);
    ASSERT_GT(int(middle[2]) - int(middle[0]), 60) << "the cap is in the middle of the view";
    int cap = 0, pale = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = at(x, y);
            const int b = p[0], r = p[2]; // blue, green, red, alpha
            // Well inside the cap: its outline blends with the background.
            const double dx = x - width / 2.0, dy = y - height / 2.0;
            if (dx * dx + dy * dy > 0.2 * double(std::min(width, height)) * std::min(width, height) / 4)
                continue;
            ++cap;
            pale += r - b < 40 ? 1 : 0;
        }
    EXPECT_GT(cap, 100 * 100);
    EXPECT_EQ(pale, 0);
}
