// thermodesk: the operator's manager. Without arguments the window on the kernel; `--headless` runs the
// same kernel without windows.

#include <QApplication>
#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

#include "common/files/SettingsLocation.h"
#include "thermodesk/app/CommandLine.h"
#include "thermodesk/app/HeadlessRun.h"
#include "thermodesk/app/OpenFileLimit.h"
#include "thermodesk/app/WindowRun.h"

namespace {

// Every argument including the program name, decoded from the locale's encoding.
QStringList Arguments(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// The window's settings file by the suite's one rule (--ini, beside the executable, the user's file).
QString WindowSettingsFile(const thermodesk::CommandLine& line) {
    // Resolved here so that RunWindow gets a file path; the headless run is passed the --ini text
    // as given.
    const auto location = files::LocateSettings(files::LookupForThisProcess("thermodesk", line.iniFile.toStdString()));
    return QString::fromStdString(location.file.string());
}

}  // namespace

int main(int argc, char** argv) {
    QString error;
    const auto line = thermodesk::ParseCommandLine(Arguments(argc, argv), error);
    // A parse failure prints the parser's message and exits with 2.
    if (!line) {
        std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
        return 2;
    }
    // When the command line only asks for a text to be printed, it goes to stdout and no
    // application object is made.
    if (!line->printOnly.isEmpty()) {
        std::printf("%s\n", line->printOnly.toLocal8Bit().constData());
        return 0;
    }
    // Raised before either run opens its files; the resulting limit is not checked.
    thermodesk::RaiseOpenFileLimit();
    // Headless uses a QCoreApplication, so no display is needed; the window run needs the
    // QApplication that RunWindow requires.
    if (line->headless) {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("thermodesk"));
        thermodesk::HeadlessOptions options;
        options.iniFile = line->iniFile;
        options.statusIntervalSeconds = line->statusInterval;
        return thermodesk::RunHeadless(options);
    }
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("thermodesk"));
    thermodesk::WindowOptions options;
    options.settingsFile = WindowSettingsFile(*line);
    options.startInTray = line->startInTray;
    return thermodesk::RunWindow(options);
}
