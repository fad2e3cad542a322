// TrendScope's entry point. The command-line modes run without a display; the windows come later.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <filesystem>
#include <iostream>

#include "trendscope/cli/ExportModes.h"
#include "trendscope/settings/ViewerSettings.h"

namespace {

constexpr int kExitUsage = 2;

std::string LocalPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// SearchDeep of the settings file beside the program, when there is one: it is optional here.
int SearchDeepFromSettings() {
    const auto program = std::filesystem::path(LocalPath(QCoreApplication::applicationFilePath()));
    const ini::ProfileFile file(trendscope::SettingsPathFor(program));
    const auto settings = trendscope::LoadSettings(file);
    return settings ? settings->SearchDeep : trendscope::kDefaultSearchDeep;
}

int UsageError(const QCommandLineParser& parser, const QString& message) {
    std::cerr << "trendscope: " << message.toStdString() << "\n\n" << parser.helpText().toStdString();
    return kExitUsage;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("trendscope");
    std::ios::sync_with_stdio(false);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        "TrendScope, the archive viewer of furnace process protocols.\n"
        "Command-line modes (output UTF-8, exit 0 on success, 1 for a folder or file that cannot be read):\n"
        "  --list DIR      archive rows newest first: start, group : device, detail (tab-separated)\n"
        "  --records FILE  one line per record: time, a tab, the value");
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption list("list", "List the protocols found under <DIR>.", "DIR");
    const QCommandLineOption noSubfolders("no-subfolders", "With --list: do not descend into subfolders.");
    const QCommandLineOption detail("detail",
                                    "With --list: only details matching <MASK> (* and ?, any case).", "MASK");
    const QCommandLineOption operation("operation", "With --list: only operations matching <MASK>.", "MASK");
    const QCommandLineOption filterOr("or", "With --list: a protocol passes when either mask matches.");
    const QCommandLineOption records("records", "Print the records of the protocol <FILE>.", "FILE");
    const QCommandLineOption aux("aux", "With --records: the auxiliary temperature column.");
    const QCommandLineOption relative("relative", "With --records: time as days since the first record.");
    parser.addOptions({list, noSubfolders, detail, operation, filterOr, records, aux, relative});

    if (!parser.parse(QCoreApplication::arguments())) return UsageError(parser, parser.errorText());
    if (parser.isSet(help)) {
        std::cout << parser.helpText().toStdString();
        return trendscope::kExitOk;
    }
    if (!parser.positionalArguments().isEmpty()) {
        return UsageError(parser, "unexpected argument " + parser.positionalArguments().first());
    }
    const bool listMode = parser.isSet(list);
    const bool recordsMode = parser.isSet(records);
    if (listMode && recordsMode) return UsageError(parser, "--list and --records exclude each other");
    if (!listMode && (parser.isSet(noSubfolders) || parser.isSet(detail) || parser.isSet(operation) ||
                      parser.isSet(filterOr))) {
        return UsageError(parser, "--no-subfolders, --detail, --operation and --or go with --list");
    }
    if (!recordsMode && (parser.isSet(aux) || parser.isSet(relative))) {
        return UsageError(parser, "--aux and --relative go with --records");
    }

    if (listMode) {
        trendscope::ListOptions options;
        options.Folder = LocalPath(parser.value(list));
        options.BrowseSubFolders = !parser.isSet(noSubfolders);
        options.DetailMask = parser.value(detail).toStdString();
        options.OperationMask = parser.value(operation).toStdString();
        options.FilterOr = parser.isSet(filterOr);
        options.SearchDeep = SearchDeepFromSettings();
        return trendscope::RunListMode(options, std::cout, std::cerr);
    }
    if (recordsMode) {
        trendscope::RecordsOptions options;
        options.File = LocalPath(parser.value(records));
        options.Auxiliary = parser.isSet(aux);
        options.Relative = parser.isSet(relative);
        return trendscope::RunRecordsMode(options, std::cout, std::cerr);
    }
    std::cout << parser.helpText().toStdString();
    return trendscope::kExitOk;
}
