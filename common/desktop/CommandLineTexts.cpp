#include "common/desktop/CommandLineTexts.h"

#include <cstring>

namespace desktop {
namespace {

struct Text {
    const char* english;
    const char* russian;
};

// The parser's texts as Qt 6 spells them.
constexpr Text kParserTexts[] = {
    {"Usage: %1", "Использование: %1"},
    {"[options]", "[параметры]"},
    {"Options:", "Параметры:"},
    {"Arguments:", "Аргументы:"},
    {"Displays help on commandline options.", "Показать эту справку."},
    {"Displays help including Qt specific options.", "Показать справку вместе с параметрами Qt."},
    {"Displays version information.", "Показать версию."},
    {"Unknown option '%1'.", "Неизвестный параметр «%1»."},
    {"Unknown options: %1.", "Неизвестные параметры: %1."},
    {"Missing value after '%1'.", "Нет значения после «%1»."},
    {"Unexpected value after '%1'.", "Лишнее значение после «%1»."},
};

}  // namespace

QString RussianCommandLineTexts::translate(const char* context, const char* sourceText, const char*, int) const {
    if (!context || !sourceText || std::strcmp(context, "QCommandLineParser") != 0) return {};
    for (const Text& text : kParserTexts) {
        if (std::strcmp(sourceText, text.english) == 0) return QString::fromUtf8(text.russian);
    }
    return {};
}

}  // namespace desktop
