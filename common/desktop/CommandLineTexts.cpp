/*
 * Turns QCommandLineParser's fixed English fragments into Russian by replacing text. InRussian
 * walks a fixed table: fragments without %1 are swapped literally, and fragments with %1 become a
 * regular expression that captures the varying part and puts it into the Russian text.
 * HelpInRussian first puts the given program name in place of the invoked path in the usage line,
 * then passes the text to InRussian.
 */
#include "common/desktop/CommandLineTexts.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace desktop {
namespace {

// One fragment and its translation.
struct Text {
    const char* english;  // as Qt 6 writes it; %1 is the part that varies
    const char* russian;
};

constexpr Text kParserTexts[] = {
    {"Usage: ", "Использование: "},
    {" [options]", " [параметры]"},
    {"\nOptions:\n", "\nПараметры:\n"},
    {"\nArguments:\n", "\nАргументы:\n"},
    {"Unknown option '%1'.", "Неизвестный параметр «%1»."},
    {"Unknown options: %1.", "Неизвестные параметры: %1."},
    {"Missing value after '%1'.", "Нет значения после «%1»."},
    {"Unexpected value after '%1'.", "Лишнее значение после «%1»."},
};

}  // namespace

QString InRussian(const QString& parserText) {
    QString text = parserText;
    for (const Text& t : kParserTexts) {
        const QString english = QString::fromUtf8(t.english);
        const QString russian = QString::fromUtf8(t.russian);
        // Fixed fragments such as "Usage: " are replaced wherever they occur.
        if (!english.contains(QStringLiteral("%1"))) {
            text.replace(english, russian);
            continue;
        }
        const QStringList around = english.split(QStringLiteral("%1"));
        // The lazy capture stops at the first closing text: "Unknown option 'x'." becomes
        // "Неизвестный параметр «x»."
        const QRegularExpression pattern(QRegularExpression::escape(around[0]) + QStringLiteral("(.*?)") +
                                         QRegularExpression::escape(around[1]));
        QString replacement = russian;
        // %1 in the Russian text becomes the backreference \1 to the captured part.
        text.replace(pattern, replacement.replace(QStringLiteral("%1"), QStringLiteral("\\1")));
    }
    return text;
}

QString HelpInRussian(const QCommandLineParser& parser, const QString& program) {
    QString text = parser.helpText();
    // Qt writes "Usage: " and then argv[0] as it came, which may be any path.
    const QString usage = QStringLiteral("Usage: ");
    // Before the application object exists, Qt's usage line names "<executable_name>", so that
    // text is what gets matched.
    const QString calledAs = QCoreApplication::instance() && !QCoreApplication::arguments().isEmpty()
                                 ? QCoreApplication::arguments().constFirst()
                                 : QStringLiteral("<executable_name>");
    // The path is replaced only when the help text starts exactly with "Usage: " followed by it;
    // otherwise the text is left as it is.
    if (text.startsWith(usage + calledAs)) text.replace(usage.size(), calledAs.size(), program);
    return InRussian(text);
}

}  // namespace desktop
