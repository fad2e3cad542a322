#pragma once
// The register protocol of the ТАВИР controllers: each queued command becomes a short sequence of
// register reads and writes on the same serial frame as the direct protocol. Carries out the commands
// that SerialPass chooses; device choice, outcome and routine polling are the shared pass's.
//
// A reply counts only when it repeats the request's access and register, reads as much as writes: on a
// line whose replies come late, the reply to another register is never taken for the one asked for.
// Writing a step stops at the first failed access, so the values never land in another program's step.
//
// A device whose heating section and work zone numbers are both 0 has no temperature registers (nor
// does one whose numbers lead past the one-byte register field): its state read fails without an
// exchange, so it counts as not answering.
//
// Threads: Carry on the polling thread only. The alert text is written here and read by the console.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "common/time/Clock.h"
#include "thermodesk/link/CComm.h"
#include "thermodesk/model/LockedString.h"
#include "thermodesk/polling/CommandCarrier.h"

namespace thermodesk {

// Identify reply of a ТАВИР controller: device type 0x10 or above, version 0x20.
bool IsRecognisedRegisterController(std::uint8_t type, std::uint8_t version);

// The controllers want a short rest before each state read.
inline constexpr std::chrono::milliseconds kStateReadPause{10};

class RegisterPass final : public CommandCarrier {
  public:
    using Pause = std::function<void(std::chrono::milliseconds)>;

    // `alertText` is the program-wide alert text (kept next to the kernel); `pause` waits before each
    // state read (tests record it instead of sleeping).
    RegisterPass(CComm& port, const timekeeping::MillisecondCounter& counter, LockedString& alertText,
                 Pause pause = DefaultPause());

    bool Carry(CDevice& device, const CCommand& command) override;

  private:
    static Pause DefaultPause();

    bool Identify(CDevice& device, std::uint8_t address);
    bool ReadState(CDevice& device, std::uint8_t address);
    bool ReadStep(CDevice& device, std::uint8_t address, std::uint8_t program, std::uint8_t step);
    bool WriteStep(CDevice& device, std::uint8_t address, std::uint8_t program, std::uint8_t step);
    bool Start(std::uint8_t address, std::uint8_t program, std::uint8_t step);
    bool Stop(std::uint8_t address);

    // One register access, judged by its echo; on success the reply's value starts at buffer_[2].
    bool Read(std::uint8_t address, std::uint8_t reg, std::size_t valueBytes);
    bool WriteU16(std::uint8_t address, std::uint8_t reg, std::uint16_t value);
    bool WriteFloat(std::uint8_t address, std::uint8_t reg, float value);
    bool Exchange(std::uint8_t address, std::size_t requestLength, std::size_t replyLength);

    std::uint16_t ValueU16() const;
    std::uint32_t ValueU32() const;
    float ValueFloat() const;
    std::string ValueText() const;

    CComm& port_;
    const timekeeping::MillisecondCounter& counter_;
    LockedString& alertText_;
    const Pause pause_;
    std::uint8_t buffer_[40] = {};  // the longest reply, a text register: 34 payload bytes + 4
};

}  // namespace thermodesk
