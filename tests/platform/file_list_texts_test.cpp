// The file dialogs' list in the interface's language, without a dialog: the
// type descriptions from the MIME database and the list's columns.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLocale>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/file_list_texts.h"
#include "tests/support/test_support.h"

namespace {

// A private data folder put first for the MIME descriptions, as the user's own
// folder is; the old one comes back at the end.
struct DataHome {
    QByteArray old = qgetenv("XDG_DATA_HOME");
    bool had = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    explicit DataHome(const std::string& path) { qputenv("XDG_DATA_HOME", QByteArray::fromStdString(path)); }
    ~DataHome()
    {
        if (had)
            qputenv("XDG_DATA_HOME", old);
        else
            qunsetenv("XDG_DATA_HOME");
    }
};

// An application object on the offscreen platform, for one test.
struct App {
    App()
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        app = std::make_unique<QApplication>(argc, argv);
    }
    int argc = 1;
    char name[16] = "platform_tests";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QApplication> app;
};

} // namespace

// The description in the locale's own language and country first, else one in
// its language, else none (the caller keeps the type's own).
TEST(FileListTexts, MimeCommentTakesTheLocalesLanguage)
{
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir.path() / "mime" / "x-quillon");
    ASSERT_TRUE(testsupport::WriteFile(dir.file("mime/x-quillon/sample.xml"),
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<mime-type xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\" type=\"x-quillon/sample\">\n"
        "  <comment>sample</comment>\n"
        "  <comment xml:lang=\"de\">Probe</comment>\n"
        "  <comment xml:lang=\"zh_CN\">\xE6\xA0\xB7\xE6\x9C\xAC</comment>\n"
        "  <comment xml:lang=\"zh\">\xE6\xA0\xB7\xE5\x93\x81</comment>\n"
        "  <glob pattern=\"*.qsample\"/>\n"
        "</mime-type>\n"));
    DataHome home(dir.path().string());
    const struct {
        const char* mime;
        const char* locale;
        QString comment;
    } cases[] = {
        {"x-quillon/sample", "zh_CN", QString::fromUtf8("样本")},
        {"x-quillon/sample", "zh_SG", QString::fromUtf8("样品")},
        {"x-quillon/sample", "de_AT", QStringLiteral("Probe")},
        {"x-quillon/sample", "fr_FR", QString()},
        {"x-quillon/missing", "zh_CN", QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::MimeCommentIn(QString::fromLatin1(c.mime), QLocale(QString::fromLatin1(c.locale))), c.comment)
            << c.mime << " " << c.locale;
}

// The columns of a folder's list in Chinese: sizes counted in 1024s with two
// decimals, not in KiB (a folder keeps the list's own), the types' Chinese
// descriptions (or the type's own where there is none) and the short form of
// the date.
TEST(FileListTexts, ListColumnsSpeakTheLocale)
{
    App app;
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir.path() / "sub");
    ASSERT_TRUE(testsupport::WriteFile(dir.file("a.txt"), std::string(3072, 'x')));
    ASSERT_TRUE(testsupport::WriteFile(dir.file("b.toml"), "a = 1\n"));
    QFileSystemModel files;
    const QLocale chinese(QStringLiteral("zh_CN"));
    platform::LocaleFileListModel list(chinese);
    list.setSourceModel(&files);
    const QString path = QString::fromStdString(dir.path().string());
    files.setRootPath(path);
    const QDeadlineTimer limit(testsupport::kEventWaitMs);
    while (list.rowCount(list.mapFromSource(files.index(path))) < 3 && !limit.hasExpired()) {
        if (files.canFetchMore(files.index(path)))
            files.fetchMore(files.index(path));
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    const QModelIndex root = list.mapFromSource(files.index(path));
    ASSERT_EQ(list.rowCount(root), 3);
    const struct {
        const char* name;
        QString size, type;
    } rows[] = {
        {"sub", QString(), QString::fromUtf8("文件夹")},
        {"a.txt", QStringLiteral("3.00 kB"), QString::fromUtf8("纯文本文档")},
        {"b.toml", QString(), QStringLiteral("TOML document")},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        int row = 0;
        while (row < 3 && list.index(row, 0, root).data().toString() != QLatin1String(r.name))
            ++row;
        ASSERT_LT(row, 3);
        const QModelIndex source = list.mapToSource(list.index(row, 0, root));
        if (!r.size.isEmpty()) {
            EXPECT_EQ(list.index(row, 1, root).data().toString(), r.size);
        } else if (files.isDir(source)) {
            EXPECT_EQ(list.index(row, 1, root).data(), files.index(source.row(), 1, source.parent()).data());
        }
        EXPECT_EQ(list.index(row, 2, root).data().toString(), r.type);
        EXPECT_EQ(list.index(row, 3, root).data().toString(),
            chinese.toString(files.lastModified(source), QLocale::ShortFormat));
    }
}

// The program's own names of its types go before the desktop's descriptions,
// whatever the suffix's case; a folder named like such a file stays a folder.
TEST(FileListTexts, TheProgramsOwnTypesGoByItsNames)
{
    App app;
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir.path() / "sub.obj");
    ASSERT_TRUE(testsupport::WriteFile(dir.file("a.obj"), "v 0 0 0\n"));
    ASSERT_TRUE(testsupport::WriteFile(dir.file("b.PNG"), "x"));
    ASSERT_TRUE(testsupport::WriteFile(dir.file("c.txt"), "x"));
    QFileSystemModel files;
    const QLocale chinese(QStringLiteral("zh_CN"));
    const platform::FileTypeNames names{{QStringLiteral("obj"), QString::fromUtf8("OBJ 三维模型")},
        {QStringLiteral("png"), QString::fromUtf8("PNG 图片")}};
    platform::LocaleFileListModel list(chinese, names);
    list.setSourceModel(&files);
    const QString path = QString::fromStdString(dir.path().string());
    files.setRootPath(path);
    const QDeadlineTimer limit(testsupport::kEventWaitMs);
    while (list.rowCount(list.mapFromSource(files.index(path))) < 4 && !limit.hasExpired()) {
        if (files.canFetchMore(files.index(path)))
            files.fetchMore(files.index(path));
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    const QModelIndex root = list.mapFromSource(files.index(path));
    ASSERT_EQ(list.rowCount(root), 4);
    const struct {
        const char* name;
        QString type;
    } rows[] = {
        {"a.obj", QString::fromUtf8("OBJ 三维模型")},
        {"b.PNG", QString::fromUtf8("PNG 图片")},
        {"c.txt", QString::fromUtf8("纯文本文档")},
        {"sub.obj", QString::fromUtf8("文件夹")},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        int row = 0;
        while (row < 4 && list.index(row, 0, root).data().toString() != QLatin1String(r.name))
            ++row;
        ASSERT_LT(row, 4);
        EXPECT_EQ(list.index(row, 2, root).data().toString(), r.type);
    }
}

// Only an interface in another language than English puts its texts in the list.
TEST(FileListTexts, OnlyAnotherLanguageReplacesTheList)
{
    App app;
    for (const char* locale : {"C", "en_US", "en_GB", "zh_CN"}) {
        QFileDialog dialog;
        platform::ShowFileListIn(dialog, QLocale(QString::fromLatin1(locale)));
        EXPECT_EQ(dialog.proxyModel() != nullptr, QByteArray(locale) == "zh_CN") << locale;
    }
}
