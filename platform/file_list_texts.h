#pragma once
// The file list of Qt's own file dialog in the interface's language. Qt's file
// system model writes sizes and dates in the system's locale (the C locale of a
// plain session: "6 bytes", "4.88 KiB", "18 Dec 2026 …"), takes a file's type
// from the MIME database in the default locale's language, and names folders with
// an English word its catalogues do not translate. Under an interface in another
// language than English the dialog's list shows these three columns in that
// language; an English interface keeps Qt's own texts. The types the program
// itself writes and reads are named by the program (the desktop describes some
// of them in English only, or not at all).
#include <QHash>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QMimeDatabase>

class QFileDialog;
class QFileInfo;

namespace platform {

// The program's own names of file types, by file name suffix in lower case
// ("obj" → "OBJ 三维模型").
using FileTypeNames = QHash<QString, QString>;

// The description of a MIME type in the language of locale, as the desktop's MIME
// database keeps it beside the type (every language's text in one file); empty
// when it has none in that language.
QString MimeCommentIn(const QString& mimeName, const QLocale& locale);

// The list's size, type and date columns in locale's language and formats (a
// file whose suffix names has a name for is of that type); the rest as the file
// system model has it.
class LocaleFileListModel : public QIdentityProxyModel {
public:
    explicit LocaleFileListModel(const QLocale& locale, const FileTypeNames& names = FileTypeNames(),
        QObject* parent = nullptr);
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QString TypeOf(const QFileInfo& info) const;

    QLocale m_locale;
    FileTypeNames m_names;
    QMimeDatabase m_mimes;
    // Finding a file's type may read its first bytes: once per file shown.
    mutable QHash<QString, QString> m_types;
};

// Gives dialog's list the texts of locale and the program's type names, unless
// locale speaks English (or is the C locale, Qt's own).
void ShowFileListIn(QFileDialog& dialog, const QLocale& locale, const FileTypeNames& names = FileTypeNames());

} // namespace platform
