/*
 * Loads Qt's qtbase_zh_TW catalogue from Qt's translations path and installs it on the
 * application, which owns the translator; if loading fails, the translator is deleted and false
 * returned.
 */
#include "desktop/app/qt_translations.h"

#include <QLibraryInfo>
#include <QTranslator>

namespace veld::desktop {

bool installQtTranslations(QCoreApplication& app) {
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_zh_TW"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

}  // namespace veld::desktop
