#include "platform/file_list_texts.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QStandardPaths>
#include <QXmlStreamReader>

namespace platform {

namespace {

// The columns of Qt's file system model.
enum Column { kName, kSize, kType, kDate };

} // namespace

QString MimeCommentIn(const QString& mimeName, const QLocale& locale)
{
    // shared-mime-info writes each type's descriptions, one per language, into
    // <data dir>/mime/<media>/<subtype>.xml; the user's own folder comes first.
    const QString path = QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                                QStringLiteral("mime/") + mimeName + QStringLiteral(".xml"));
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return QString();
    const QString name = locale.name();                                  // "zh_CN"
    const QString language = name.section(QLatin1Char('_'), 0, 0);      // "zh"
    QString ofLanguage;
    QXmlStreamReader xml(&file);
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("mime-type"))
            continue; // into the type's own elements
        if (xml.name() != QLatin1String("comment")) {
            xml.skipCurrentElement();
            continue;
        }
        QString lang;
        for (const QXmlStreamAttribute& a : xml.attributes())
            if (a.qualifiedName() == QLatin1String("xml:lang"))
                lang = a.value().toString();
        const QString text = xml.readElementText();
        if (lang == name)
            return text;
        if (lang == language && ofLanguage.isEmpty())
            ofLanguage = text;
    }
    return ofLanguage;
}

LocaleFileListModel::LocaleFileListModel(const QLocale& locale, const FileTypeNames& names, QObject* parent)
    : QIdentityProxyModel(parent), m_locale(locale), m_names(names)
{
}

QVariant LocaleFileListModel::data(const QModelIndex& index, int role) const
{
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || !files || !index.isValid())
        return QIdentityProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    switch (index.column()) {
    case kSize:
        if (files->isDir(source))
            break;
        // Sizes counted in 1024s written KB and MB, as the desktops of this
        // interface's users write them; Qt's "KiB" is a unit their texts never use.
        return m_locale.formattedDataSize(files->size(source), 2, QLocale::DataSizeTraditionalFormat);
    case kType:
        return TypeOf(files->fileInfo(source));
    case kDate:
        return m_locale.toString(files->lastModified(source), QLocale::ShortFormat);
    default:
        break;
    }
    return QIdentityProxyModel::data(index, role);
}

QString LocaleFileListModel::TypeOf(const QFileInfo& info) const
{
    const QString path = info.absoluteFilePath();
    const auto known = m_types.constFind(path);
    if (known != m_types.constEnd())
        return *known;
    if (!info.isDir()) {
        const auto own = m_names.constFind(info.suffix().toLower());
        if (own != m_names.constEnd())
            return *own;
    }
    const QMimeType mime = info.isDir() ? m_mimes.mimeTypeForName(QStringLiteral("inode/directory"))
                                        : m_mimes.mimeTypeForFile(info);
    QString type = MimeCommentIn(mime.name(), m_locale);
    // A type the database describes in no other language (one a program added for
    // itself, say) keeps its own description.
    if (type.isEmpty())
        type = mime.comment().isEmpty() ? mime.name() : mime.comment();
    m_types.insert(path, type);
    return type;
}

void ShowFileListIn(QFileDialog& dialog, const QLocale& locale, const FileTypeNames& names)
{
    if (locale.language() == QLocale::English || locale.language() == QLocale::C)
        return;
    // The dialog owns it.
    dialog.setProxyModel(new LocaleFileListModel(locale, names, &dialog));
}

} // namespace platform
