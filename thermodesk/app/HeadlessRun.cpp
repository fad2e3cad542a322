#include "thermodesk/app/HeadlessRun.h"

#include <QCoreApplication>
#include <QTimer>
#include <atomic>
#include <csignal>
#include <cstdio>

#include "common/frame/PosixSerialChannel.h"
#include "thermodesk/app/LogindSleepWatcher.h"
#include "thermodesk/app/SignalPipe.h"
#include "thermodesk/app/StatusLines.h"
#include "thermodesk/kernel/CKernel.h"
#include "thermodesk/kernel/LogTimer.h"
#include "thermodesk/kernel/OpcStartUp.h"
#include "thermodesk/kernel/SleepHook.h"
#include "thermodesk/opc/bridge/BridgeSetup.h"

namespace thermodesk {
namespace {

constexpr int kWatchdogMs = 30000;
constexpr char kStartMessage[] = "Запуск приложения.";
constexpr char kEndMessage[] = "Завершение работы.";

void PrintStatus(CKernel& kernel) {
    for (const auto& line : StatusLines(kernel, timekeeping::SystemWall().Now())) std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

}  // namespace

int RunHeadless(const HeadlessOptions& options) {
    // Before anything else, so that a signal during start-up still ends the program in order.
    SignalPipe endSignals({SIGINT, SIGTERM}, [](int) { QCoreApplication::quit(); });
    // A reader of the status lines that goes away must not end the polling.
    std::signal(SIGPIPE, SIG_IGN);

    ErrorLog log;
    KernelSetup setup;
    setup.settingsFile = options.settingsFile.toStdString();
    setup.channel = std::make_unique<serial::PosixSerialChannel>();
    setup.log = &log;
    // The OPC client finds no tag file (on the polling thread): the same message, then the end.
    std::atomic<bool> tagFileMissing{false};
    setup.opc = opc::bridge::BridgeOpcSetup(QCoreApplication::applicationFilePath().toStdString(), setup.settingsFile,
                                            [&tagFileMissing] {
                                                std::fprintf(stderr, "%s\n", kSettingsMissingText);
                                                tagFileMissing.store(true);
                                                QMetaObject::invokeMethod(qApp, &QCoreApplication::quit,
                                                                          Qt::QueuedConnection);
                                            });
    auto kernel = std::make_unique<CKernel>(std::move(setup));
    if (kernel->SettingsMissing()) {
        std::fprintf(stderr, "%s\n", kSettingsMissingText);
        return 1;
    }
    kernel->WriteLog(kStartMessage);
    StartOpcMode(*kernel);

    QTimer watchdog;
    QObject::connect(&watchdog, &QTimer::timeout, [&kernel] {
        if (!kernel->TakeHeartbeat()) kernel->RestartPolling();
    });
    watchdog.start(kWatchdogMs);

    QTimer status;
    QObject::connect(&status, &QTimer::timeout, [&kernel] { PrintStatus(*kernel); });
    if (options.statusIntervalSeconds > 0) status.start(options.statusIntervalSeconds * 1000);

    LogTimer logTimer(*kernel);
    logTimer.Start();
    SleepHook sleepHook(*kernel, logTimer);
    const LogindSleepWatcher sleepWatcher([&sleepHook](bool suspending) { sleepHook.OnPrepareForSleep(suspending); });

    QCoreApplication::exec();

    logTimer.Stop();
    status.stop();
    watchdog.stop();
    kernel->StopPolling();
    kernel->SaveDevices();
    kernel->WriteLog(kEndMessage);
    kernel.reset();
    return tagFileMissing.load() ? 1 : 0;
}

}  // namespace thermodesk
