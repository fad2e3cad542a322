#pragma once
// One run of ThermoDesk, the same with and without windows: the kernel, the start and end lines of
// error.log, OPC mode, the protocol logging timer, the polling watchdog's check, the computer's sleep
// and the end. The window adds its own timers and views, the headless mode its status lines.
//
// Sleep: before a suspend every timer of the run stops (its state remembered), the logging timer first,
// and every open protocol ends with the sleep marker; after resuming each timer gets its state back, and
// a device still running a program starts a new protocol at the next tick. A second suspend notice
// before the resume keeps the states of the first.
// Threads: the thread that owns the kernel.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "thermodesk/kernel/CKernel.h"
#include "thermodesk/kernel/LogTimer.h"
#include "thermodesk/kernel/SwitchTimer.h"

namespace thermodesk {

inline constexpr char kStartMessage[] = "Запуск приложения.";
inline constexpr char kEndMessage[] = "Завершение работы.";
inline constexpr std::chrono::milliseconds kWatchdogPeriod{30000};

class RunSession final {
  public:
    // The kernel has been built (settings and plant read, polling started).
    explicit RunSession(std::unique_ptr<CKernel> kernel);
    // The logging timer stops before the kernel goes.
    ~RunSession();
    RunSession(const RunSession&) = delete;
    RunSession& operator=(const RunSession&) = delete;

    // Null once the run has ended.
    CKernel* Kernel() const { return kernel_.get(); }
    SwitchTimer& LoggingTimer() { return logSwitch_; }
    // A timer of the composer that sleeps and ends with the run's own; it must outlive the session.
    void AddTimer(SwitchTimer& timer) { timers_.push_back(&timer); }

    // The start line in error.log and OPC mode; then the logging timer runs. Again after a switch of
    // the link. Returns why OPC mode could not start (the program ends), else empty.
    std::string Start();
    // The watchdog's tick: a polling thread that stopped turning is replaced.
    void Tick();
    // logind's PrepareForSleep: true before the suspend, false after resuming.
    void Sleep();
    void Resume();
    bool Suspended() const { return suspended_; }
    // Every timer off, polling stopped, Devices.set saved (in `order`, else in the kernel's), the end
    // line, the kernel gone. Runs once; later calls do nothing.
    void End(const std::optional<TreeOrder>& order = std::nullopt);

  private:
    std::unique_ptr<CKernel> kernel_;
    LogTimer logTimer_;
    StartStopSwitch<LogTimer> logSwitch_{logTimer_};
    std::vector<SwitchTimer*> timers_{&logSwitch_};  // the logging timer first
    std::vector<bool> saved_;
    bool suspended_ = false;
};

}  // namespace thermodesk
