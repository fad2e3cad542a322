#pragma once
// The serial port as the link sees it. Implementations: PosixSerialChannel (real ports, USB adapters,
// pseudo-terminals) and the simulator's in-process channel. One thread at a time uses a channel;
// the setters are meant for a closed port and take effect at the next Open.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace serial {

enum class IoStatus {
    Ok,        // everything asked for was transferred
    TimedOut,  // the time-out passed first; `count` bytes were transferred; not a fault of the port
    Failed,    // the operating system reported a fault (device gone, not openable, I/O error)
};

struct IoResult {
    IoStatus status = IoStatus::Ok;
    std::size_t count = 0;
    std::string error;    // the system's message when Failed
    int systemError = 0;  // its errno, when the system gave one (see PortProblemText)
    bool busy = false;    // Open: another program holds the port

    bool Ok() const { return status == IoStatus::Ok; }
    bool Failed() const { return status == IoStatus::Failed; }
};

// Another process that has the same device open.
struct PortHolder {
    int pid = 0;
    std::string command;  // its command name, as the system keeps it (at most 15 bytes)

    friend bool operator==(const PortHolder&, const PortHolder&) = default;
};

class SerialChannel {
  public:
    virtual ~SerialChannel() = default;

    void SetDeviceName(std::string name) { deviceName_ = std::move(name); }
    const std::string& DeviceName() const { return deviceName_; }
    void SetBaudRate(std::uint32_t bitsPerSecond) { baudRate_ = bitsPerSecond; }
    std::uint32_t BaudRate() const { return baudRate_; }
    void SetReadTimeout(std::chrono::milliseconds timeout) { readTimeout_ = timeout; }
    std::chrono::milliseconds ReadTimeout() const { return readTimeout_; }
    void SetWriteTimeout(std::chrono::milliseconds timeout) { writeTimeout_ = timeout; }
    std::chrono::milliseconds WriteTimeout() const { return writeTimeout_; }

    // 8 data bits, no parity, 1 stop bit, no flow control. Reopening an open channel closes it first.
    // A port is one program's at a time: one that another program holds fails with `busy` set.
    virtual IoResult Open() = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // Waits at most ReadTimeout for all of buffer.size() bytes.
    virtual IoResult Read(std::span<std::uint8_t> buffer) = 0;
    // Waits at most WriteTimeout until every byte is accepted.
    virtual IoResult Write(std::span<const std::uint8_t> bytes) = 0;
    virtual void PurgeInput() = 0;
    // Bytes received and not read yet; 0 when the channel cannot tell.
    virtual std::size_t InputWaiting() { return 0; }
    virtual void PurgeOutput() = 0;
    // A device without modem lines (a pseudo-terminal) accepts these as done.
    virtual IoResult SetDtr(bool on) = 0;
    virtual IoResult SetRts(bool on) = 0;
    // Other processes that have this device open (the open one, else the one the name leads to), in
    // the order of their process ids; none when the channel cannot tell.
    virtual std::vector<PortHolder> OtherHolders() const { return {}; }

  private:
    std::string deviceName_;
    std::uint32_t baudRate_ = 1200;
    std::chrono::milliseconds readTimeout_{0};
    std::chrono::milliseconds writeTimeout_{1000};
};

}  // namespace serial
