#pragma once
// SendFrame and ReceiveFrame, once for every program. ThermoDesk's variant pauses 2 ms after purging and
// reports every transfer to an observer (its link-health flags and fault log); LineProbe's variant has
// neither and hands port faults back to the caller with the system's message. Input is purged again
// right before the request goes out, so that nothing that came earlier is read as its reply; whether a
// valid reply answers this very request (its command byte or register) is for the caller to check.

#include <chrono>
#include <cstdint>
#include <span>
#include <string>

#include "common/frame/SerialChannel.h"

namespace frame {

class TransferObserver {
  public:
    virtual ~TransferObserver() = default;
    // Bytes that came without being asked for, found before a request: before the purge that drops
    // them, and again after the pause, just before the request goes out.
    virtual void InputBeforeRequest(std::size_t /*waiting*/) {}
    virtual void BeforeTransfer() = 0;
    virtual void AfterWrite(const serial::IoResult& result) = 0;
    virtual void AfterRead(const serial::IoResult& result) = 0;
};

struct FrameVariant {
    std::chrono::milliseconds pauseAfterPurge{0};
    TransferObserver* observer = nullptr;
};

enum class ExchangeStatus { Ok, Rejected, PortFault };

struct ExchangeResult {
    ExchangeStatus status = ExchangeStatus::Ok;
    std::string portError;  // set for PortFault

    explicit operator bool() const { return status == ExchangeStatus::Ok; }
};

// `buffer` holds the n payload bytes at its start and has room for n + 4.
ExchangeResult SendFrame(serial::SerialChannel& channel, std::uint8_t address, std::span<std::uint8_t> buffer,
                         std::size_t n, const FrameVariant& variant);

// On success the n payload bytes of the reply are at the start of `buffer` (room for n + 4 needed).
ExchangeResult ReceiveFrame(serial::SerialChannel& channel, std::uint8_t address, std::size_t n,
                            std::span<std::uint8_t> buffer, const FrameVariant& variant);

}  // namespace frame
