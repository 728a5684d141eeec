/*
 * Runs the installed Qt message box, file dialog, wait cursor and translations against a real
 * QApplication, by default on the offscreen platform. Prompt and AskFilePath block until their
 * dialog closes, so a test first sets a timer and then makes the call; the timer's callback runs
 * inside the dialog's event loop, reads what is shown and closes it. Tests build an Installed
 * before anything else, because timers and widgets need the application object and its destructor
 * puts the earlier hooks back.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <filesystem>
#include <cstdlib>
#include <functional>
#include <memory>

#include "platform/file_dialog.h"
#include "platform/prompter.h"
#include "platform/qt_dialogs.h"
#include "platform/qt_translations.h"
#include "platform/wait_cursor.h"
#include "tests/support/test_support.h"

namespace {

// Presses the button of role `which` on the next message box that opens.
void PressOnNextBox(QMessageBox::StandardButton which, QString* text, QString* title)
{
    // The lambda copies the two pointers, so the caller's strings must live until the click. It
    // has to be queued before Prompt is called, as nothing after that call runs while the box is
    // open.
    QTimer::singleShot(0, [=] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            // With no box up yet, another look is queued; waiting here instead would hold up the
            // event loop that has to show the box.
            PressOnNextBox(which, text, title);
            return;
        }
        *text = box->text();
        *title = box->windowTitle();
        // The texts are copied before the click, because the click ends the box. The role must be
        // one the box offers: button() returns null for others.
        box->button(which)->click();
    });
}

// Notes the settings of the next file dialog that opens and cancels it.
void RejectNextFileDialog(QStringList* filters, QString* suffix)
{
    QTimer::singleShot(0, [=] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!d) {
            RejectNextFileDialog(filters, suffix);
            return;
        }
        *filters = d->nameFilters();
        *suffix = d->defaultSuffix();
        // Rejecting leaves nothing chosen, which the caller sees as an empty optional from
        // AskFilePath.
        d->reject();
    });
}

// An application object on the offscreen platform with the Qt answers installed,
// for one test.
struct Installed {
    Installed()
    {
        // Set before the application is built, since Qt picks its platform then. The final 0 keeps
        // a value already in the environment.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        app = std::make_unique<QApplication>(argc, argv);
        // Each setter hands back the hook it replaces. These are saved before InstallQtDialogs, or
        // the Qt hooks would be saved as the old ones.
        oldPrompter = platform::SetPrompter(nullptr);
        oldDialog = platform::SetFileDialog(nullptr);
        oldCursor = platform::SetWaitCursorHook(nullptr);
        platform::InstallQtDialogs("zh_CN");
    }
    ~Installed()
    {
        // This body runs before the members are destroyed, so the hooks are swapped while the
        // application still exists.
        platform::SetPrompter(oldPrompter);
        platform::SetFileDialog(oldDialog);
        platform::SetWaitCursorHook(oldCursor);
    }
    // QApplication keeps references to argc and argv, so both must outlive it: declared ahead of
    // app, they are destroyed after it.
    int argc = 1;
    char name[16] = "platform_tests";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QApplication> app;
    platform::Prompter oldPrompter;
    platform::FileDialogHook oldDialog;
    platform::WaitCursorHook oldCursor;
};

} // namespace

TEST(PlatformQtDialogs, MessageBoxShowsTheTextAndReturnsTheClickedButton)
{
    Installed installed;
    const struct {
        platform::MsgButtons buttons;
        QMessageBox::StandardButton press;
        platform::MsgAnswer answer;
    } cases[] = {
        {platform::MsgButtons::YesNoCancel, QMessageBox::Yes, platform::MsgAnswer::Yes},
        {platform::MsgButtons::YesNoCancel, QMessageBox::No, platform::MsgAnswer::No},
        {platform::MsgButtons::YesNoCancel, QMessageBox::Cancel, platform::MsgAnswer::Cancel},
        {platform::MsgButtons::OK, QMessageBox::Ok, platform::MsgAnswer::OK},
    };
    for (const auto& c : cases) {
        QString text, title;
        PressOnNextBox(c.press, &text, &title);
        EXPECT_EQ(platform::Prompt("要保存数据吗？", c.buttons), c.answer);
        EXPECT_EQ(text, QString::fromUtf8("要保存数据吗？"));
        EXPECT_FALSE(title.isEmpty());
    }
}

TEST(PlatformQtDialogs, FileDialogReturnsTheChosenPathOrNothing)
{
    Installed installed;
    platform::FileDialogRequest request;
    // Description and pattern are separated by a bar and the list ends with two; this one pair is
    // expected back as the single Qt name filter "Toy Files (*.toy)".
    request.filter = "Toy Files (*.toy)|*.toy||";
    request.defaultExt = "toy";
    request.folder = "/tmp";
    QStringList filters;
    QString suffix;
    RejectNextFileDialog(&filters, &suffix);
    EXPECT_FALSE(platform::AskFilePath(request).has_value());
    EXPECT_EQ(filters, QStringList{"Toy Files (*.toy)"});
    EXPECT_EQ(suffix, "toy");
}

// The list of a file dialog in an English interface keeps Qt's own texts; in a
// Chinese one its folder type and sizes are Chinese. Read from the dialog's list
// once the model's worker has described the rows.
TEST(PlatformQtDialogs, FileDialogListSpeaksTheInterfaceLanguage)
{
    Installed installed;
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir.path() / "sub");
    // These are exactly ten bytes with the newline, the size both expected texts below are built
    // on.
    testsupport::WriteFile(dir.file("a.toy"), "VER 12100\n");
    const struct {
        const char* locale;
        QString folder, size;
    } cases[] = {
        // Qt's own: its English word, and the size as the system's locale writes it.
        {"en_US", QStringLiteral("Folder"), QLocale::system().formattedDataSize(10)},
        {"zh_CN", QString::fromUtf8("文件夹"), QString::fromUtf8("10 字节")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        // Installs over the zh_CN set up by Installed, so the en_US round also shows that the
        // language can be switched back.
        platform::InstallQtDialogs(c.locale);
        QString folder, size;
        QTimer look;
        look.setInterval(20);
        QDeadlineTimer limit(testsupport::kEventWaitMs);
        QObject::connect(&look, &QTimer::timeout, [&] {
            auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            // treeView is the object name of the detail list inside Qt's own widget dialog. Until
            // that dialog is up the pointer is null and the next tick tries again.
            auto* list = d ? d->findChild<QTreeView*>(QStringLiteral("treeView")) : nullptr;
            if (!list)
                return;
            const QAbstractItemModel* model = list->model();
            const QModelIndex root = list->rootIndex();
            // Rows and their texts arrive over time, so each tick reads the list afresh. Column 0
            // is the name, 1 the size and 2 the type.
            for (int r = 0; r < model->rowCount(root); ++r) {
                const QString name = model->index(r, 0, root).data().toString();
                if (name == QLatin1String("sub"))
                    folder = model->index(r, 2, root).data().toString();
                else if (name == QLatin1String("a.toy"))
                    size = model->index(r, 1, root).data().toString();
            }
            // Past the limit the dialog is closed even with a text missing, so the comparisons
            // below report it.
            if ((!folder.isEmpty() && !size.isEmpty()) || limit.hasExpired())
                d->reject();
        });
        look.start();
        platform::FileDialogRequest request;
        request.filter = "Toy Files (*.toy)|*.toy||";
        request.folder = dir.path().string();
        EXPECT_FALSE(platform::AskFilePath(request).has_value());
        EXPECT_EQ(folder, c.folder);
        EXPECT_EQ(size, c.size);
    }
}

TEST(PlatformQtDialogs, WaitCursorOverridesTheCursorWhileBusy)
{
    Installed installed;
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    {
        // The inner block ends this object's life, and its destructor must take the override off
        // again.
        platform::WaitCursor wait;
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// Qt's own buttons speak the interface's language once its catalogue is loaded;
// a locale without one leaves them English.
TEST(PlatformQtTranslations, MessageBoxButtonsFollowTheLoadedCatalogue)
{
    Installed installed;
    auto buttonsOfNextBox = [] {
        auto texts = std::make_shared<QStringList>();
        std::function<void()> look;
        // Captures itself by reference, since a copy taken here would still be empty. The
        // reference stays good because Prompt returns only after the click below.
        look = [texts, &look] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                QTimer::singleShot(0, look);
                return;
            }
            for (auto which : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
                *texts << box->button(which)->text();
            box->button(QMessageBox::Cancel)->click();
        };
        QTimer::singleShot(0, look);
        EXPECT_EQ(platform::Prompt("要保存数据吗？", platform::MsgButtons::YesNoCancel),
                  platform::MsgAnswer::Cancel);
        return *texts;
    };
    // Checked ahead of the Chinese catalogue, so this half still runs where that catalogue is
    // absent and the rest is skipped.
    EXPECT_FALSE(platform::InstallQtTranslations("xx_YY"));
    EXPECT_EQ(buttonsOfNextBox(), (QStringList{"&Yes", "&No", "Cancel"}));

    const QString catalogue =
        QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_zh_CN.qm");
    if (!QFile::exists(catalogue))
        GTEST_SKIP() << "Qt's Chinese catalogue is not installed (scripts/setup installs it)";
    EXPECT_TRUE(platform::InstallQtTranslations("zh_CN"));
    EXPECT_EQ(buttonsOfNextBox(), (QStringList{QString::fromUtf8("是(&Y)"),
                                               QString::fromUtf8("否(&N)"), QString::fromUtf8("取消")}));
}
