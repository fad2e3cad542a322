#pragma once
// Qt's own texts in Russian (standard buttons, file, folder and colour dialogs), as every other text of
// the programs: Qt's translation "qtbase_ru" from Qt's translations folder (Debian's
// qt6-translations-l10n), whatever the user's locale. Call once, after the application object exists.
// Threads: the user-interface thread.

#include <QCoreApplication>
#include <QTranslator>

namespace desktop {

// The installed translator (owned by `application`); nullptr when Qt's Russian translation is not
// installed, and Qt's texts then stay English.
QTranslator* LoadQtTranslations(QCoreApplication& application);

}  // namespace desktop
