#include "thermodesk/app/WindowRun.h"

#include <QApplication>
#include <csignal>

#include "common/desktop/SingleInstance.h"
#include "common/frame/PosixSerialChannel.h"
#include "thermodesk/app/LogindSleepWatcher.h"
#include "thermodesk/app/SignalPipe.h"
#include "thermodesk/opc/bridge/BridgeSetup.h"
#include "thermodesk/ui/mainwindow/PortList.h"
#include "thermodesk/ui/mainwindow/TMainForm.h"

namespace thermodesk {

int RunWindow(const WindowOptions& options) {
    desktop::SingleInstance instance(QCoreApplication::applicationFilePath());
    if (instance.WakeRunningInstanceOrListen()) return 0;
    QApplication::setApplicationDisplayName(QString::fromUtf8(kApplicationTitle));
    // The window's own close decides when the program ends (its progress window stays until then).
    QApplication::setQuitOnLastWindowClosed(false);

    ErrorLog log;
    ConsoleSetup setup;
    setup.settingsFile = options.settingsFile.toStdString();
    setup.channel = std::make_unique<serial::PosixSerialChannel>();
    setup.log = &log;
    setup.startInTray = options.startInTray;
    setup.portList = BuildPortList();
    MessageBoxPrompts prompts;
    // The OPC client finds no tag file (on the polling thread): the settings message, then the end.
    TMainForm* shown = nullptr;
    setup.opc = opc::bridge::BridgeOpcSetup(
        QCoreApplication::applicationFilePath().toStdString(), setup.settingsFile, [&prompts, &shown] {
            QMetaObject::invokeMethod(qApp, [&prompts, &shown] {
                prompts.ShowError(shown, QString::fromUtf8(kSettingsMissingCaption), QString::fromUtf8(kSettingsMissingText));
                if (shown) shown->EndSession();
            }, Qt::QueuedConnection);
        });
    TMainForm form(std::move(setup), prompts);
    shown = &form;
    if (form.Console().SettingsMissing()) {
        prompts.ShowError(nullptr, QString::fromUtf8(kSettingsMissingCaption), QString::fromUtf8(kSettingsMissingText));
        return 1;
    }
    QObject::connect(&instance, &desktop::SingleInstance::Woken, &form, &TMainForm::RestoreFromTray);
    QObject::connect(&form, &TMainForm::Closed, &form, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
    const SignalPipe endSignals({SIGINT, SIGTERM}, [&form](int) { form.EndSession(); });
    const LogindSleepWatcher sleepWatcher([&form](bool suspending) { form.PowerBroadcast(suspending); });
    if (options.created) options.created(form);
    form.show();
    return QApplication::exec();
}

}  // namespace thermodesk
