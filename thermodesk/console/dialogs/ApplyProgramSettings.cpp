/*
 * Fills the program settings dialog from the running kernel and host, and applies a confirmed
 * choice back: port, remote login, read-only mode and protocol, then saving the file and
 * identifying enabled devices again.
 */
#include "thermodesk/console/dialogs/ApplyProgramSettings.h"

#include "thermodesk/kernel/CKernel.h"

namespace thermodesk::dialogs {

ProgramSettings CurrentProgramSettings(CKernel& kernel, const ProgramSettingsHost& host) {
    const serial::SerialChannel& channel = kernel.Port().Channel();
    const CKernel::RemoteAccess remote = kernel.Remote();
    return {channel.DeviceName(), channel.BaudRate(), kernel.Protocol(),  remote.host,
            remote.user,          remote.password,    host.ReadOnlyMode()};
}

void ApplyProgramSettings(const ProgramSettings& choice, CKernel& kernel, ProgramSettingsHost& host) {
    const serial::SerialChannel& channel = kernel.Port().Channel();
    // The port is reopened only when its name or rate differs, so an unchanged choice keeps the
    // open port.
    if (choice.portName != channel.DeviceName() || choice.baudRate != channel.BaudRate()) {
        kernel.ChangePort(choice.portName, choice.baudRate);
    }
    kernel.SetRemote({choice.remoteHost, choice.remoteUser, choice.remotePassword});
    host.SetReadOnlyMode(choice.readOnly);

    // Computed before ChangeProtocol, since afterwards the kernel already reports the new protocol
    // and a switch into OPC could not be seen.
    const bool toOpc = kernel.Protocol() != ProtocolKind::Opc && choice.protocol == ProtocolKind::Opc;
    kernel.ChangeProtocol(choice.protocol);
    if (toOpc) {
        host.RerunFormCreate();
        for (const auto& device : kernel.Devices().Snapshot()) {
            device->HoldUnit.store(2);   // minutes
            device->SpeedUnit.store(2);  // °C per minute
        }
    }

    if (SaveSystemSettings(kernel, host) == SaveOutcome::SettingsMissing) host.SettingsFileMissing();
    host.SetGridRowCounts();
    for (const auto& device : kernel.Devices().Snapshot()) {
        // Queued after saving, so each enabled device is identified again under the new settings.
        if (device->Enabled.load()) device->Append(kIdentify, 0, 0);
    }
}

SaveOutcome SaveSystemSettings(CKernel& kernel, ProgramSettingsHost& host) {
    return SaveSystemSettings(host.SettingsFile(), CurrentProgramSettings(kernel, host), host.Window());
}

}  // namespace thermodesk::dialogs
