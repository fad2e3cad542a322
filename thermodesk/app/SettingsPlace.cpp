/*
 * Finds this run's settings file by the suite's lookup, making it from the built-in default text
 * when absent, and names the outcome on stderr; the place is usable only when the file was found
 * or made.
 */
#include "thermodesk/app/SettingsPlace.h"

#include <QFile>
#include <cstdio>

#include "thermodesk/app/DefaultSettings.h"

namespace thermodesk {

SettingsPlace PrepareSettings(const QString& iniFile) {
    SettingsPlace place;
    place.location = files::LocateSettings(
        files::LookupForThisProcess("thermodesk", QFile::encodeName(iniFile).toStdString()));
    const char* file = place.location.file.c_str();
    // Failed leaves usable false, so the caller shows the missing-settings message instead of
    // starting.
    switch (files::EnsureSettingsFile(place.location, kDefaultSettingsText)) {
        case files::DefaultSettings::Created:
            std::fprintf(stderr,
                         "Создан файл настроек %s: проверьте в нём порт (CommPort) и скорость (BaudRate).\n",
                         file);
            place.usable = true;
            break;
        case files::DefaultSettings::Present:
            std::fprintf(stderr, "Файл настроек: %s\n", file);
            place.usable = true;
            break;
        case files::DefaultSettings::Failed:
            break;
    }
    return place;
}

}  // namespace thermodesk
