/*
 * Parses the thermodesk arguments with QCommandLineParser into a CommandLine. Help and version
 * produce only `printOnly` and skip the other checks. Otherwise the interval is validated and the
 * only positional argument accepted is "/t". On any error it returns nothing, and `error` carries
 * a message in Russian.
 */
#include "thermodesk/app/CommandLine.h"

#include <QCommandLineParser>
#include <QFileInfo>

#include "common/desktop/CommandLineTexts.h"
#include "common/version/Version.h"

namespace thermodesk {

std::optional<CommandLine> ParseCommandLine(const QStringList& arguments, QString& error) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("ThermoDesk: опрос регуляторов печей и протоколы процессов.\n"
                       "Без --headless открывается окно программы (нужен дисплей)."));
    // Help and version are plain options, so the parser never prints or exits by itself; the
    // caller decides what to do with `printOnly`.
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Показать эту справку."));
    const QCommandLineOption headless(
        QStringLiteral("headless"),
        QStringLiteral("Работать без окон: опрос, протоколы и строка состояния."));
    const QCommandLineOption ini(
        QStringLiteral("ini"),
        QStringLiteral("Файл настроек; по умолчанию thermodesk.ini рядом с программой, иначе "
                       "~/.config/thermodesk/thermodesk.ini (создаётся при первом запуске)."),
        QStringLiteral("ФАЙЛ"));
    const QCommandLineOption interval(QStringLiteral("status-interval"),
                                      QStringLiteral("Секунд между строками состояния (0 - не печатать)."),
                                      QStringLiteral("СЕК"), QStringLiteral("3"));
    const QCommandLineOption versionOption(QStringList{QStringLiteral("v"), QStringLiteral("version")},
                                           QStringLiteral("Показать версию программы."));
    parser.addOptions({help, versionOption, headless, ini, interval});
    // This only describes "/t" in the help text. The parser accepts any positional arguments, and
    // the loop below checks them.
    parser.addPositionalArgument(QStringLiteral("/t"),
                                 QStringLiteral("Запуск в свёрнутом виде (оконный режим)."),
                                 QStringLiteral("[/t]"));
    // parse(), unlike process(), reports an unknown option or a missing value through errorText()
    // instead of ending the program.
    if (!parser.parse(arguments)) {
        error = desktop::InRussian(parser.errorText());
        return std::nullopt;
    }
    CommandLine line;
    // Help is checked before version, so with both options given only the help is printed.
    if (parser.isSet(help)) {
        // Read before the application object exists, the parser knows no program name of its own.
        line.printOnly =
            desktop::InRussian(parser.helpText())
                .replace(QStringLiteral("<executable_name>"), QFileInfo(arguments.first()).fileName());
        return line;
    }
    if (parser.isSet(versionOption)) {
        line.printOnly = QStringLiteral("thermodesk ") + QString::fromStdString(version::FileVersion());
        return line;
    }
    line.headless = parser.isSet(headless);
    line.iniFile = parser.value(ini);
    bool ok = false;
    // Without the option the default "3" is parsed. "abc" or "2.5" fail toInt. "-1" parses but is
    // refused below.
    line.statusInterval = parser.value(interval).toInt(&ok);
    if (!ok || line.statusInterval < 0) {
        error = QStringLiteral("--status-interval: ожидается число секунд, не меньше 0");
        return std::nullopt;
    }
    // Only the window has a tray, and "/t" is its only argument.
    const QStringList positional = parser.positionalArguments();
    for (const QString& argument : positional) {
        // "/t" is matched case-insensitively. A second "/t", any positional argument in headless
        // mode or any other word is an error.
        if (line.headless || line.startInTray || argument.toLower() != QStringLiteral("/t")) {
            error = QStringLiteral("Лишний аргумент: ") + argument;
            return std::nullopt;
        }
        line.startInTray = true;
    }
    return line;
}

}  // namespace thermodesk
