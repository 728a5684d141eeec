// Importing or appending an OBJ file of many faces takes seconds: the command
// shows its progress on the main window's status bar as it reads and prepares
// the model, rising, and hides it (0) at the end; a refused file's message,
// and the question whether to save the model an import replaces, come with the
// bar already hidden.
#include <gtest/gtest.h>

#include <QWidget>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/exchange/obj_commands.h"
#include "app/model/draw_doc.h"
#include "platform/control_id.h"
#include "platform/file_dialog.h"
#include "platform/progress.h"
#include "platform/prompter.h"
#include "tests/support/recording_progress_bar.h"
#include "tests/support/test_support.h"

namespace {

// A wavy grid of side x side points as two triangles per square, split into
// groups bands of rows (one part each); tail is written after the faces.
std::string Grid(int side, int groups, const std::string& tail = "")
{
    std::string text = "# grid\n";
    char line[128];
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            std::snprintf(line, sizeof line, "v %.4f %.4f %.4f\n", x * 0.1, y * 0.1, 0.05 * ((x * 7 + y * 3) % 11));
            text += line;
        }
    for (int y = 0; y + 1 < side; ++y) {
        if (y % ((side - 1 + groups - 1) / groups) == 0)
            text += "g band" + std::to_string(y) + "\n";
        for (int x = 0; x + 1 < side; ++x) {
            const int a = y * side + x + 1, b = a + 1, c = a + side, d = c + 1;
            std::snprintf(line, sizeof line, "f %d %d %d\nf %d %d %d\n", a, b, d, a, d, c);
            text += line;
        }
    }
    return text + tail;
}

} // namespace

TEST(ObjImportProgress, PositionsRiseThroughReadingAndPreparingAndEndAtZero)
{
    QWidget main;
    auto* bar = new testsupport::RecordingProgressBar(new QWidget(&main));
    platform::SetControlId(bar, platform::kStatusBarId);
    platform::SetMainWindow(&main);
    const testsupport::ProgressInterval everyStep;
    // Each message notes where the bar stood when it came up; the question
    // whether to save the model an import replaces is answered No, and notes
    // how many positions the bar had shown before it.
    std::vector<std::string> messages;
    std::vector<unsigned> barAtMessage;
    std::optional<size_t> askedAfter;
    const platform::Prompter oldPrompter = platform::SetPrompter([&](const platform::MsgRequest& r) {
        if (r.buttons == platform::MsgButtons::YesNoCancel) {
            askedAfter = bar->positions.size();
            return platform::MsgAnswer::No;
        }
        messages.push_back(r.text);
        barAtMessage.push_back(bar->positions.empty() ? 0u : bar->positions.back());
        return platform::MsgAnswer::OK;
    });
    testsupport::TempDir dir;
    const std::string one = dir.file("one.obj"), three = dir.file("three.obj"), broken = dir.file("broken.obj");
    ASSERT_TRUE(testsupport::WriteFile(one, Grid(120, 1)));
    ASSERT_TRUE(testsupport::WriteFile(three, Grid(120, 3)));
    // Refused only at its last line, after the whole text was read.
    ASSERT_TRUE(testsupport::WriteFile(broken, Grid(120, 1, "f 1 2 9999999\n")));

    CDrawDoc doc;
    doc.OnNewDocument();
    const struct {
        const char* name;
        std::string path;
        bool append;
        int parts; // in the model afterwards
        bool asks; // whether to save the model the import replaces
    } cases[] = {
        {"import of one group", one, false, 1, false},
        {"import of three groups over a changed model: the progress goes on from part to part", three, false, 3,
            true},
        {"append of three groups", three, true, 4, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        bar->positions.clear();
        askedAfter.reset();
        if (k.append) {
            const platform::FileDialogHook oldDialog =
                platform::SetFileDialog([&k](const platform::FileDialogRequest&) { return std::optional(k.path); });
            ASSERT_TRUE(ImportObj(doc, one));
            bar->positions.clear();
            askedAfter.reset();
            ASSERT_TRUE(AppendToy(doc));
            platform::SetFileDialog(oldDialog);
        } else {
            ASSERT_TRUE(ImportObj(doc, k.path));
        }
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(doc.m_model.size(), k.parts);
        std::vector<unsigned> p = bar->positions;
        EXPECT_EQ(askedAfter.has_value(), k.asks);
        if (askedAfter) {
            // The question comes with the bar hidden (a save on Yes shows its
            // own), and the import's bar then goes on where it stood.
            ASSERT_LE(*askedAfter, p.size());
            const std::vector<unsigned> before(p.begin(), p.begin() + long(*askedAfter));
            p.erase(p.begin(), p.begin() + long(*askedAfter));
            ASSERT_TRUE(testsupport::RoseAndClosedAtZero(before, 3u));
            ASSERT_FALSE(p.empty());
            EXPECT_GE(p.front(), before[before.size() - 2]);
        }
        ASSERT_TRUE(testsupport::RoseAndClosedAtZero(p, askedAfter ? 2u : 4u));
        // Every step counts: the last position reached is near the whole.
        EXPECT_GE(p[p.size() - 2], 90u);
    }

    // A refusal: the bar is hidden before the message comes up, and the
    // project stays as it was.
    bar->positions.clear();
    EXPECT_FALSE(ImportObj(doc, broken));
    EXPECT_EQ(messages, std::vector<std::string> {"因为模型的拓扑不正确，无法读入数据！"});
    EXPECT_EQ(barAtMessage, std::vector<unsigned> {0u});
    ASSERT_GE(bar->positions.size(), 2u); // the text was read, in more than one step
    EXPECT_EQ(doc.m_model.size(), 4);

    platform::SetPrompter(oldPrompter);
    platform::SetMainWindow(nullptr);
}
