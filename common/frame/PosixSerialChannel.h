#pragma once
// SerialChannel on POSIX termios and poll(): real ports, USB adapters and pseudo-terminals alike.
// A device name "COMn" (n >= 1) is reached as /dev/ttyS(n-1); any other name is a path used as it stands.
// A device that vanishes (far end of a pseudo-terminal closed, adapter pulled) reports Failed, never a
// time-out, so the caller can reopen it instead of spinning.

#include <string>
#include <string_view>

#include "common/frame/SerialChannel.h"

namespace serial {

std::string SystemDevicePath(std::string_view deviceName);

class PosixSerialChannel final : public SerialChannel {
  public:
    PosixSerialChannel() = default;
    ~PosixSerialChannel() override;
    PosixSerialChannel(const PosixSerialChannel&) = delete;
    PosixSerialChannel& operator=(const PosixSerialChannel&) = delete;

    IoResult Open() override;
    void Close() override;
    bool IsOpen() const override { return fd_ >= 0; }
    IoResult Read(std::span<std::uint8_t> buffer) override;
    IoResult Write(std::span<const std::uint8_t> bytes) override;
    void PurgeInput() override;
    std::size_t InputWaiting() override;
    void PurgeOutput() override;
    IoResult SetDtr(bool on) override;
    IoResult SetRts(bool on) override;
    std::vector<PortHolder> OtherHolders() const override;

  private:
    IoResult SetModemLine(int line, bool on);

    int fd_ = -1;
};

}  // namespace serial
