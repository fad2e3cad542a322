/*
 * Turns each queued command into register accesses over one 40-byte buffer. Each request is built
 * in buffer_, and Exchange sends it and receives the reply into the same bytes. The Value readers
 * then decode the payload from buffer_[2] before the next access overwrites it. Identify learns
 * the type and selects the zone, reads fill the device model, and writes select program and step
 * before touching values. A failed access ends the command with false; the state-text read is the
 * only optional access.
 */
#include "thermodesk/link/RegisterPass.h"

#include <bit>
#include <optional>
#include <span>
#include <thread>

#include "thermodesk/polling/PassRules.h"
#include "thermodesk/registers/RegisterMap.h"
#include "thermodesk/registers/RegisterValues.h"

namespace thermodesk {
namespace {

using namespace registers;

constexpr std::uint8_t kRequestIdentify = 0x00;
constexpr std::uint8_t kAccessRead = 0x10;
constexpr std::uint8_t kAccessWrite = 0x20;
constexpr std::uint8_t kRecognisedVersion = 0x20;
constexpr std::uint8_t kLowestRecognisedType = 0x10;

constexpr std::size_t kU16Bytes = 2;
constexpr std::size_t kWordBytes = 4;

// The temperature registers of a device, when it has any that a one-byte register field can address.
std::optional<TemperatureRegisters> AddressableTemperatureRegisters(const CDevice& device) {
    auto pair = TemperatureRegistersOf(device.WorkZone.load(), device.HeatSection.load());
    // A missing pair gives nothing, and so does either number above 0xFF, which the one-byte
    // register field cannot carry.
    if (!pair || pair->first > 0xFF || pair->second > 0xFF) return std::nullopt;
    return pair;
}

std::uint8_t ZoneNumberToSelect(const CDevice& device) {
    std::optional<std::uint8_t> parentZone;
    // A work zone selects by its own number; any other device also passes its parent's work zone,
    // when it has a parent.
    if (!device.IsWorkZone()) {
        if (const auto zone = device.Parent()) parentZone = zone->WorkZone.load();
    }
    return SerialZoneNumber(device.WorkZone.load(), parentZone);
}

}  // namespace

bool IsRecognisedRegisterController(std::uint8_t type, std::uint8_t version) {
    // Both must hold: type 0x10 with version 0x20 is recognised, while type 0x0F or version 0x21
    // is not.
    return type >= kLowestRecognisedType && version == kRecognisedVersion;
}

RegisterPass::Pause RegisterPass::DefaultPause() {
    return [](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); };
}

RegisterPass::RegisterPass(CComm& port, const timekeeping::MillisecondCounter& counter,
                           LockedString& alertText, Pause pause)
    : port_(port), counter_(counter), alertText_(alertText), pause_(std::move(pause)) {}

bool RegisterPass::Carry(CDevice& device, const CCommand& command) {
    const std::uint8_t address = device.LineAddress();
    // Unknown codes return false without any exchange on the line.
    switch (command.Code) {
        case kIdentify:
            return Identify(device, address);
        case kReadState:
        case kReadStateAfterStartStop:
            return ReadState(device, address);
        case kReadStep:
            return ReadStep(device, address, command.Program, command.Step);
        case kWriteStep:
            return WriteStep(device, address, command.Program, command.Step);
        case kStart:
            return Start(address, command.Program, command.Step);
        case kStop:
            return Stop(address);
        default:
            return false;
    }
}

bool RegisterPass::Identify(CDevice& device, std::uint8_t address) {
    buffer_[0] = kRequestIdentify;
    // One request byte and three reply bytes: the echoed command, then the device type and
    // version.
    if (!Exchange(address, 1, 3)) return false;
    // Type and version are stored before the check, so an unrecognised controller still shows what
    // it reported.
    device.DeviceType.store(buffer_[1]);
    device.DeviceVersion.store(buffer_[2]);
    if (!IsRecognisedRegisterController(buffer_[1], buffer_[2])) {
        device.SetLinkCredit(0);
        return false;
    }
    if (!WriteU16(address, kZoneNum, ZoneNumberToSelect(device))) return false;
    if (!Read(address, kProgCount, kU16Bytes)) return false;
    // Only the low byte of each 16-bit count is kept.
    device.ProgramCount.store(LowByte(ValueU16()));
    if (!Read(address, kStepCount, kU16Bytes)) return false;
    device.StepCount.store(LowByte(ValueU16()));
    return true;
}

bool RegisterPass::ReadState(CDevice& device, std::uint8_t address) {
    const auto temperatures = AddressableTemperatureRegisters(device);
    if (!temperatures) return false;
    // The pause is taken only for a device that has addressable temperature registers.
    pause_(kStateReadPause);

    // The state is gathered locally and set on the device only after every required read
    // succeeded, so a partly read state never replaces the old one.
    CState state;
    if (!Read(address, static_cast<std::uint8_t>(temperatures->first), kWordBytes)) return false;
    state.Temperature = DecodeTemperature(ValueU32());
    if (!Read(address, static_cast<std::uint8_t>(temperatures->second), kWordBytes)) return false;
    state.Temperature2 = DecodeTemperature(ValueU32());
    if (!Read(address, kStateTime, kWordBytes)) return false;
    state.PhaseTime = PhaseTimeFromMinutes(ValueFloat());
    if (!Read(address, kProgNum, kU16Bytes)) return false;
    state.Program = RunningNumberFromRegister(ValueU16());
    if (!Read(address, kStepNum, kU16Bytes)) return false;
    state.Step = RunningNumberFromRegister(ValueU16());
    if (!Read(address, kStateCode, kU16Bytes)) return false;
    state.Phase = PhaseFromStateCode(ValueU16());
    // The controller's own state text is welcome but not essential: without it the old one stays.
    std::optional<std::string> stateText;
    if (Read(address, kStateText, kTextRegisterBytes)) stateText = ValueText();
    if (!Read(address, kErrorCode, kU16Bytes)) return false;
    state.Error = LowByte(ValueU16());

    device.SetState(state);
    if (stateText) device.StateText.Set(std::move(*stateText));
    return true;
}

bool RegisterPass::ReadStep(CDevice& device, std::uint8_t address, std::uint8_t program, std::uint8_t step) {
    if (!Read(address, kAlertText, kTextRegisterBytes)) return false;
    // The alert text is published before the step is selected, so a later failure leaves it in
    // place but stores no step values.
    alertText_.Set(ValueText());
    if (!WriteU16(address, kPrgProgNum, program)) return false;
    if (!WriteU16(address, kPrgStepNum, step)) return false;
    if (!Read(address, kStepSetup, kWordBytes)) return false;
    const float setup = ValueFloat();
    if (!Read(address, kStepHTime, kWordBytes)) return false;
    const float holdTime = ValueFloat();
    if (!Read(address, kStepSpeed, kWordBytes)) return false;
    const float speed = ValueFloat();

    // The read time from the millisecond counter goes with the values.
    StoreStepRead(device, program, step, setup, holdTime, speed, counter_.NowMs());
    return true;
}

bool RegisterPass::WriteStep(CDevice& device, std::uint8_t address, std::uint8_t program, std::uint8_t step) {
    const StepRecord record = device.StepRecordAt(program, step);
    // The values land in whichever step the controller has selected: without a confirmed selection of
    // program and step nothing is written, and a failed write ends the command.
    return WriteU16(address, kPrgProgNum, program) && WriteU16(address, kPrgStepNum, step) &&
           WriteFloat(address, kStepSetup, SetupRegisterValue(record.Setpoint)) &&
           WriteFloat(address, kStepHTime, HoldRegisterValue(record.Hold)) &&
           WriteFloat(address, kStepSpeed, SpeedRegisterValue(record.Rate));
}

bool RegisterPass::Start(std::uint8_t address, std::uint8_t program, std::uint8_t step) {
    // The chain selects program and step before the start code is written, and stops at the first
    // failed write.
    return WriteU16(address, kProgNum, program) && WriteU16(address, kStepNum, step) &&
           WriteU16(address, kStateCode, kStateCodeStart);
}

bool RegisterPass::Stop(std::uint8_t address) {
    return WriteU16(address, kStateCode, kStateCodeStop);
}

bool RegisterPass::Read(std::uint8_t address, std::uint8_t reg, std::size_t valueBytes) {
    buffer_[0] = kAccessRead;
    buffer_[1] = reg;
    // The reply holds two echo bytes, then the value: a 4-byte read expects a 6-byte frame.
    return Exchange(address, 2, 2 + valueBytes);
}

bool RegisterPass::WriteU16(std::uint8_t address, std::uint8_t reg, std::uint16_t value) {
    buffer_[0] = kAccessWrite;
    buffer_[1] = reg;
    // Low byte first: 0x1234 goes out as 0x34, then 0x12.
    buffer_[2] = static_cast<std::uint8_t>(value & 0xFFu);
    buffer_[3] = static_cast<std::uint8_t>(value >> 8);
    return Exchange(address, 4, 2);
}

bool RegisterPass::WriteFloat(std::uint8_t address, std::uint8_t reg, float value) {
    // The float's bit pattern goes out low byte first, after the access and register bytes, making
    // six request bytes.
    const auto bits = std::bit_cast<std::uint32_t>(value);
    buffer_[0] = kAccessWrite;
    buffer_[1] = reg;
    for (int i = 0; i < 4; ++i) buffer_[2 + i] = static_cast<std::uint8_t>(bits >> (8 * i));
    return Exchange(address, 6, 2);
}

bool RegisterPass::Exchange(std::uint8_t address, std::size_t requestLength, std::size_t replyLength) {
    // These are saved because the reply overwrites buffer_.
    const std::uint8_t access = buffer_[0];
    const std::uint8_t reg = buffer_[1];
    if (!SendFrame(port_, address, buffer_, requestLength)) return false;
    if (!ReceiveFrame(port_, address, replyLength, buffer_)) return false;
    // Every reply repeats the access and the register (the identify reply its command byte): a valid
    // frame of the right length that does not is the late reply to another request.
    return buffer_[0] == access && (access == kRequestIdentify || buffer_[1] == reg);
}

std::uint16_t RegisterPass::ValueU16() const {
    // Payload bytes 0x2C, 0x01 give 300.
    return static_cast<std::uint16_t>(buffer_[2] | (buffer_[3] << 8));
}

std::uint32_t RegisterPass::ValueU32() const {
    // Four payload bytes, low byte first.
    return static_cast<std::uint32_t>(buffer_[2]) | (static_cast<std::uint32_t>(buffer_[3]) << 8) |
           (static_cast<std::uint32_t>(buffer_[4]) << 16) | (static_cast<std::uint32_t>(buffer_[5]) << 24);
}

float RegisterPass::ValueFloat() const {
    return std::bit_cast<float>(ValueU32());
}

std::string RegisterPass::ValueText() const {
    // This is meaningful only right after a successful text-register read.
    return DecodeRegisterText(std::span<const std::uint8_t>(buffer_ + 2, kTextRegisterBytes));
}

}  // namespace thermodesk
