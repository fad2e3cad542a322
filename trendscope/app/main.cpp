// TrendScope's entry point: the archive viewer's window, or a mode for scripts that needs no display.

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>

#include "common/desktop/Display.h"
#include "common/files/SettingsLocation.h"
#include "common/version/Version.h"
#include "trendscope/app/CommandLine.h"
#include "trendscope/app/DefaultSettings.h"
#include "trendscope/app/WindowStart.h"
#include "trendscope/cli/ExportModes.h"
#include "trendscope/report/ReportMode.h"
#include "trendscope/report/SealCheck.h"
#include "trendscope/reportui/ReportPdf.h"
#include "trendscope/settings/ViewerSettings.h"
#include "trendscope/ui/PlotExport.h"

namespace {

// The usage line shown when the window is asked for without a display.
constexpr char kConsoleUse[] = "trendscope --list ПАПКА, --records ФАЙЛ или --plot ФАЙЛ... --png ВЫХОД.png";

QStringList Arguments(int argc, char* argv[]) {
    QStringList arguments;
    // decodeName converts each argument from the local 8-bit encoding; the program name stays
    // first, as ParseCommandLine expects.
    for (int i = 0; i < argc; ++i) arguments.append(QFile::decodeName(argv[i]));
    return arguments;
}

// The settings file by the suite's one rule (--ini, beside the executable, the user's file).
files::SettingsLocation SettingsFile(const trendscope::CommandLine& line) {
    return files::LocateSettings(files::LookupForThisProcess("trendscope", line.settingsFile.value_or("")));
}

// The settings file is optional in the modes without a window: its defaults stand in.
trendscope::ViewerSettings SettingsOrDefaults(const trendscope::CommandLine& line) {
    const ini::ProfileFile file(SettingsFile(line).file);
    // A settings file that cannot be loaded gives a default-constructed ViewerSettings instead of
    // an error.
    return trendscope::LoadSettings(file).value_or(trendscope::ViewerSettings{});
}

int RunPlot(trendscope::CommandLine& line, int argc, char* argv[]) {
    // Drawn without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const trendscope::ViewerSettings settings = SettingsOrDefaults(line);
    // The command line fills only files, output, size and column; font size, title lines and
    // margins come from the settings.
    line.plot.FontSize = settings.FontSize;
    line.plot.MaxTitleLines = settings.MaxTitleLines;
    line.plot.Margins = settings.PrintMargins;
    return trendscope::ui::RunPlotMode(line.plot, std::cerr);
}

int RunReport(const trendscope::CommandLine& line, int argc, char* argv[]) {
    bool failed = false;
    // Reports are built before any Qt application object exists; JSON and PDF are then written
    // from whatever came back, even when failed is set.
    const auto reports = trendscope::report::BuildReports(line.report, std::cerr, failed);
    if (line.report.Json) std::cout << trendscope::report::ReportsJson(reports) << std::flush;
    if (!line.report.Pdf.empty()) {
        // Drawn without a display.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        // Painting the PDF needs a QGuiApplication; one is made only when a PDF is asked for, so
        // --json alone needs no platform plugin.
        QGuiApplication app(argc, argv);
        std::string error;
        if (!trendscope::reportui::WriteReportPdf(reports, line.report.Pdf, &error)) {
            std::cerr << error << '\n';
            failed = true;
        }
    }
    // A failed build or PDF write gives kExitBadInput, though the JSON may already have been
    // printed.
    return failed ? trendscope::kExitBadInput : trendscope::kExitOk;
}

}  // namespace

int main(int argc, char* argv[]) {
    // The name and version are set before parsing and before any application object is made.
    QCoreApplication::setApplicationName(QStringLiteral("trendscope"));
    QCoreApplication::setApplicationVersion(QString::fromStdString(version::FileVersion()));
    // The C++ streams are unsynchronised from C stdio, so output should go through std::cout and
    // std::cerr only.
    std::ios::sync_with_stdio(false);
    trendscope::CommandLine line = trendscope::ParseCommandLine(Arguments(argc, argv));

    using Mode = trendscope::CommandLine::Mode;
    switch (line.mode) {
        case Mode::Usage:
            std::cerr << line.usageError << "\nСправка: trendscope --help\n";
            return trendscope::kExitUsage;
        case Mode::Help:
            std::cout << line.helpText;
            return trendscope::kExitOk;
        case Mode::Version:
            std::cout << "trendscope " << version::FileVersion() << '\n';
            return trendscope::kExitOk;
        case Mode::List: {
            QCoreApplication app(argc, argv);
            // List mode takes its deep search from the settings, or from the defaults when the
            // file cannot be loaded.
            line.list.SearchDeep = SettingsOrDefaults(line).SearchDeep;
            return trendscope::RunListMode(line.list, std::cout, std::cerr);
        }
        case Mode::Records: {
            QCoreApplication app(argc, argv);
            return trendscope::RunRecordsMode(line.records, std::cout, std::cerr);
        }
        case Mode::Plot:
            return RunPlot(line, argc, argv);
        case Mode::Verify:
            // Verify mode creates no Qt application object.
            return trendscope::report::RunVerifyMode(line.verifyFolder, std::cout, std::cerr);
        case Mode::Report:
            return RunReport(line, argc, argv);
        case Mode::Window:
            break;
    }
    // Only the window needs a display; without one, the console modes are suggested and the exit
    // code is that of a usage error.
    if (!desktop::DisplayAvailable()) {
        std::cerr << desktop::NoDisplayText("trendscope", kConsoleUse) << std::endl;
        return trendscope::kExitUsage;
    }
    QApplication app(argc, argv);
    const files::SettingsLocation settings = SettingsFile(line);
    // A newly created default settings file is announced on standard error so the user checks its
    // archive folder.
    if (files::EnsureSettingsFile(settings, trendscope::kDefaultSettingsText) ==
        files::DefaultSettings::Created)
        std::cerr << "Создан файл настроек " << settings.file.string()
                  << ": проверьте в нём папку архива (ProtocolDir).\n";
    return trendscope::RunWindow(app, settings.file);
}
