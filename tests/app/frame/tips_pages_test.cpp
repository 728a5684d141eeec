// The tips pages the build puts beside the program: one Chinese and one English
// page for every page number the program can ask for, each a plain, self-contained
// UTF-8 page in its language.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>
#include <QStringDecoder>

#include <filesystem>
#include <set>

#include "app/frame/mode_commands.h"
#include "platform/paths.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace modecmd;

bool HasChinese(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF)
            return true;
    return false;
}

QString Title(const QString& page)
{
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("<title>([^<]*)</title>")).match(page);
    return m.hasMatch() ? m.captured(1) : QString();
}

} // namespace

TEST(TipsPages, EveryPageNumberHasAPlainPageInEachLanguage)
{
    const std::string parent = platform::paths::ProgramParentDir();
    for (int id : TipsPageIds()) {
        for (bool chinese : {true, false}) {
            const std::string path = TipsPagePath(parent, id, chinese);
            SCOPED_TRACE(path);
            ASSERT_TRUE(fs::is_regular_file(path));
            const std::string bytes = testsupport::ReadFile(path);
            QStringDecoder utf8(QStringDecoder::Utf8);
            const QString page = utf8(QByteArray::fromStdString(bytes));
            EXPECT_FALSE(utf8.hasError());
            EXPECT_TRUE(page.startsWith(QStringLiteral("<!DOCTYPE html>")));
            EXPECT_TRUE(page.contains(QStringLiteral("<meta charset=\"utf-8\">")));
            // Nothing the browser would run or fetch from elsewhere.
            EXPECT_FALSE(page.contains(QStringLiteral("<script"), Qt::CaseInsensitive));
            EXPECT_FALSE(page.contains(QStringLiteral("://")));
            EXPECT_FALSE(page.contains(QStringLiteral("href"), Qt::CaseInsensitive));
            // The title in the page's language, and the view's navigation on every page.
            const QString title = Title(page);
            EXPECT_FALSE(title.isEmpty());
            EXPECT_EQ(HasChinese(title), chinese) << title.toStdString();
            EXPECT_TRUE(page.contains(QStringLiteral("Alt + ")));
            EXPECT_TRUE(page.contains(chinese ? QStringLiteral("滚轮") : QStringLiteral("Wheel")));
        }
    }
}

TEST(TipsPages, PageNumbersCoverEveryModeCommandAndNothingElseIsShipped)
{
    const std::vector<int> ids = TipsPageIds();
    const std::set<int> known(ids.begin(), ids.end());
    // The commands' sub-modes, sketch editing after each of them and the transforms.
    for (const ModeCommand& c : ModeCommands()) {
        EXPECT_TRUE(
            known.count(TipsPageNumber(views::ToolKind::FreeHand, c.subMode, SubMode::Outline, TransformMode::None)))
            << c.id;
        EXPECT_TRUE(
            known.count(TipsPageNumber(views::ToolKind::FreeHand, SubMode::SketchEdit, c.subMode, TransformMode::None)))
            << c.id;
    }
    for (TransformMode transform : {TransformMode::Rotate, TransformMode::Move, TransformMode::Scale})
        EXPECT_TRUE(
            known.count(TipsPageNumber(views::ToolKind::FreeHand, SubMode::Outline, SubMode::Outline, transform)));
    EXPECT_TRUE(known.count(
        TipsPageNumber(views::ToolKind::LocalShape, SubMode::Outline, SubMode::Outline, TransformMode::None)));
    EXPECT_TRUE(
        known.count(TipsPageNumber(views::ToolKind::Ruler, SubMode::Outline, SubMode::Outline, TransformMode::None)));
    EXPECT_EQ(known.count(0), 0u);

    // A page folder under another number would be one the program never shows.
    const std::string parent = platform::paths::ProgramParentDir();
    for (const char* language : {"chn", "eng"}) {
        const fs::path folder = fs::path(parent) / "Resources" / language / "helpcontent" / "tool";
        ASSERT_TRUE(fs::is_directory(folder)) << folder;
        std::set<int> shipped;
        for (const fs::directory_entry& e : fs::directory_iterator(folder))
            shipped.insert(std::stoi(e.path().filename().string()));
        EXPECT_EQ(shipped, known) << language;
    }
}

// Every edit keeps the paint (refinement lays it again on the faces it makes), so
// no page may tell the user that an edit takes the paint off; the refinement's page
// says that the paint stays.
TEST(TipsPages, NoPageSaysAnEditTakesThePaintOff)
{
    const std::string parent = platform::paths::ProgramParentDir();
    QStringDecoder utf8(QStringDecoder::Utf8);
    for (bool chinese : {true, false}) {
        const QString lost = chinese ? QStringLiteral("本色") : QStringLiteral("plain colour");
        for (int id : TipsPageIds()) {
            const QString page = utf8(QByteArray::fromStdString(
                testsupport::ReadFile(TipsPagePath(parent, id, chinese))));
            EXPECT_FALSE(page.contains(lost)) << TipsPagePath(parent, id, chinese);
        }
        const int refinement
            = TipsPageNumber(views::ToolKind::FreeHand, SubMode::LocalRefine, SubMode::Outline, TransformMode::None);
        const QString page = utf8(QByteArray::fromStdString(
            testsupport::ReadFile(TipsPagePath(parent, refinement, chinese))));
        EXPECT_TRUE(page.contains(chinese ? QStringLiteral("颜色保留") : QStringLiteral("paint stays")))
            << TipsPagePath(parent, refinement, chinese);
    }
}

// With the advanced functions on, the stroke of these tools first becomes an
// editable sketch with an option dialog whose OK does the work: without a word on
// the page the user would wait in vain for the cut, the paint or the part.
TEST(TipsPages, EveryToolWhoseStrokeBecomesASketchSaysSo)
{
    const struct {
        SubMode subMode;
        const char* tool;
    } sketching[] = {{SubMode::Outline, "outline"}, {SubMode::Revolve, "revolve"}, {SubMode::Pipe, "pipe"},
        {SubMode::EllipseOutline, "ellipsoid"}, {SubMode::HeartOutline, "heart"}, {SubMode::Cut, "cut"},
        {SubMode::Trim, "trim"}, {SubMode::Split, "split"}, {SubMode::CurvePaint, "curve paint"},
        {SubMode::EllipsePaint, "ellipse paint"}, {SubMode::HeartPaint, "heart paint"},
        {SubMode::PictureMap, "picture mapping"}, {SubMode::Extrude, "extrusion"}};
    const std::string parent = platform::paths::ProgramParentDir();
    QStringDecoder utf8(QStringDecoder::Utf8);
    for (const auto& s : sketching) {
        // The page shown while drawing and the one shown while the sketch is edited.
        const int page = TipsPageNumber(views::ToolKind::FreeHand, s.subMode, SubMode::Outline, TransformMode::None);
        EXPECT_EQ(TipsPageNumber(views::ToolKind::FreeHand, SubMode::SketchEdit, s.subMode, TransformMode::None), page)
            << s.tool;
        for (bool chinese : {true, false}) {
            const QString text = utf8(QByteArray::fromStdString(
                testsupport::ReadFile(TipsPagePath(parent, page, chinese))));
            EXPECT_TRUE(text.contains(chinese ? QStringLiteral("高级设置") : QStringLiteral("Advanced")))
                << s.tool << ": " << TipsPagePath(parent, page, chinese);
        }
    }
}
