#include "platform/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace platform {

bool InstallQtTranslations(const std::string& locale)
{
    if (!QCoreApplication::instance())
        return false;
    // Owned by the application: it lives as long as the texts it serves.
    auto* translator = new QTranslator(QCoreApplication::instance());
    // QTranslator tries "qtbase_zh_CN", then "qtbase_zh", beside each other.
    if (!translator->load(QLocale(QString::fromStdString(locale)), QStringLiteral("qtbase"),
                          QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace platform
