/*
 * Loads Qt's qtbase_ru translation into a translator parented to the application and installs it.
 */
#include "common/desktop/QtTranslations.h"

#include <QLibraryInfo>

namespace desktop {

QTranslator* LoadQtTranslations(QCoreApplication& application) {
    auto* translator = new QTranslator(&application);
    if (!translator->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        // On failure the translator is removed at once rather than left as an unused child of the
        // application.
        delete translator;
        return nullptr;
    }
    return translator;
}

}  // namespace desktop
