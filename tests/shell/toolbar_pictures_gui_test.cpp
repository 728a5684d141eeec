// The toolbars of the program as a user sees them: every button a picture and
// no text (its text is the tooltip and the status prompt), sharp at the
// screen's pixel ratio, disabled buttons grey, and the buttons' look compared
// with reference pictures kept beside the tests.
#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "app/frame/command_table.h"
#include "app/frame/draw_frame.h"
#include "app/frame/toolbar_images.h"
#include "platform/command_registry.h"
#include "platform/control_id.h"
#include "shell/main_frame_resources.h"
#include "tests/shell/program_test_fixture.h"

namespace {

using shelltest::ProgramTest;

// Pixels whose colour channels stand apart: the picture shows colour there.
int ColouredPixels(const QImage& image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    int coloured = 0;
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb p = argb.pixel(x, y);
            const int high = std::max({qRed(p), qGreen(p), qBlue(p)});
            const int low = std::min({qRed(p), qGreen(p), qBlue(p)});
            coloured += high - low > 40;
        }
    return coloured;
}

// The share of a picture's pixels that it covers.
double Covered(const QImage& image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    int covered = 0;
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            covered += qAlpha(argb.pixel(x, y)) > 0;
    return argb.isNull() ? 0.0 : double(covered) / double(argb.width() * argb.height());
}

// The buttons of a toolbar side by side, each as it draws itself.
QImage ButtonRow(const std::vector<QToolButton*>& buttons)
{
    int width = 0, height = 0;
    std::vector<QImage> shots;
    for (QToolButton* button : buttons) {
        QImage shot = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
        width += shot.width();
        height = std::max(height, shot.height());
        shots.push_back(shot);
    }
    QImage row(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    row.fill(Qt::white);
    int x = 0;
    for (const QImage& shot : shots) {
        for (int yy = 0; yy < shot.height(); ++yy)
            for (int xx = 0; xx < shot.width(); ++xx)
                row.setPixel(x + xx, yy, shot.pixel(xx, yy));
        x += shot.width();
    }
    return row;
}

// Compares a picture with the reference of that name: the same size, a small
// mean difference and few pixels that differ much. QUILLON_WRITE_REFERENCES=1
// writes the references instead (to be looked at before they are kept).
void ExpectLikeReference(const QImage& actual, const std::string& name)
{
    const std::string path = testsupport::TestDataFile("toolbars/" + name);
    if (std::getenv("QUILLON_WRITE_REFERENCES")) {
        ASSERT_TRUE(actual.save(QString::fromStdString(path)));
        return;
    }
    QImage expected(QString::fromStdString(path));
    ASSERT_FALSE(expected.isNull()) << "no reference picture " << path;
    expected = expected.convertToFormat(QImage::Format_RGB32);
    const QImage got = actual.convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(got.size(), expected.size()) << name;
    double total = 0;
    int far = 0;
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x) {
            const QRgb a = got.pixel(x, y), b = expected.pixel(x, y);
            const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                    std::abs(qBlue(a) - qBlue(b))});
            total += d;
            far += d > 48;
        }
    const double pixels = double(got.width()) * double(got.height());
    EXPECT_LT(total / pixels, 3.0) << name;
    EXPECT_LT(far / pixels, 0.01) << name;
    if (::testing::Test::HasFailure())
        got.save(QString::fromStdString(
            (std::filesystem::temp_directory_path() / ("actual-" + name)).string()));
}

TEST_F(ProgramTest, ToolbarButtonsShowPicturesNotTexts)
{
    Start();
    ASSERT_NE(Frame()->ActiveChild(), nullptr);
    const double ratio = Frame()->devicePixelRatioF();
    const int scale = ToolbarScale(ratio);
    const QSize cell(36, 36);
    QToolButton* save = nullptr;
    QToolButton* fileNew = nullptr;
    for (const ToolbarSpec& spec : DocumentToolbars()) {
        SCOPED_TRACE(spec.title);
        auto* bar = qobject_cast<QToolBar*>(platform::FindDescendantById(Frame(), int(spec.id)));
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(bar->isVisible());
        EXPECT_EQ(bar->iconSize(), cell);
        std::vector<QToolButton*> shown;
        for (unsigned id : spec.buttons) {
            if (id == 0)
                continue;
            SCOPED_TRACE(id);
            QAction* action = platform::Commands().Action(id);
            auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
            ASSERT_NE(button, nullptr);
            // A picture and no text: the text is what the pointer and the status line tell.
            EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
            ASSERT_FALSE(button->icon().isNull());
            const std::string strings = LocalCommandString(id);
            EXPECT_FALSE(ToolTipOf(strings).empty());
            EXPECT_EQ(button->toolTip().toStdString(), ToolTipOf(strings));
            EXPECT_EQ(action->statusTip().toStdString(), PromptOf(strings));
            // Drawn for the screen, pixel for pixel, in each state.
            for (QIcon::Mode mode : {QIcon::Normal, QIcon::Active, QIcon::Disabled}) {
                const QPixmap pixmap = button->icon().pixmap(cell, ratio, mode);
                EXPECT_EQ(pixmap.size(), cell * scale) << mode;
                EXPECT_EQ(pixmap.devicePixelRatio(), scale) << mode;
            }
            EXPECT_GT(Covered(button->icon().pixmap(cell, ratio, QIcon::Active).toImage()), 0.15);
            EXPECT_EQ(ColouredPixels(button->icon().pixmap(cell, ratio, QIcon::Disabled).toImage()), 0);
            if (button->isVisible())
                shown.push_back(button);
            if (id == cmd::kFileSave)
                save = button;
            if (id == cmd::kFileNew)
                fileNew = button;
        }
        EXPECT_FALSE(shown.empty());
        ExpectLikeReference(ButtonRow(shown), "toolbar" + std::to_string(spec.id) + "@" +
                                                  std::to_string(scale) + "x.png");
    }
    // An empty project has nothing to save: its button looks disabled, grey
    // where New shows its colours.
    ASSERT_NE(save, nullptr);
    ASSERT_NE(fileNew, nullptr);
    EXPECT_FALSE(save->isEnabled());
    EXPECT_TRUE(fileNew->isEnabled());
    EXPECT_EQ(ColouredPixels(save->grab().toImage()), 0);
    EXPECT_GT(ColouredPixels(fileNew->grab().toImage()), 10 * scale * scale);

    // The main window's own toolbar (while no document is open) has pictures too.
    for (QAction* action : Frame()->m_wndToolBar->actions()) {
        if (action->isSeparator())
            continue;
        EXPECT_FALSE(action->icon().isNull()) << action->toolTip().toStdString();
        auto* button = qobject_cast<QToolButton*>(Frame()->m_wndToolBar->widgetForAction(action));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
        EXPECT_EQ(action->icon().pixmap(QSize(16, 15), ratio).size(), QSize(16, 15) * scale);
    }
}

} // namespace

// A right click on a toolbar opens no menu: such a menu listed the frame's own
// toolbar, hidden while a document is open, under an English name, and showed
// it beside the document's toolbars.
TEST_F(ProgramTest, ARightClickOnAToolbarOpensNoMenu)
{
    Start();
    ASSERT_NE(Frame(), nullptr);
    const QList<QToolBar*> bars = Frame()->findChildren<QToolBar*>();
    ASSERT_FALSE(bars.isEmpty());
    for (QToolBar* bar : bars) {
        if (!bar->isVisible())
            continue;
        SCOPED_TRACE(bar->windowTitle().toStdString());
        // A menu that comes up runs its own loop: note it and close it there.
        QWidget* popup = nullptr;
        QTimer::singleShot(0, [&popup] {
            popup = QApplication::activePopupWidget();
            if (popup)
                popup->close();
        });
        const QPoint at(bar->width() - 2, bar->height() / 2);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, bar->mapToGlobal(at));
        QCoreApplication::sendEvent(bar, &event);
        Settle();
        EXPECT_EQ(popup, nullptr);
        EXPECT_TRUE(Frame()->m_wndToolBar == nullptr || Frame()->m_wndToolBar->isHidden());
    }
}
