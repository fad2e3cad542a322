#pragma once
// The direct command protocol of the ДОРВИ controllers: every command is one request frame with a
// command byte and a reply of fixed length. Carries out the commands that SerialPass chooses.
// Threads: the polling thread only.

#include <cstdint>

#include "common/time/Clock.h"
#include "thermodesk/link/CComm.h"
#include "thermodesk/polling/CommandCarrier.h"

namespace thermodesk {

// Controllers of this protocol report 16 programs of 16 steps.
inline constexpr std::uint8_t kDirectProgramCount = 16;
inline constexpr std::uint8_t kDirectStepCount = 16;

// Device type 1 with version 0x22, 0x23 or 0x30.
bool IsRecognisedDirectController(std::uint8_t type, std::uint8_t version);

// The live state in a read-state reply payload (10 bytes, byte 0 not interpreted).
CState DecodeDirectState(const std::uint8_t* payload);

class DirectPass final : public CommandCarrier {
  public:
    DirectPass(CComm& port, const timekeeping::MillisecondCounter& counter);

    bool Carry(CDevice& device, const CCommand& command) override;

  private:
    // Sends `requestLength` payload bytes from buffer_ and receives `replyLength` into it; a reply must
    // carry the request's command byte.
    bool Exchange(std::uint8_t address, std::size_t requestLength, std::size_t replyLength);

    CComm& port_;
    const timekeeping::MillisecondCounter& counter_;
    std::uint8_t buffer_[16] = {};
};

}  // namespace thermodesk
