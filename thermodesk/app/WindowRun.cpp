#include "thermodesk/app/WindowRun.h"

#include <QApplication>
#include <csignal>
#include <cstdio>

#include "common/desktop/ProgramIcon.h"
#include "common/desktop/QtTranslations.h"
#include "common/desktop/SingleInstance.h"
#include "common/frame/PosixSerialChannel.h"
#include "thermodesk/app/BridgeCheck.h"
#include "thermodesk/app/ExitCodes.h"
#include "thermodesk/app/LogindSleepWatcher.h"
#include "thermodesk/app/SettingsPlace.h"
#include "thermodesk/app/SignalPipe.h"
#include "thermodesk/app/StderrConsole.h"
#include "thermodesk/opc/bridge/BridgeSetup.h"
#include "thermodesk/ui/dialogs/ConsoleDialogs.h"
#include "thermodesk/ui/graph/LiveGraphPainter.h"
#include "thermodesk/ui/mainwindow/PortList.h"
#include "thermodesk/ui/mainwindow/TMainForm.h"
#include "thermodesk/ui/panel/StatusPanel.h"

namespace thermodesk {

int RunWindow(const WindowOptions& options) {
    desktop::SingleInstance instance(QCoreApplication::applicationFilePath());
    if (instance.WakeRunningInstanceOrListen()) return 0;
    // No application display name: under X11 Qt would append it to every window title.
    desktop::LoadQtTranslations(*QCoreApplication::instance());
    // The installed desktop entry; the icon comes with the program, so that it shows from the build folder
    // too.
    QGuiApplication::setDesktopFileName(QStringLiteral("thermodesk"));
    QApplication::setWindowIcon(desktop::ProgramIcon(QStringLiteral("thermodesk")));
    // The window's own close decides when the program ends (its progress window stays until then).
    QApplication::setQuitOnLastWindowClosed(false);

    desktop::MessageBoxPrompts prompts;
    const SettingsPlace settings = PrepareSettings(options.settingsFile);
    const auto settingsMissing = [&] {
        prompts.ShowError(nullptr, QString::fromUtf8(files::kSettingsMissingCaption),
                          QString::fromStdString(files::SettingsMissingText(settings.location.file)));
        return 1;
    };
    if (!settings.usable) return settingsMissing();
    // The plant and the log live with the settings file: a window started from the desktop has the
    // home folder as its current directory.
    const std::filesystem::path folder = settings.location.Folder();
    ErrorLog log(folder / "error.log");
    AttachStderr(log);
    ConsoleSetup setup;
    setup.settingsFile = settings.location.file;
    setup.devicesFile = folder / kDevicesFileName;
    setup.channel = std::make_unique<serial::PosixSerialChannel>();
    setup.log = &log;
    setup.startInTray = options.startInTray;
    setup.portList = BuildPortList();
    // The OPC client finds no tag file (on the polling thread): the settings message, then the end.
    TMainForm* shown = nullptr;
    setup.opc = opc::bridge::BridgeOpcSetup(
        QCoreApplication::applicationFilePath().toStdString(), setup.settingsFile, [&prompts, &shown] {
            QMetaObject::invokeMethod(
                qApp,
                [&prompts, &shown] {
                    prompts.ShowError(shown, QString::fromUtf8(files::kSettingsMissingCaption),
                                      QString::fromUtf8(files::kSettingsMissingText));
                    if (shown) shown->EndSession();
                },
                Qt::QueuedConnection);
        });
    // Taken over before the plant loads, so that Ctrl-C or SIGTERM during a long load ends the start.
    const SignalPipe endSignals({SIGINT, SIGTERM}, [&shown](int) {
        if (shown) shown->EndSession();
    });
    setup.interrupt = &SignalPipe::Raised();
    TMainForm form(std::move(setup), prompts);
    if (form.Console().Interrupted()) return 0;
    shown = &form;
    if (form.Console().SettingsMissing()) return settingsMissing();
    if (const std::string failure = form.Console().StartFailureText(); !failure.empty()) {
        std::fprintf(stderr, "%s\n", failure.c_str());
        prompts.ShowError(nullptr, QString::fromUtf8(kStartFailureCaption), QString::fromStdString(failure));
        return form.Console().PlantUnreadable() ? kExitPlantUnreadable : kExitSettingsMissing;
    }
    if (const std::string failure = form.Console().OpcStartFailureText(); !failure.empty()) {
        std::fprintf(stderr, "%s\n", failure.c_str());
        prompts.ShowError(nullptr, QString::fromUtf8(kStartFailureCaption), QString::fromStdString(failure));
        return kExitTagFileUnwritable;
    }
    const std::string program = QCoreApplication::applicationFilePath().toStdString();
    WarnOfBridgeProblem(log, form.Console().Protocol(), program);
    QObject::connect(&instance, &desktop::SingleInstance::Woken, &form, &TMainForm::RestoreFromTray);
    QObject::connect(
        &form, &TMainForm::Closed, &form, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
    const LogindSleepWatcher sleepWatcher([&form](bool suspending) { form.PowerBroadcast(suspending); });
    ui::SystemChoosers choosers;
    ui::ConsoleDialogs dialogs(&form, form.Console(), choosers);
    form.SetDialogLauncher(&dialogs);
    ui::LiveGraphPainter graph(
        form.Panel().font(), [&form] { return form.Console().Outlook().setpointValue; }, &form.TimeAxis());
    form.SetGraphPainter(&graph);
    if (options.created) options.created(form);
    form.show();
    return QApplication::exec();
}

}  // namespace thermodesk
