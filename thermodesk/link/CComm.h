#pragma once
// ThermoDesk's serial port: the channel plus the DTR/RTS levels to apply after opening, the three
// health flags (LinkAlive, ReadHealthy, WriteHealthy) and the fault lines they write to the error log,
// at most one error line and one restore line per direction and fault period. It also says, in the
// error log and on the operator's console, why the port cannot be opened (each new reason once, a port
// held by another program with that program's process id, and when it opens again) and which other
// programs have it open while commands fail (see SharedPortWatch); on the console only, once, that
// replies keep arriving just after the read time-out. When no controller answers a whole polling
// cycle, or one address never answers while others do, it says so once on the console and in the
// error log with what to check, and keeps it in the diagnosis while it holds (see LineSilenceWatch).
// Threads: the polling thread does all I/O; any thread may read the flags and the diagnosis. The settings
// are changed only while no polling thread runs.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <stop_token>

#include "common/frame/FrameExchange.h"
#include "common/frame/SerialChannel.h"
#include "thermodesk/link/LateReplyWatch.h"
#include "thermodesk/link/LineSilenceWatch.h"
#include "thermodesk/link/SharedPortWatch.h"
#include "thermodesk/log/ErrorLog.h"

namespace thermodesk {

inline constexpr char kReadFaultMessage[] = "Ошибка чтения из COM-порта.";
inline constexpr char kReadRestoredMessage[] = "Восстановление чтения из COM-порта.";
inline constexpr char kWriteFaultMessage[] = "Ошибка записи в COM-порт.";
inline constexpr char kWriteRestoredMessage[] = "Восстановление записи в COM-порт.";
inline constexpr char kLateRepliesText[] = "ответы опаздывают: увеличьте ByteTime";

class CComm final : private frame::TransferObserver {
  public:
    // `pauseAfterPurge` is the controllers' rest between purge and request; tools that drive the link
    // without a line (fuzzing) pass 0.
    CComm(std::unique_ptr<serial::SerialChannel> channel, ErrorLog& log,
          std::chrono::milliseconds pauseAfterPurge = std::chrono::milliseconds(2));
    CComm(const CComm&) = delete;
    CComm& operator=(const CComm&) = delete;

    serial::SerialChannel& Channel() { return *channel_; }

    bool DtrState() const { return dtrState_; }
    bool RtsState() const { return rtsState_; }
    // Store the level; applied at once when the port is open.
    void SetDtr(bool on);
    void SetRts(bool on);

    // Open, then DTR and RTS; a failure carries the system's message.
    serial::IoResult OpenPort();
    // Close (errors ignored), then OpenPort; true when it opened.
    bool ReopenPort();
    // Start of every serial pass: when the link failed, zero every device's credit and reopen the port;
    // a failed reopen pauses 2 s (cut short by `stop`).
    void RecoverPort(const std::function<void()>& zeroAllCredits, std::stop_token stop);

    // The outcome of each command to the controller at `address` (polling thread): while commands fail,
    // other programs holding the port are looked for and named.
    void AfterCommand(std::uint8_t address, bool succeeded, std::uint32_t nowMs);
    // The routine polling commands were queued again at `nowMs` (polling thread): the cycle that ended
    // is judged.
    void RoutineQueued(std::uint32_t nowMs);

    // Why the port cannot be used (serial::PortProblemText of the last failed open, or the program that
    // holds it); empty once it opens.
    std::string PortProblem() const;
    // Which other programs have the port open, as last found while commands failed; empty when none.
    std::string SharedWith() const;
    // Replies keep arriving just after the read time-out (see LateReplyWatch).
    bool RepliesLate() const { return repliesLate_.load(); }
    // What the controllers' silence says about the line (LineHintTexts); empty while they answer.
    std::string LineHint() const;
    // All of these as one text for a status line or the window's status bar; empty while all is well.
    std::string Diagnosis() const;

    bool LinkAlive() const { return linkAlive_.load(); }
    bool ReadHealthy() const { return readHealthy_.load(); }
    bool WriteHealthy() const { return writeHealthy_.load(); }

    const frame::FrameVariant& Variant() const { return variant_; }

  private:
    void InputBeforeRequest(std::size_t waiting) override;
    void BeforeTransfer() override;
    void AfterWrite(const serial::IoResult& result) override;
    void AfterRead(const serial::IoResult& result) override;

    std::unique_ptr<serial::SerialChannel> channel_;
    ErrorLog& log_;
    bool dtrState_ = false;
    bool rtsState_ = false;
    std::atomic<bool> linkAlive_{true};
    std::atomic<bool> readHealthy_{true};
    std::atomic<bool> writeHealthy_{true};
    frame::FrameVariant variant_;
    void OpenSucceeded();
    void OpenFailed(const serial::IoResult& failure);

    mutable std::mutex diagnosisMutex_;  // portProblem_, sharedWith_, lineHint_
    std::string portProblem_;
    std::string sharedWith_;
    std::string lineHint_;
    LineSilenceWatch lineWatch_;
    SharedPortWatch sharedWatch_;
    LateReplyWatch lateWatch_;
    std::atomic<bool> repliesLate_{false};
    bool lateSaid_ = false;
};

// ThermoDesk's frame operations: purge, 2 ms pause, health flags and fault lines; false on any failure.
bool SendFrame(CComm& port, std::uint8_t address, std::span<std::uint8_t> buffer, std::size_t n);
bool ReceiveFrame(CComm& port, std::uint8_t address, std::size_t n, std::span<std::uint8_t> buffer);

}  // namespace thermodesk
