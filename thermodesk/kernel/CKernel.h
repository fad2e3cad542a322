#pragma once
// The one object that owns ThermoDesk's plant and its link: the group and device lists, the serial
// port, the settings read at start and the polling thread. The console reaches the plant through it.
//
// Threads: construction, destruction and every operation below run on the thread that owns the kernel
// (the user-interface thread), except where a line says otherwise. The polling thread runs inside; the
// console talks to controllers only by appending commands to a device's queue.

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "common/frame/SerialChannel.h"
#include "common/time/Clock.h"
#include "thermodesk/kernel/CThread.h"
#include "thermodesk/kernel/ConsoleSelection.h"
#include "thermodesk/kernel/DeviceResetListener.h"
#include "thermodesk/kernel/DevicesFile.h"
#include "thermodesk/kernel/ProgramSidecars.h"
#include "thermodesk/kernel/Settings.h"
#include "thermodesk/link/CComm.h"
#include "thermodesk/link/SerialPass.h"
#include "thermodesk/log/ErrorLog.h"
#include "thermodesk/log/WriteFaultWatch.h"
#include "thermodesk/model/CDevice.h"
#include "thermodesk/model/CGroup.h"
#include "thermodesk/model/CSequence.h"
#include "thermodesk/model/LockedString.h"
#include "thermodesk/opc/OpcDriver.h"
#include "thermodesk/polling/CommandCarrier.h"
#include "thermodesk/polling/LinkTally.h"
#include "thermodesk/protocol/RowSyncer.h"

namespace thermodesk {

struct KernelSetup {
    std::filesystem::path settingsFile;                    // the program's INI file; must exist
    std::filesystem::path devicesFile = kDevicesFileName;  // in the current directory
    std::unique_ptr<serial::SerialChannel> channel;        // the port (not open)
    ErrorLog* log = nullptr;                               // required; outlives the kernel
    const timekeeping::MillisecondCounter* counter = &timekeeping::SystemCounter();
    const timekeeping::WallClock* wallClock = &timekeeping::SystemWall();  // dates the protocols
    std::chrono::milliseconds idlePause{50};       // pause after a pass with nothing to do
    opc::OpcSetup opc;                             // OPC mode: the transport, the program's place
    const std::atomic<bool>* interrupt = nullptr;  // set by a signal: calls the start-up off
};

struct LinkStatistics {
    std::uint64_t exchanges = 0;
    std::uint64_t failedExchanges = 0;
};

class CKernel final : private PassHost {
  public:
    // Reads the settings, opens the port (serial protocols), reads the plant and starts polling. When the
    // settings file does not exist it stops there: no device, no thread (see StartFailureText). A port
    // that does not open is retried by the polling thread.
    explicit CKernel(KernelSetup setup);
    // Stops and waits for the polling thread, closes open protocols without an end line, releases the
    // plant, closes the port. Stop the logging timer first.
    ~CKernel() override;
    CKernel(const CKernel&) = delete;
    CKernel& operator=(const CKernel&) = delete;

    // The settings file was missing: the caller shows kSettingsMissingText and ends the program.
    bool SettingsMissing() const { return settingsMissing_; }
    // KernelSetup::interrupt came while the plant was loading: nothing was kept and polling did not
    // start; the caller ends the program without saving.
    bool Interrupted() const { return interrupted_; }
    // Devices.set exists but cannot be read: nothing was loaded, polling did not start, and the file is
    // never saved over.
    bool PlantUnreadable() const { return !plantUnreadable_.empty(); }
    // Why the kernel did not start, as the operator reads it (on stderr, or in a message box captioned
    // kStartFailureCaption), the end of the program included; empty when it started.
    std::string StartFailureText() const;
    // Kernel thread; other threads take the remote values through Remote().
    const Settings& GetSettings() const { return settings_; }
    int Attempts() const override { return settings_.attempts; }
    int Validity() const override { return settings_.validity; }

    CSequence<std::shared_ptr<CGroup>>& Groups() { return groups_; }
    CSequence<std::shared_ptr<CDevice>>& Devices() override { return devices_; }
    CComm& Port() { return port_; }
    const std::filesystem::path& DevicesFilePath() const { return devicesFile_; }

    std::shared_ptr<CDevice> FindDevice(TreeNodeHandle node) const;
    std::shared_ptr<CGroup> FindGroup(TreeNodeHandle node) const;
    // The device of `selectedNode`: Enabled inverted, program and step counts 0.
    std::shared_ptr<CDevice> ToggleDevice(TreeNodeHandle selectedNode);

    // Linking new objects in: a group into the group list; a work zone into its group's Devices and
    // the device list; a section into its zone's Sections and the device list.
    void AddGroup(const std::shared_ptr<CGroup>& group);
    void AddDevice(const std::shared_ptr<CDevice>& device);
    // Unlinking from every list; whoever still holds an object may go on using it.
    void DeleteSection(const std::shared_ptr<CDevice>& section);
    void DeleteWorkZone(const std::shared_ptr<CDevice>& zone);
    void DeleteGroup(const std::shared_ptr<CGroup>& group);

    // Devices.set in the model's order, or in the console's tree order. A kernel that did not start
    // (StartFailureText, Interrupted) has no plant to save: false, the file stays as it is. A failed
    // save is said once per fault period (ErrorLog::Warn), with the path and the reason; so is the
    // next save that works.
    bool SaveDevices();
    bool SaveDevices(const TreeOrder& order);
    // Any thread.
    void WriteLog(std::string_view message);

    // Stops polling (waiting for every thread, see StopPolling), closes and reopens the port, polls
    // again; true when the port opened.
    bool ReopenPort();
    void StartPolling();
    // Asks the polling thread and any thread set aside by RestartPolling to stop and waits for all of
    // them (each exchange is bounded by the port's time-outs). Afterwards no thread holds the port, so
    // its settings may change.
    void StopPolling();
    // The watchdog's remedy: asks the thread to stop, waits a bounded time, starts a new one. A thread
    // that has not ended by then is kept aside until it does; the new one waits for the port until then.
    void RestartPolling();
    // While false, no thread uses the port.
    bool Polling() const { return thread_ != nullptr; }

    // The program settings dialog's changes at run time. Polling stops before the port or the driver
    // changes and starts again afterwards, so that never two threads use the port.
    // A serial protocol reopens the port with the new name and rate; OPC only keeps them (no restart).
    bool ChangePort(std::string portName, std::uint32_t baudRate);
    // The new protocol's driver replaces the old one (the link statistics start again); the port is
    // closed for OPC and opened for a serial protocol.
    void ChangeProtocol(ProtocolKind protocol);
    ProtocolKind Protocol() const { return settings_.protocol; }

    struct RemoteAccess {
        std::string host;
        std::string user;
        std::string password;
    };
    // The remote OPC host and login (settings RemHost, RemUser, RemPass); any thread.
    RemoteAccess Remote() const;
    // A changed login in OPC mode takes effect at once: the tag file is written anew and the client
    // connects with it (polling stops and starts again around that).
    void SetRemote(RemoteAccess remote);

    // Set by the polling thread at every turn; the watchdog takes it (and clears it).
    bool TakeHeartbeat() { return heartbeat_.exchange(false); }

    // The graph timer's tick: samples every answering device, last to first. Any one thread.
    void SampleGraphs();
    // The logging timer's tick (LogTimer): every answering device writes its protocol, last to first,
    // and the program sidecar beside it; then every file that got rows is synced to the disk, on a
    // thread of its own. Any one thread.
    void LogProtocols();
    // The computer is going to sleep: every open protocol ends with the sleep marker.
    void CloseProtocolsForSleep();

    // The one program-wide alert text of the controllers (register protocol); any thread reads it.
    const LockedString& AlertText() const { return alertText_; }

    // The console's selection (default: nothing selected) and the no-answer listener. Either may be set
    // while polling runs; the object must outlive the kernel.
    void SetConsoleSelection(const ConsoleSelection* selection);
    void SetResetListener(DeviceResetListener* listener);

    // The kernel's thread: the driver counted changes with the protocol.
    LinkStatistics Statistics() const;
    // Exchanges and failures of the last minute and the age of the last good answer. Any thread.
    LinkMinute LinkHealth() const { return linkTally_.LastMinute(counter_.NowMs()); }
    // Returns once the rows of every logging tick so far are synced.
    void SyncRows() { rowSyncer_.Drain(); }

    // OPC mode (with a transport given): the driver, whose OpcReady lets the polling thread start; none
    // otherwise. WriteOpcTagFile writes the tag file from the settings and the device list; when it cannot,
    // `failure` says so with the file's path and the system's reason.
    opc::OpcDriver* Opc() const {
        return settings_.protocol == ProtocolKind::Opc ? opcDriver_.get() : nullptr;
    }
    bool WriteOpcTagFile(std::string* failure = nullptr);
    // The OPC link in one line (OpcLinkReport); empty outside OPC mode. Any thread.
    std::string OpcLinkText() const;

  private:
    // PassHost, on the polling thread.
    std::optional<VisibleSteps> ShownSteps(const CDevice& device) const override;
    void OnNoAnswer(CDevice& device) override;
    std::uint32_t NowMs() const override { return counter_.NowMs(); }
    void CountExchange(bool success) override { linkTally_.Count(success, counter_.NowMs()); }

    void CreateDriver();
    // The settings and the plant were read.
    bool Started() const { return !settingsMissing_ && !interrupted_ && plantUnreadable_.empty(); }
    // The OPC driver, made once from the setup's transport when OPC mode first begins.
    void MakeOpcDriver();
    // A new login for a running OPC mode: tag file anew, client tables anew, polling again.
    void RenewOpcLogin();

    ErrorLog& log_;
    const timekeeping::MillisecondCounter& counter_;
    const std::filesystem::path settingsFile_;
    const std::filesystem::path devicesFile_;
    const std::chrono::milliseconds idlePause_;
    CSequence<std::shared_ptr<CGroup>> groups_;
    CSequence<std::shared_ptr<CDevice>> devices_;
    RowSyncer rowSyncer_;
    ProgramSidecars sidecars_;  // logging timer thread
    CComm port_;
    WriteFaultWatch devicesSaves_;
    Settings settings_;
    mutable std::mutex remoteMutex_;  // settings_.remHost, remUser, remPass
    LockedString alertText_;
    LinkTally linkTally_;
    bool settingsMissing_ = false;
    bool interrupted_ = false;
    std::string plantUnreadable_;
    std::chrono::milliseconds restartWait_{0};
    std::atomic<bool> heartbeat_{false};
    const NothingSelected nothingSelected_;
    std::atomic<const ConsoleSelection*> selection_{&nothingSelected_};
    std::atomic<DeviceResetListener*> resetListener_{nullptr};
    std::unique_ptr<CommandCarrier> carrier_;
    std::unique_ptr<SerialPass> pass_;
    opc::OpcSetup opcSetup_;  // until MakeOpcDriver takes it
    std::unique_ptr<opc::OpcDriver> opcDriver_;
    PortLease portLease_;
    std::vector<std::unique_ptr<CThread>> retiredThreads_;
    std::unique_ptr<CThread> thread_;
};

}  // namespace thermodesk
