#include "thermodesk/app/HeadlessRun.h"

#include <QCoreApplication>
#include <QTimer>
#include <atomic>
#include <csignal>
#include <cstdio>

#include "common/files/SettingsLocation.h"
#include "common/frame/PosixSerialChannel.h"
#include "thermodesk/alarms/PlantAlarms.h"
#include "thermodesk/app/BridgeCheck.h"
#include "thermodesk/app/ExitCodes.h"
#include "thermodesk/app/LogindSleepWatcher.h"
#include "thermodesk/app/SettingsPlace.h"
#include "thermodesk/app/SignalPipe.h"
#include "thermodesk/app/StatusLines.h"
#include "thermodesk/app/StderrConsole.h"
#include "thermodesk/kernel/CKernel.h"
#include "thermodesk/kernel/RunSession.h"
#include "thermodesk/opc/bridge/BridgeSetup.h"

namespace thermodesk {
namespace {

constexpr std::chrono::milliseconds kAlarmLookPeriod{500};

void PrintStatus(CKernel& kernel, StatusReport& report) {
    const auto lines = report.Lines(kernel, timekeeping::SystemWall().Now());
    for (const auto& line : lines) std::printf("%s\n", line.c_str());
    if (!lines.empty()) std::fflush(stdout);
}

}  // namespace

int RunHeadless(const HeadlessOptions& options) {
    // Before anything else, so that a signal during start-up still ends the program in order.
    SignalPipe endSignals({SIGINT, SIGTERM, SIGHUP}, [](int) { QCoreApplication::quit(); });
    // A reader of the status lines that goes away must not end the polling.
    std::signal(SIGPIPE, SIG_IGN);

    const SettingsPlace settings = PrepareSettings(options.iniFile);
    const std::filesystem::path& settingsFile = settings.location.file;
    if (!settings.usable) {
        std::fprintf(stderr, "%s\n", files::SettingsMissingText(settingsFile).c_str());
        return 1;
    }
    // Without --ini the settings file may be far from the plant: say where the plant and the log are.
    if (options.iniFile.isEmpty()) {
        std::error_code error;
        std::fprintf(stderr, "Devices.set и error.log: в текущей папке %s\n",
                     std::filesystem::current_path(error).c_str());
    }
    ErrorLog log;
    AttachStderr(log);
    KernelSetup setup;
    setup.settingsFile = settingsFile;
    setup.channel = std::make_unique<serial::PosixSerialChannel>();
    setup.log = &log;
    setup.interrupt = &SignalPipe::Raised();
    // The OPC client finds no tag file (on the polling thread): the same message, then the end.
    std::atomic<bool> tagFileMissing{false};
    setup.opc = opc::bridge::BridgeOpcSetup(
        QCoreApplication::applicationFilePath().toStdString(), setup.settingsFile, [&tagFileMissing] {
            std::fprintf(stderr, "%s\n", files::kSettingsMissingText);
            tagFileMissing.store(true);
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        });
    auto kernel = std::make_unique<CKernel>(std::move(setup));
    // Ended while starting: nothing was loaded whole, so nothing is saved.
    if (kernel->Interrupted()) return 0;
    if (kernel->SettingsMissing()) {
        std::fprintf(stderr, "%s\n", files::SettingsMissingText(settingsFile).c_str());
        return 1;
    }
    if (const std::string failure = kernel->StartFailureText(); !failure.empty()) {
        std::fprintf(stderr, "%s\n", failure.c_str());
        return kernel->PlantUnreadable() ? kExitPlantUnreadable : kExitSettingsMissing;
    }
    RunSession session(std::move(kernel));
    const std::string opcFailure = session.Start();
    WarnOfBridgeProblem(log, session.Kernel()->Protocol(),
                        QCoreApplication::applicationFilePath().toStdString());
    if (!opcFailure.empty()) {
        std::fprintf(stderr, "%s\n", opcFailure.c_str());
        return kExitTagFileUnwritable;
    }

    QTimer watchdog;
    QObject::connect(&watchdog, &QTimer::timeout, [&session] { session.Tick(); });
    watchdog.start(kWatchdogPeriod);

    // The same alarms as the window, each also told on stderr as it happens.
    PlantAlarms alarms(session.Kernel()->DevicesFilePath(), timekeeping::SystemWall(),
                       timekeeping::SystemCounter());
    alarms.Journal().OnEvent([](std::string_view line) {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    });
    QTimer alarmLook;
    QObject::connect(&alarmLook, &QTimer::timeout, [&session, &alarms] {
        CKernel& kernel = *session.Kernel();
        // A port that cannot be used is an alarm; the line's hints and late replies are said in the status.
        alarms.Look(kernel.Devices().Snapshot(),
                    kernel.Protocol() == ProtocolKind::Opc ? std::string() : kernel.Port().PortProblem());
    });
    alarmLook.start(kAlarmLookPeriod);

    QTimer status;
    StatusReport report;
    QObject::connect(&status, &QTimer::timeout,
                     [&session, &report] { PrintStatus(*session.Kernel(), report); });
    if (options.statusIntervalSeconds > 0) status.start(options.statusIntervalSeconds * 1000);

    const LogindSleepWatcher sleepWatcher([&session](bool suspending) {
        if (suspending) {
            session.Sleep();
        } else {
            session.Resume();
        }
    });

    QCoreApplication::exec();

    status.stop();
    alarmLook.stop();
    watchdog.stop();
    session.End();
    return tagFileMissing.load() ? 1 : 0;
}

}  // namespace thermodesk
