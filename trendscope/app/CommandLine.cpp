#include "trendscope/app/CommandLine.h"

#include <QCommandLineParser>
#include <QFile>
#include <QRegularExpression>

namespace trendscope {
namespace {

std::string LocalPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

CommandLine Usage(CommandLine line, const QString& error) {
    line.mode = CommandLine::Mode::Usage;
    line.usageError = error.toStdString();
    return line;
}

}  // namespace

CommandLine ParseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "TrendScope, the archive viewer of furnace process protocols. Without a mode it opens its window.\n"
        "Modes without a window (output UTF-8; exit 0 on success, 1 for a folder or file that cannot be\n"
        "read, 2 for a wrong command line):\n"
        "  --list DIR              archive rows newest first: start, group : device, detail (tab-separated)\n"
        "  --records FILE          one line per record: time, a tab, the value\n"
        "  --plot FILE... --png OUT.png [--size WxH] | --pdf OUT.pdf\n"
        "                          the chart of the protocols as the window draws its first page");
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption ini("ini", "The settings file (default: the program's path with .ini).", "FILE");
    const QCommandLineOption list("list", "List the protocols found under <DIR>.", "DIR");
    const QCommandLineOption noSubfolders("no-subfolders", "With --list: do not descend into subfolders.");
    const QCommandLineOption detail("detail", "With --list: only details matching <MASK> (* and ?, any case).", "MASK");
    const QCommandLineOption operation("operation", "With --list: only operations matching <MASK>.", "MASK");
    const QCommandLineOption filterOr("or", "With --list: a protocol passes when either mask matches.");
    const QCommandLineOption records("records", "Print the records of the protocol <FILE>.", "FILE");
    const QCommandLineOption aux("aux", "With --records: the auxiliary temperature column.");
    const QCommandLineOption relative("relative", "With --records: time as days since the first record.");
    const QCommandLineOption plot("plot", "Draw the protocol <FILE> and the files that follow it.", "FILE");
    const QCommandLineOption png("png", "With --plot: write the chart as a PNG picture.", "OUT");
    const QCommandLineOption pdf("pdf", "With --plot: write the chart as a PDF sheet.", "OUT");
    const QCommandLineOption size("size", "With --png: the picture's size (default 1100x772).", "WxH");
    const QCommandLineOption column("column", "With --plot: value column 1 (working, default) or 2 (auxiliary).",
                                    "N");
    parser.addOptions(
        {ini, list, noSubfolders, detail, operation, filterOr, records, aux, relative, plot, png, pdf, size, column});

    CommandLine line;
    if (!parser.parse(arguments)) return Usage(line, parser.errorText());
    line.helpText = parser.helpText().toStdString();
    if (parser.isSet(help)) {
        line.mode = CommandLine::Mode::Help;
        return line;
    }
    if (parser.isSet(version)) {
        line.mode = CommandLine::Mode::Version;
        return line;
    }
    if (parser.isSet(ini)) line.settingsFile = LocalPath(parser.value(ini));
    const bool listMode = parser.isSet(list), recordsMode = parser.isSet(records), plotMode = parser.isSet(plot);
    if (listMode + recordsMode + plotMode > 1) return Usage(line, "--list, --records and --plot exclude each other");
    if (!plotMode && !parser.positionalArguments().isEmpty())
        return Usage(line, "unexpected argument " + parser.positionalArguments().first());
    if (!listMode && (parser.isSet(noSubfolders) || parser.isSet(detail) || parser.isSet(operation) ||
                      parser.isSet(filterOr))) {
        return Usage(line, "--no-subfolders, --detail, --operation and --or go with --list");
    }
    if (!recordsMode && (parser.isSet(aux) || parser.isSet(relative)))
        return Usage(line, "--aux and --relative go with --records");
    if (!plotMode && (parser.isSet(png) || parser.isSet(pdf) || parser.isSet(size) || parser.isSet(column)))
        return Usage(line, "--png, --pdf, --size and --column go with --plot");

    if (listMode) {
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
    } else if (plotMode) {
        line.mode = CommandLine::Mode::Plot;
        line.plot.Files.push_back(LocalPath(parser.value(plot)));
        for (const QString& file : parser.positionalArguments()) line.plot.Files.push_back(LocalPath(file));
        if (parser.isSet(png) == parser.isSet(pdf)) return Usage(line, "--plot needs one of --png and --pdf");
        line.plot.Png = LocalPath(parser.value(png));
        line.plot.Pdf = LocalPath(parser.value(pdf));
        if (parser.isSet(size)) {
            if (parser.isSet(pdf)) return Usage(line, "--size goes with --png");
            static const QRegularExpression shape(QStringLiteral("^(\\d{1,5})x(\\d{1,5})$"));
            const QRegularExpressionMatch match = shape.match(parser.value(size));
            const int width = match.hasMatch() ? match.captured(1).toInt() : 0;
            const int height = match.hasMatch() ? match.captured(2).toInt() : 0;
            if (width < 100 || height < 100 || width > 10000 || height > 10000)
                return Usage(line, "--size wants WxH between 100x100 and 10000x10000");
            line.plot.Width = width;
            line.plot.Height = height;
        }
        if (parser.isSet(column)) {
            const QString value = parser.value(column);
            if (value != QLatin1String("1") && value != QLatin1String("2")) return Usage(line, "--column is 1 or 2");
            line.plot.ValueColumn = value == QLatin1String("2") ? 1 : 0;
        }
    }
    return line;
}

}  // namespace trendscope
