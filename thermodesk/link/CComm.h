#pragma once
// ThermoDesk's serial port: the channel plus the DTR/RTS levels to apply after opening, the three
// health flags (LinkAlive, ReadHealthy, WriteHealthy) and the fault lines they write to the error log,
// at most one error line and one restore line per direction and fault period.
// Threads: the polling thread does all I/O; any thread may read the flags. The settings are changed only
// while no polling thread runs.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stop_token>

#include "common/frame/FrameExchange.h"
#include "common/frame/SerialChannel.h"
#include "thermodesk/log/ErrorLog.h"

namespace thermodesk {

inline constexpr char kReadFaultMessage[] = "Ошибка чтения из COM-порта.";
inline constexpr char kReadRestoredMessage[] = "Восстановление чтения из COM-порта.";
inline constexpr char kWriteFaultMessage[] = "Ошибка записи в COM-порт.";
inline constexpr char kWriteRestoredMessage[] = "Восстановление записи в COM-порт.";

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

    bool LinkAlive() const { return linkAlive_.load(); }
    bool ReadHealthy() const { return readHealthy_.load(); }
    bool WriteHealthy() const { return writeHealthy_.load(); }

    const frame::FrameVariant& Variant() const { return variant_; }

private:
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
};

// ThermoDesk's frame operations: purge, 2 ms pause, health flags and fault lines; false on any failure.
bool SendFrame(CComm& port, std::uint8_t address, std::span<std::uint8_t> buffer, std::size_t n);
bool ReceiveFrame(CComm& port, std::uint8_t address, std::size_t n, std::span<std::uint8_t> buffer);

}  // namespace thermodesk
