// LineProbe: with arguments the console mode (no display needed), without them the window.

#include <QApplication>
#include <QCoreApplication>

#include <unistd.h>
#include <iostream>

#include "common/desktop/Display.h"
#include "common/desktop/ProgramIcon.h"
#include "common/desktop/QtTranslations.h"
#include "common/frame/PosixSerialChannel.h"
#include "lineprobe/app/CommandLine.h"
#include "lineprobe/core/ConsoleRun.h"
#include "lineprobe/core/Texts.h"
#include "lineprobe/ui/SystemPorts.h"
#include "lineprobe/ui/TMainForm.h"
#include "lineprobe/ui/UserPrompts.h"

namespace {

// Console mode needs only QCoreApplication, so it runs without a display. The application is built
// before parsing because QCoreApplication::arguments reads from it.
int RunConsoleMode(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const auto parsed = lineprobe::ParseCommandLine(QCoreApplication::arguments());
    if (const auto* stop = std::get_if<lineprobe::CommandLineStop>(&parsed)) {
        (stop->exitCode == lineprobe::kExitDone ? std::cout : std::cerr) << stop->message << std::endl;
        return stop->exitCode;
    }
    auto options = std::get<lineprobe::ConsoleOptions>(parsed);
    // Progress is shown live only when stderr is a terminal, not when it is redirected to a file
    // or pipe.
    options.liveProgress = ::isatty(STDERR_FILENO) == 1;
    // The channel outlives the whole RunConsole call, which blocks until the run ends.
    serial::PosixSerialChannel channel;
    return lineprobe::RunConsole(options, channel, lineprobe::SystemReplyClock(), std::cout, std::cerr);
}

int RunWindow(int argc, char** argv) {
    // Checked before QApplication is built, because QApplication cannot start without a display;
    // the message points to the console form instead.
    if (!desktop::DisplayAvailable()) {
        std::cerr << desktop::NoDisplayText("lineprobe", "lineprobe --port ПУТЬ --rate N --search или --test")
                  << std::endl;
        return lineprobe::kExitUsage;
    }
    QApplication application(argc, argv);
    // The installed desktop entry; the icon comes with the program, so that it shows from the build folder
    // too.
    QGuiApplication::setDesktopFileName(QStringLiteral("lineprobe"));
    QApplication::setWindowIcon(desktop::ProgramIcon(QStringLiteral("lineprobe")));
    desktop::LoadQtTranslations(application);
    serial::PosixSerialChannel channel;
    lineprobe::DialogPrompts prompts;
    // The form holds references to the channel, the prompts and the clocks. They are declared
    // before the form, so they are destroyed after it.
    lineprobe::TMainForm form(channel, prompts, lineprobe::SystemSerialPorts, timekeeping::SystemWall(),
                              lineprobe::SystemReplyClock());
    form.show();
    return QApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
    // Any argument at all, even --help, selects console mode.
    return argc > 1 ? RunConsoleMode(argc, argv) : RunWindow(argc, argv);
}
