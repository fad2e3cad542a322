/*
 * Builds the about box's version line from the program's file version.
 */
#include "thermodesk/console/dialogs/AboutTexts.h"

#include "common/version/Version.h"

namespace thermodesk::dialogs {

std::string VersionLine() {
    return "Версия: " + version::FileVersion();
}

}  // namespace thermodesk::dialogs
