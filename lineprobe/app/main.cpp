// LineProbe: with arguments the console mode (no display needed), without them the window.

#include <QApplication>
#include <QCoreApplication>

#include <iostream>

#include "common/frame/PosixSerialChannel.h"
#include "lineprobe/app/CommandLine.h"
#include "lineprobe/core/ConsoleRun.h"
#include "lineprobe/core/Texts.h"
#include "lineprobe/ui/SystemPorts.h"
#include "lineprobe/ui/TMainForm.h"
#include "lineprobe/ui/UserPrompts.h"

namespace {

int RunConsoleMode(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const auto parsed = lineprobe::ParseCommandLine(QCoreApplication::arguments());
    if (const auto* stop = std::get_if<lineprobe::CommandLineStop>(&parsed)) {
        (stop->exitCode == lineprobe::kExitDone ? std::cout : std::cerr) << stop->message << std::endl;
        return stop->exitCode;
    }
    serial::PosixSerialChannel channel;
    return lineprobe::RunConsole(std::get<lineprobe::ConsoleOptions>(parsed), channel,
                                 lineprobe::SystemReplyClock(), std::cout, std::cerr);
}

int RunWindow(int argc, char** argv) {
    QApplication application(argc, argv);
    serial::PosixSerialChannel channel;
    lineprobe::DialogPrompts prompts;
    lineprobe::TMainForm form(channel, prompts, lineprobe::SystemSerialPorts, timekeeping::SystemWall(),
                              lineprobe::SystemReplyClock());
    form.show();
    return QApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
    return argc > 1 ? RunConsoleMode(argc, argv) : RunWindow(argc, argv);
}
