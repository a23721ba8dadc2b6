// Loading Qt's own translations for the user's locale.
#include "qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace wagenuhr {

bool InstallQtTranslations(QCoreApplication& application)
{
    // QTranslator tries the locale's names from the most particular down
    // ("qtbase_de_DE", then "qtbase_de").
    auto* translator = new QTranslator(&application);
    if (!translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

}  // namespace wagenuhr
