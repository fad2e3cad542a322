/*
 * Reports whether a display can be used by checking three environment variables, and composes the
 * Russian message shown when there is none.
 */
#include "common/desktop/Display.h"

#include <cstdlib>

namespace desktop {
namespace {

bool Set(const char* name) {
    // An empty value counts the same as an unset one.
    const char* value = std::getenv(name);
    return value && *value;
}

}  // namespace

bool DisplayAvailable() {
    return Set("QT_QPA_PLATFORM") || Set("DISPLAY") || Set("WAYLAND_DISPLAY");
}

std::string NoDisplayText(std::string_view program, std::string_view consoleUse) {
    // The message points the user to the program's console use and its --help.
    return "Нет дисплея для окна (не заданы DISPLAY и WAYLAND_DISPLAY).\nБез окна: " +
           std::string(consoleUse) + "; справка: " + std::string(program) + " --help";
}

}  // namespace desktop
