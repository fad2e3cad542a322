/*
 * Loads ThermoDesk's settings and its plant file, then owns the group and device lists, the serial
 * port, the protocol driver and the polling thread built on them. The constructor goes in a fixed
 * order: settings, port configuration, plant load, sealing of protocols left open, driver, first
 * polling thread. If the settings are missing, the load is interrupted or the plant file is
 * unreadable, it returns early, and Started() stays false. Later port, protocol and login changes
 * are each wrapped in StopPolling and StartPolling, so only one thread ever uses the port. The
 * polling thread reaches the plant back through the PassHost overrides at the end.
 */
#include "thermodesk/kernel/CKernel.h"

#include "common/files/SettingsLocation.h"
#include "common/ini/ProfileFile.h"
#include "common/seal/Sha256.h"
#include "thermodesk/link/SerialCarriers.h"
#include "thermodesk/protocol/RecoveredProtocols.h"

namespace thermodesk {

CKernel::CKernel(KernelSetup setup)
    : log_(*setup.log),
      counter_(*setup.counter),
      settingsFile_(setup.settingsFile),
      devicesFile_(std::move(setup.devicesFile)),
      idlePause_(setup.idlePause),
      sidecars_(*setup.wallClock, *setup.log),
      port_(std::move(setup.channel), *setup.log),
      devicesSaves_(*setup.log, kDevicesNotSavedText, kDevicesSavedAgainText) {
    seal::PrepareSha256();
    const ini::ProfileFile settingsFile(setup.settingsFile);
    // With no settings file, the kernel keeps no devices and starts no thread, and Started() is
    // false, so SaveDevices never writes the plant file. StartFailureText then reports the missing
    // file.
    if (!settingsFile.Exists()) {
        settingsMissing_ = true;
        return;
    }
    settings_ = LoadSettings(settingsFile, log_);
    // The port is configured before the plant is read, but it is opened only after a successful
    // load. The controller byte time from the settings becomes the channel's read time-out.
    serial::SerialChannel& channel = port_.Channel();
    channel.SetDeviceName(settings_.portName);
    channel.SetBaudRate(settings_.baudRate);
    channel.SetReadTimeout(settings_.byteTime);
    port_.SetDtr(settings_.dtr);
    port_.SetRts(settings_.rts);
    // Long enough for the exchange in progress to end by its time-outs.
    restartWait_ = channel.ReadTimeout() + channel.WriteTimeout() + std::chrono::milliseconds(500);

    // The interrupt flag is checked inside the load between zones. An interrupted load returns an
    // empty plant, so nothing is appended to the lists here.
    LoadedPlant plant = LoadDevices(devicesFile_, log_, *setup.wallClock, setup.interrupt);
    if (plant.interrupted) {
        interrupted_ = true;
        return;
    }
    // An unreadable plant file leaves both lists empty and the port unopened. Because Started() is
    // then false, the file on disk is never overwritten with an empty plant.
    if (!plant.unreadable.empty()) {
        plantUnreadable_ = PlantUnreadableText(devicesFile_, plant.unreadable);
        log_.WriteLog(plantUnreadable_);
        return;
    }
    // A port that cannot be opened now (missing, or held by another program) is left to the drivers,
    // which reopen it every 2 s as one lost while running.
    if (settings_.protocol != ProtocolKind::Opc) port_.OpenPort();
    for (auto& group : plant.groups) groups_.Append(std::move(group));
    // Each device's protocol directory, address, work zone and heat section are gathered while the
    // devices are moved into the list. SealRecoveredProtocols can then match files left open to
    // their owners in one call, before any protocol opens.
    std::vector<ProtocolOwner> owners;
    for (auto& device : plant.devices) {
        CProtocol& protocol = device->Protocol();
        protocol.ReportTo(log_);
        protocol.SealClosedFiles();
        owners.push_back(OwnerOf(protocol.PrtclDir(), protocol.Address(), device->WorkZone.load(),
                                 device->HeatSection.load()));
        devices_.Append(std::move(device));
    }
    // Before any protocol opens: what a crash or a kill left open is sealed as it was left.
    SealRecoveredProtocols(owners, *setup.wallClock, log_);

    // For every protocol but Dorvi, each device's hold and speed units are forced to 2, whatever
    // the plant file said. SaveDevices writes these fields, so the next save stores 2.
    if (settings_.protocol != ProtocolKind::Dorvi) {
        for (const auto& device : devices_.Snapshot()) {
            device->HoldUnit.store(2);
            device->SpeedUnit.store(2);
        }
    }
    opcSetup_ = std::move(setup.opc);
    // CreateDriver runs in OPC mode too. StartPolling still chooses the OPC driver's pass whenever
    // Opc() is non-null.
    if (settings_.protocol == ProtocolKind::Opc) MakeOpcDriver();
    CreateDriver();
    StartPolling();
}

// Polling stops first, so no thread is inside an exchange or touching a device while protocols
// close and lists empty. Devices are removed from the last index down to index 0.
CKernel::~CKernel() {
    StopPolling();
    for (int i = devices_.Count() - 1; i >= 0; --i) {
        // Whoever still holds the device keeps an object whose protocol is already closed.
        if (const auto device = devices_.At(i); device && *device) (*device)->Protocol().Close();
        devices_.Remove(i);
    }
    for (int i = groups_.Count() - 1; i >= 0; --i) groups_.Remove(i);
    port_.Channel().Close();
}

// pass_ exists only when a serial carrier was made. Without it, the polling lambda in StartPolling
// returns Idle on every pass, so the thread only sets the heartbeat and pauses.
void CKernel::CreateDriver() {
    carrier_ = MakeSerialCarrier(settings_.protocol, port_, counter_, alertText_);
    if (carrier_) pass_ = std::make_unique<SerialPass>(port_, *carrier_, static_cast<PassHost&>(*this));
}

// The driver is built at most once. opcSetup_ is moved into it, and later calls return at the
// opcDriver_ check. The heartbeat callback sets the same flag that CThread sets on each turn, so
// the watchdog sees OPC activity as well.
void CKernel::MakeOpcDriver() {
    if (opcDriver_ || !opcSetup_.transport) return;
    opcSetup_.heartbeat = [this] { heartbeat_.store(true); };
    opcDriver_ = std::make_unique<opc::OpcDriver>(std::move(opcSetup_), static_cast<PassHost&>(*this),
                                                  settings_.stationId, alertText_,
                                                  [this](std::string_view line) { log_.WriteLog(line); });
}

// A linear search over a snapshot of the list. kNoTreeNode is rejected first, so a device with no
// tree node is never returned for it.
std::shared_ptr<CDevice> CKernel::FindDevice(TreeNodeHandle node) const {
    if (node == kNoTreeNode) return nullptr;
    for (const auto& device : devices_.Snapshot()) {
        if (device->TreeNode.load() == node) return device;
    }
    return nullptr;
}

std::shared_ptr<CGroup> CKernel::FindGroup(TreeNodeHandle node) const {
    if (node == kNoTreeNode) return nullptr;
    for (const auto& group : groups_.Snapshot()) {
        if (group->TreeNode.load() == node) return group;
    }
    return nullptr;
}

// Returns null when no device holds the node. Otherwise it also zeroes the program and step counts
// that polling reads back.
std::shared_ptr<CDevice> CKernel::ToggleDevice(TreeNodeHandle selectedNode) {
    auto device = FindDevice(selectedNode);
    if (!device) return nullptr;
    device->Enabled.store(!device->Enabled.load());
    device->ProgramCount.store(0);
    device->StepCount.store(0);
    return device;
}

void CKernel::AddGroup(const std::shared_ptr<CGroup>& group) {
    groups_.Append(group);
}

// A work zone joins its group's Devices, and a section joins its parent zone's Sections. Either
// way it always ends up in the kernel's device list, even when its group or parent is gone.
void CKernel::AddDevice(const std::shared_ptr<CDevice>& device) {
    device->Protocol().ReportTo(log_);
    device->Protocol().SealClosedFiles();
    if (device->IsWorkZone()) {
        if (auto group = device->Group()) group->Devices().Append(device);
    } else if (auto zone = device->Parent()) {
        zone->Sections().Append(device);
    }
    devices_.Append(device);
}

void CKernel::DeleteSection(const std::shared_ptr<CDevice>& section) {
    if (auto zone = section->Parent()) zone->Sections().RemoveValue(section);
    devices_.RemoveValue(section);
}

// Sections are unlinked one by one, from the device list and from the zone, before the zone
// itself. This keeps the device list from holding sections whose zone is no longer listed.
void CKernel::DeleteWorkZone(const std::shared_ptr<CDevice>& zone) {
    for (const auto& section : zone->Sections().Snapshot()) DeleteSection(section);
    zone->Sections().Clear();
    devices_.RemoveValue(zone);
    if (auto group = zone->Group()) group->Devices().RemoveValue(zone);
}

// A group not in the list is ignored. Otherwise every zone, and with it every section, is removed
// before the group.
void CKernel::DeleteGroup(const std::shared_ptr<CGroup>& group) {
    if (!groups_.Contains(group)) return;
    for (const auto& zone : group->Devices().Snapshot()) DeleteWorkZone(zone);
    groups_.RemoveValue(group);
}

bool CKernel::SaveDevices() {
    return SaveDevices(ModelOrder(groups_));
}

// The `order` may come from ModelOrder or from the console's tree. Either way the group, zone and
// section indexes in the section names follow its order.
bool CKernel::SaveDevices(const TreeOrder& order) {
    // A plant that was never loaded must not replace the one on disk.
    if (!Started()) return false;
    const files::WriteResult saved = thermodesk::SaveDevices(devicesFile_, order);
    std::error_code ignored;
    devicesSaves_.Report(std::filesystem::absolute(devicesFile_, ignored), saved);
    return static_cast<bool>(saved);
}

void CKernel::WriteLog(std::string_view message) {
    log_.WriteLog(message);
}

// The restart here depends on the polling state at entry. Called from ChangePort, where polling
// was already stopped, it does not restart, and the caller restarts instead.
bool CKernel::ReopenPort() {
    const bool wasPolling = Polling();
    StopPolling();
    const bool opened = port_.ReopenPort();
    if (wasPolling) StartPolling();
    return opened;
}

// Checked in the same order the constructor can fail. A missing settings file comes first, then an
// unreadable plant file. An interrupted start gives no text.
std::string CKernel::StartFailureText() const {
    if (settingsMissing_) return files::SettingsMissingText(settingsFile_);
    if (!plantUnreadable_.empty()) return plantUnreadable_ + "\n" + kProgramEndsText;
    return {};
}

void CKernel::StartPolling() {
    // The call does nothing while a thread exists or when the kernel did not start. Calling it
    // twice therefore never makes two threads.
    if (thread_ || !Started()) return;
    opc::OpcDriver* opc = Opc();
    CThread::Pass pass = opc ? opc->ThreadPass() : [this](std::stop_token stop) {
        return pass_ ? pass_->Run(stop) : PassOutcome::Idle;
    };
    // The new thread takes portLease_ before its first pass. If a retired thread still holds the
    // lease, the new one waits inside CThread rather than here.
    thread_ = std::make_unique<CThread>(std::move(pass), heartbeat_, portLease_, idlePause_);
}

void CKernel::StopPolling() {
    // Threads set aside by RestartPolling may still be inside an exchange: all of them end before the
    // port may be touched. Asked together, they wind down side by side.
    if (thread_) thread_->RequestStop();
    // Resetting thread_ and clearing retiredThreads_ runs each CThread destructor, which joins.
    // All the stop requests are sent first, so the joins overlap.
    for (const auto& old : retiredThreads_) old->RequestStop();
    thread_.reset();
    retiredThreads_.clear();
}

void CKernel::RestartPolling() {
    if (thread_) {
        thread_->RequestStop();
        // A thread that ends within restartWait_ is destroyed by the reset, and its join returns
        // at once. A late one is kept, and it still holds the port lease. For example, with a 100
        // ms read time-out and a 200 ms write time-out, the wait is 800 ms.
        if (!thread_->WaitEnded(restartWait_)) retiredThreads_.push_back(std::move(thread_));
        thread_.reset();
    }
    // A zero wait only polls each retired thread. Those already ended are erased, and their
    // destructors join without blocking for long.
    std::erase_if(retiredThreads_,
                  [](const auto& old) { return old->WaitEnded(std::chrono::milliseconds(0)); });
    StartPolling();
}

// In OPC mode the new name and rate are only stored, and the result is false because no port was
// opened. In serial mode polling is already stopped, so the nested ReopenPort finds Polling()
// false and does not restart. The restart below is the only one.
bool CKernel::ChangePort(std::string portName, std::uint32_t baudRate) {
    serial::SerialChannel& channel = port_.Channel();
    if (settings_.protocol == ProtocolKind::Opc) {
        // The OPC thread never touches the port: nothing to stop.
        channel.SetDeviceName(std::move(portName));
        channel.SetBaudRate(baudRate);
        return false;
    }
    const bool wasPolling = Polling();
    StopPolling();
    channel.SetDeviceName(std::move(portName));
    channel.SetBaudRate(baudRate);
    const bool opened = ReopenPort();
    if (wasPolling) StartPolling();
    return opened;
}

// pass_ is reset before carrier_ because SerialPass is built around a reference to *carrier_. In
// OPC mode the existing OPC driver is reused when present, because MakeOpcDriver builds it only
// once.
void CKernel::ChangeProtocol(ProtocolKind protocol) {
    if (protocol == settings_.protocol) return;
    const bool wasPolling = Polling();
    StopPolling();
    settings_.protocol = protocol;
    pass_.reset();
    carrier_.reset();
    CreateDriver();
    // The OPC thread waits for OpcReady, which the console gives once it has written the tag file.
    if (protocol == ProtocolKind::Opc) MakeOpcDriver();
    if (protocol == ProtocolKind::Opc) {
        port_.Channel().Close();
    } else if (!port_.Channel().IsOpen()) {
        port_.ReopenPort();
    }
    if (wasPolling) StartPolling();
}

// Returns copies taken under remoteMutex_, so other threads never see a half-changed login.
CKernel::RemoteAccess CKernel::Remote() const {
    std::lock_guard lock(remoteMutex_);
    return {settings_.remHost, settings_.remUser, settings_.remPass};
}

// An unchanged login does nothing. The lock is released before RenewOpcLogin, because
// WriteOpcTagFile calls Remote(), which takes the same non-recursive mutex.
void CKernel::SetRemote(RemoteAccess remote) {
    {
        std::lock_guard lock(remoteMutex_);
        if (settings_.remHost == remote.host && settings_.remUser == remote.user &&
            settings_.remPass == remote.password)
            return;
        settings_.remHost = std::move(remote.host);
        settings_.remUser = std::move(remote.user);
        settings_.remPass = std::move(remote.password);
    }
    RenewOpcLogin();
}

// Polling stops while the tag file is rewritten and the driver drops its tables, then resumes. A
// write failure is only logged, and the tables are dropped anyway.
void CKernel::RenewOpcLogin() {
    opc::OpcDriver* opc = Opc();
    // Before OpcReady the start writes the file with the new login anyway.
    if (!opc || !opc->Ready()) return;
    const bool wasPolling = Polling();
    StopPolling();
    std::string failure;
    if (!WriteOpcTagFile(&failure)) log_.WriteLog(failure);
    opc->ForgetTables();
    if (wasPolling) StartPolling();
}

void CKernel::SampleGraphs() {
    // One lock for the whole walk: this runs every 10 ms over up to a full line of devices.
    const auto devices = devices_.Snapshot();
    // Devices are sampled from last to first over one snapshot. Null entries are skipped.
    for (auto it = devices.rbegin(); it != devices.rend(); ++it) {
        if (*it) (*it)->SampleGraph();
    }
}

// The list is walked by index from last to first, so a device removed meanwhile is skipped rather
// than used. Each device writes its row, its sidecar is ticked with the current millisecond count,
// and any file with unsynced rows is collected.
void CKernel::LogProtocols() {
    std::vector<ProtocolFile> written;
    for (int i = devices_.Count() - 1; i >= 0; --i) {
        const auto device = devices_.At(i);
        if (!device || !*device) continue;
        (*device)->LogProtocolTick();
        sidecars_.Tick(*device, counter_.NowMs(), settings_.validity);
        if (auto file = (*device)->Protocol().TakeUnsyncedRows()) written.push_back(std::move(*file));
    }
    // After every row of the tick and off this thread, so that a slow disk holds back neither a device
    // nor the next tick.
    rowSyncer_.Hand(std::move(written));
}

void CKernel::CloseProtocolsForSleep() {
    for (const auto& device : devices_.Snapshot()) device->Protocol().CloseForSleep();
}

// A null selection puts back the built-in NothingSelected. This lets ShownSteps always dereference
// selection_.
void CKernel::SetConsoleSelection(const ConsoleSelection* selection) {
    selection_.store(selection ? selection : &nothingSelected_);
}

void CKernel::SetResetListener(DeviceResetListener* listener) {
    resetListener_.store(listener);
}

// The OPC driver's counts win in OPC mode. Otherwise the serial pass supplies them, and with no
// pass both counts are 0.
LinkStatistics CKernel::Statistics() const {
    if (const opc::OpcDriver* opc = Opc()) return {opc->Commands(), opc->FailedCommands()};
    if (!pass_) return {};
    return {pass_->Exchanges(), pass_->FailedExchanges()};
}

// Returns false outside OPC mode without touching `failure`. The system names are listed in
// device-list order, and the login is read through Remote() under its lock.
bool CKernel::WriteOpcTagFile(std::string* failure) {
    opc::OpcDriver* opc = Opc();
    if (!opc) return false;
    std::vector<std::string> systems;
    for (const auto& device : devices_.Snapshot()) systems.push_back(device->SystemOPC.Get());
    const RemoteAccess remote = Remote();
    std::string reason;
    if (opc->WriteTagFile({remote.host, remote.user, remote.password, settings_.deviceWord}, systems,
                          &reason))
        return true;
    if (failure) *failure = opc::TagFileUnwritableText(opc->TagFile(), reason);
    return false;
}

std::string CKernel::OpcLinkText() const {
    const opc::OpcDriver* opc = Opc();
    return opc ? opc->LinkText() : std::string();
}

// The selection pointer is loaded once, so the node and row values come from the same object.
// Steps are given only for the device whose tree node is selected. NothingSelected's node never
// matches.
std::optional<VisibleSteps> CKernel::ShownSteps(const CDevice& device) const {
    const ConsoleSelection& selection = *selection_.load();
    const TreeNodeHandle node = selection.SelectedNode();
    if (node == kNoTreeNode || device.TreeNode.load() != node) return std::nullopt;
    return VisibleSteps{selection.SelectedProgram(), selection.FirstVisibleStep(),
                        selection.LastVisibleStep()};
}

// Without a listener set, a device that stops answering is only reset, and no one is told.
void CKernel::OnNoAnswer(CDevice& device) {
    if (DeviceResetListener* listener = resetListener_.load()) listener->OnNoAnswer(device);
}

}  // namespace thermodesk
