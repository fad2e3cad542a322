/*
 * Turns the argument list into a CommandLine. QCommandLineParser first recognises the options;
 * ParseCommandLine then checks that at most one display-free mode is chosen and that each
 * mode-specific option comes with its mode, and finally fills in the options of the chosen mode.
 * Any failure returns the line in Mode::Usage with a Russian message, keeping what was filled so
 * far, including the help text. With no mode option the result stays Mode::Window. Paths are
 * stored in the local file name encoding.
 */
#include "trendscope/app/CommandLine.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "common/desktop/CommandLineTexts.h"
#include "common/text/Numbers.h"

namespace trendscope {
namespace {

// The path in the local 8-bit file name encoding, the form that QFile::decodeName in main reverses
// for argv.
std::string LocalPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// Takes the line by value and returns it with the error, so fields set before the failure remain.
CommandLine Usage(CommandLine line, const QString& error) {
    line.mode = CommandLine::Mode::Usage;
    line.usageError = error.toStdString();
    return line;
}

// The --report value is the first file, and every positional argument follows it in order.
CommandLine ParseReport(CommandLine line, const QCommandLineParser& parser, const QCommandLineOption& files,
                        const QCommandLineOption& pdf, const QCommandLineOption& band,
                        const QCommandLineOption& furnaceClass, const QCommandLineOption& json) {
    line.mode = CommandLine::Mode::Report;
    line.report.Files.push_back(LocalPath(parser.value(files)));
    for (const QString& file : parser.positionalArguments()) line.report.Files.push_back(LocalPath(file));
    line.report.Pdf = LocalPath(parser.value(pdf));
    // The check below then requires at least one output, --pdf or --json.
    line.report.Json = parser.isSet(json);
    if (!parser.isSet(pdf) && !line.report.Json)
        return Usage(line, QStringLiteral("--report требует --pdf или --json"));
    if (parser.isSet(band) && parser.isSet(furnaceClass))
        return Usage(line, QStringLiteral("--band и --class исключают друг друга"));
    // The negated comparison also refuses a NaN. Example: "--band 5" gives a half width of 5,
    // while "0" and "1500" are refused.
    if (parser.isSet(band)) {
        const auto halfWidth = text::ParseDecimal(parser.value(band).toStdString());
        if (!halfWidth || !(*halfWidth > 0) || *halfWidth > 1000)
            return Usage(line, QStringLiteral("--band: допуск в °C больше 0 и не больше 1000"));
        line.report.Band = {*halfWidth, std::nullopt};
    }
    if (parser.isSet(furnaceClass)) {
        const auto number = text::ParseInteger(parser.value(furnaceClass).toStdString());
        // A non-numeric value and a class for which BandOfClass returns no band end in the same
        // usage error.
        const auto chosen = number ? report::BandOfClass(static_cast<int>(*number)) : std::nullopt;
        if (!chosen) return Usage(line, QStringLiteral("--class: от 1 до 6"));
        line.report.Band = *chosen;
    }
    return line;
}

}  // namespace

// Checks run in a fixed order: parse errors, then help, version, the mode count and the
// option-to-mode rules, and the first failing check decides the message.
CommandLine ParseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "TrendScope: просмотр архива протоколов печей. Без режима открывается окно программы (нужен "
        "дисплей).\n"
        "Режимы без окна (вывод в UTF-8; код выхода 0 - готово, 1 - папку или файл не прочитать, 2 - "
        "неверная\n"
        "командная строка):\n"
        "  --list ПАПКА            строки архива, новые первыми: начало, группа : устройство, деталь (через "
        "табуляцию)\n"
        "  --records ФАЙЛ [--from ВРЕМЯ] [--to ВРЕМЯ]  по строке на запись: время, табуляция, значение\n"
        "  --plot ФАЙЛ... --png ВЫХОД.png [--size ШxВ] | --pdf ВЫХОД.pdf [--relative] [--column 2]\n"
        "                          график протоколов, как окно рисует свою первую страницу\n"
        "  --verify ПАПКА          сверить протоколы с журналом печатей (protocols.ledger) рядом с ними;\n"
        "                          код выхода 1 - файл изменён или пропал, цепочка журнала нарушена\n"
        "  --report ФАЙЛ... --pdf ВЫХОД.pdf [--band C | --class N] [--json]\n"
        "                          отчёт о качестве процесса: лист A4 на протокол; --json - данные отчёта"));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Показать эту справку."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Показать версию программы."));
    const QCommandLineOption ini(
        QStringLiteral("ini"),
        QStringLiteral("Файл настроек; по умолчанию trendscope.ini рядом с программой, иначе "
                       "~/.config/trendscope/trendscope.ini (окно создаёт его при первом запуске)."),
        QStringLiteral("ФАЙЛ"));
    const QCommandLineOption list(QStringLiteral("list"),
                                  QStringLiteral("Перечислить протоколы в папке <ПАПКА>."),
                                  QStringLiteral("ПАПКА"));
    const QCommandLineOption noSubfolders(QStringLiteral("no-subfolders"),
                                          QStringLiteral("С --list: не заходить во вложенные папки."));
    const QCommandLineOption detail(
        QStringLiteral("detail"),
        QStringLiteral("С --list: только детали по маске <МАСКА> (* и ?, регистр не важен)."),
        QStringLiteral("МАСКА"));
    const QCommandLineOption operation(QStringLiteral("operation"),
                                       QStringLiteral("С --list: только операции по маске <МАСКА>."),
                                       QStringLiteral("МАСКА"));
    const QCommandLineOption filterOr(
        QStringLiteral("or"), QStringLiteral("С --list: протокол проходит, если подходит любая из масок."));
    const QCommandLineOption records(QStringLiteral("records"),
                                     QStringLiteral("Напечатать записи протокола <ФАЙЛ>."),
                                     QStringLiteral("ФАЙЛ"));
    const QCommandLineOption aux(QStringLiteral("aux"),
                                 QStringLiteral("С --records: дополнительная температура."));
    const QCommandLineOption relative(
        QStringLiteral("relative"),
        QStringLiteral(
            "С --records: время в сутках от первой записи; с --plot: протоколы совмещены по началу."));
    const QCommandLineOption plot(QStringLiteral("plot"),
                                  QStringLiteral("Нарисовать протокол <ФАЙЛ> и файлы, следующие за ним."),
                                  QStringLiteral("ФАЙЛ"));
    const QCommandLineOption png(QStringLiteral("png"),
                                 QStringLiteral("С --plot: записать график в картинку PNG."),
                                 QStringLiteral("ВЫХОД"));
    const QCommandLineOption pdf(QStringLiteral("pdf"),
                                 QStringLiteral("С --plot: записать график на лист PDF."),
                                 QStringLiteral("ВЫХОД"));
    const QCommandLineOption size(QStringLiteral("size"),
                                  QStringLiteral("С --png: размер картинки (по умолчанию 1100x772)."),
                                  QStringLiteral("ШxВ"));
    const QCommandLineOption column(
        QStringLiteral("column"),
        QStringLiteral(
            "С --plot: столбец значений 1 (рабочая температура, по умолчанию) или 2 (дополнительная)."),
        QStringLiteral("N"));
    const QCommandLineOption from(
        QStringLiteral("from"),
        QStringLiteral(
            "С --records: только записи не раньше <ВРЕМЯ> (дд.мм.гггг чч:мм[:сс], гггг-мм-ддTчч:мм[:сс]; "
            "с --relative - сутки от начала)."),
        QStringLiteral("ВРЕМЯ"));
    const QCommandLineOption to(QStringLiteral("to"),
                                QStringLiteral("С --records: только записи не позже <ВРЕМЯ>."),
                                QStringLiteral("ВРЕМЯ"));
    const QCommandLineOption verify(QStringLiteral("verify"),
                                    QStringLiteral("Сверить протоколы в папке <ПАПКА> с журналом печатей."),
                                    QStringLiteral("ПАПКА"));
    const QCommandLineOption reportOption(
        QStringLiteral("report"),
        QStringLiteral("Отчёт о качестве процесса по протоколу <ФАЙЛ> и файлам, следующим за ним."),
        QStringLiteral("ФАЙЛ"));
    const QCommandLineOption band(QStringLiteral("band"),
                                  QStringLiteral("С --report: допуск ±<C> °C вокруг уставки."),
                                  QStringLiteral("C"));
    const QCommandLineOption furnaceClass(
        QStringLiteral("class"),
        QStringLiteral("С --report: класс печи 1-6 (±3, 6, 8, 10, 14, 28 °C; по умолчанию 5)."),
        QStringLiteral("N"));
    const QCommandLineOption json(QStringLiteral("json"),
                                  QStringLiteral("С --report: напечатать данные отчёта в JSON."));
    // Only the options registered here are known; parse() reports any other as an error.
    parser.addOptions({help,      version,      ini,     list,         noSubfolders, detail,
                       operation, filterOr,     records, aux,          relative,     plot,
                       png,       pdf,          size,    column,       from,         to,
                       verify,    reportOption, band,    furnaceClass, json});

    CommandLine line;
    // Parse errors return before the help text is made, so that line carries none.
    if (!parser.parse(arguments)) return Usage(line, desktop::InRussian(parser.errorText()));
    // Read before the application object exists, the parser knows no program name of its own.
    line.helpText = desktop::InRussian(parser.helpText())
                        .replace(QStringLiteral("<executable_name>"), QFileInfo(arguments.first()).fileName())
                        .toStdString();
    // Help wins over version and over every other option, so "--help --list X" prints help without
    // checking the rest.
    if (parser.isSet(help)) {
        line.mode = CommandLine::Mode::Help;
        return line;
    }
    if (parser.isSet(version)) {
        line.mode = CommandLine::Mode::Version;
        return line;
    }
    // --ini is accepted with every mode, the window included.
    if (parser.isSet(ini)) line.settingsFile = LocalPath(parser.value(ini));
    const bool listMode = parser.isSet(list), recordsMode = parser.isSet(records),
               plotMode = parser.isSet(plot);
    const bool verifyMode = parser.isSet(verify), reportMode = parser.isSet(reportOption);
    // The bools add up as 0 or 1, so the sum counts the chosen modes.
    if (listMode + recordsMode + plotMode + verifyMode + reportMode > 1) {
        return Usage(line,
                     QStringLiteral("--list, --records, --plot, --verify и --report исключают друг друга"));
    }
    if (!reportMode && (parser.isSet(band) || parser.isSet(furnaceClass) || parser.isSet(json))) {
        return Usage(line, QStringLiteral("--band, --class и --json задаются только с --report"));
    }
    // Only --plot and --report take further files as positional arguments.
    if (!plotMode && !reportMode && !parser.positionalArguments().isEmpty()) {
        return Usage(line, QStringLiteral("Лишний аргумент: ") + parser.positionalArguments().first());
    }
    if (!listMode && (parser.isSet(noSubfolders) || parser.isSet(detail) || parser.isSet(operation) ||
                      parser.isSet(filterOr))) {
        return Usage(
            line, QStringLiteral("--no-subfolders, --detail, --operation и --or задаются только с --list"));
    }
    if (!recordsMode && (parser.isSet(aux) || parser.isSet(from) || parser.isSet(to))) {
        return Usage(line, QStringLiteral("--aux, --from и --to задаются только с --records"));
    }
    if (!recordsMode && !plotMode && parser.isSet(relative)) {
        return Usage(line, QStringLiteral("--relative задаётся только с --records или --plot"));
    }
    // --pdf belongs to both --plot and --report, so it is refused only outside both.
    if (!plotMode && (parser.isSet(png) || (parser.isSet(pdf) && !reportMode) || parser.isSet(size) ||
                      parser.isSet(column))) {
        return Usage(line, QStringLiteral("--png, --pdf, --size и --column задаются только с --plot"));
    }
    // Report mode is finished in ParseReport; the branches below handle the other modes.
    if (reportMode) return ParseReport(line, parser, reportOption, pdf, band, furnaceClass, json);

    if (verifyMode) {
        line.mode = CommandLine::Mode::Verify;
        line.verifyFolder = LocalPath(parser.value(verify));
    } else if (listMode) {
        line.mode = CommandLine::Mode::List;
        line.list.Folder = LocalPath(parser.value(list));
        line.list.BrowseSubFolders = !parser.isSet(noSubfolders);
        line.list.DetailMask = parser.value(detail).toStdString();
        line.list.OperationMask = parser.value(operation).toStdString();
        line.list.FilterOr = parser.isSet(filterOr);
    } else if (recordsMode) {
        line.mode = CommandLine::Mode::Records;
        line.records.File = LocalPath(parser.value(records));
        line.records.Auxiliary = parser.isSet(aux);
        line.records.Relative = parser.isSet(relative);
        // Both bounds go through one loop. Each pair holds an option and the field that its parsed
        // time goes into, and ParseRecordsBound gets the --relative flag, so the same text can be
        // read differently with it.
        for (const auto& [option, bound] :
             {std::pair{&from, &line.records.From}, std::pair{&to, &line.records.To}}) {
            if (!parser.isSet(*option)) continue;
            *bound = ParseRecordsBound(parser.value(*option).toStdString(), line.records.Relative);
            if (!*bound)
                return Usage(line, QStringLiteral("--%1: неверное время").arg(option->names().first()));
        }
    } else if (plotMode) {
        line.mode = CommandLine::Mode::Plot;
        line.plot.Files.push_back(LocalPath(parser.value(plot)));
        for (const QString& file : parser.positionalArguments()) line.plot.Files.push_back(LocalPath(file));
        // Exactly one output is required: both or neither is refused.
        if (parser.isSet(png) == parser.isSet(pdf))
            return Usage(line, QStringLiteral("--plot требует одного из --png и --pdf"));
        line.plot.Png = LocalPath(parser.value(png));
        line.plot.Relative = parser.isSet(relative);
        line.plot.Pdf = LocalPath(parser.value(pdf));
        if (parser.isSet(size)) {
            // --size applies only to PNG output.
            if (parser.isSet(pdf)) return Usage(line, QStringLiteral("--size задаётся только с --png"));
            // At most five digits each, so the conversion below cannot overflow an int; "1100x772"
            // matches, "1100 x 772" does not.
            static const QRegularExpression shape(QStringLiteral("^(\\d{1,5})x(\\d{1,5})$"));
            const QRegularExpressionMatch match = shape.match(parser.value(size));
            // A value that does not match gives 0 x 0, which the range check refuses; "50x50" and
            // "20000x100" match but fail that check too.
            const int width = match.hasMatch() ? match.captured(1).toInt() : 0;
            const int height = match.hasMatch() ? match.captured(2).toInt() : 0;
            if (width < 100 || height < 100 || width > 10000 || height > 10000)
                return Usage(line, QStringLiteral("--size: ожидается ШxВ от 100x100 до 10000x10000"));
            line.plot.Width = width;
            line.plot.Height = height;
        }
        if (parser.isSet(column)) {
            const QString value = parser.value(column);
            if (value != QLatin1String("1") && value != QLatin1String("2"))
                return Usage(line, QStringLiteral("--column: 1 или 2"));
            // The stored value is zero-based: "1" stores 0 and "2" stores 1; any other text, "01"
            // included, was refused above.
            line.plot.ValueColumn = value == QLatin1String("2") ? 1 : 0;
        }
    }
    // Mode::Window when no mode option was given.
    return line;
}

}  // namespace trendscope
