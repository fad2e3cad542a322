// thermodesk: the operator's manager. `--headless` runs the kernel without windows; the window mode
// joins here with the console.

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

#include "thermodesk/app/CommandLine.h"
#include "thermodesk/app/HeadlessRun.h"
#include "thermodesk/app/OpenFileLimit.h"

namespace {

QStringList Arguments(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

}  // namespace

int main(int argc, char** argv) {
    QString error;
    const auto line = thermodesk::ParseCommandLine(Arguments(argc, argv), error);
    if (!line) {
        std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
        return 2;
    }
    if (!line->headless) {
        std::fprintf(stderr, "%s\n", "Оконный режим в этой сборке ещё недоступен; запустите с --headless.");
        return 2;
    }
    thermodesk::RaiseOpenFileLimit();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("thermodesk"));
    thermodesk::HeadlessOptions options;
    options.iniFile = line->iniFile;
    options.statusIntervalSeconds = line->statusInterval;
    return thermodesk::RunHeadless(options);
}
