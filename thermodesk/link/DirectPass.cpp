/*
 * Carries one CCommand to a controller over the direct protocol. Carry writes the request code and
 * its parameters into the 16-byte buffer_, and Exchange sends and receives in that same buffer.
 * The reply is then decoded into the CDevice. Because the reply overwrites the request, the
 * command byte is saved before the exchange. Unknown command codes return false without touching
 * the line.
 */
#include "thermodesk/link/DirectPass.h"

#include <cstring>

namespace thermodesk {
namespace {

constexpr std::uint8_t kRequestIdentify = 0x00;
constexpr std::uint8_t kRequestState = 0x10;
constexpr std::uint8_t kRequestStop = 0x20;
constexpr std::uint8_t kRequestStart = 0x30;
constexpr std::uint8_t kRequestReadStep = 0x40;
constexpr std::uint8_t kRequestWriteStep = 0x50;

}  // namespace

bool IsRecognisedDirectController(std::uint8_t type, std::uint8_t version) {
    // Only these three versions of type 1 are accepted; any other pair fails identification.
    return type == 1 && (version == 0x22 || version == 0x23 || version == 0x30);
}

CState DecodeDirectState(const std::uint8_t* p) {
    CState state;
    // Temperature is a little-endian 16-bit value in sixteenths, so 0x90, 0x01 gives 400 × 0.0625
    // = 25.0. PhaseTime is 24-bit little-endian, and Temperature2 is zeroed because this reply
    // carries no second reading.
    state.Temperature = static_cast<float>(p[1] | (p[2] << 8)) * 0.0625f;
    state.PhaseTime = static_cast<std::uint32_t>(p[3] | (p[4] << 8) | (p[5] << 16));
    state.Program = p[6];
    state.Step = p[7];
    state.Phase = p[8];
    state.Error = p[9];
    state.Temperature2 = 0;
    return state;
}

DirectPass::DirectPass(CComm& port, const timekeeping::MillisecondCounter& counter)
    : port_(port), counter_(counter) {}

bool DirectPass::Exchange(std::uint8_t address, std::size_t requestLength, std::size_t replyLength) {
    // Saved before the exchange, because ReceiveFrame overwrites buffer_[0].
    const std::uint8_t command = buffer_[0];
    // If the send fails, the receive is skipped.
    if (!SendFrame(port_, address, buffer_, requestLength) ||
        !ReceiveFrame(port_, address, replyLength, buffer_)) {
        return false;
    }
    // The controllers answer with the command byte first: a valid frame that starts otherwise is the
    // late reply to an earlier request.
    return buffer_[0] == command;
}

bool DirectPass::Carry(CDevice& device, const CCommand& command) {
    const std::uint8_t address = device.LineAddress();
    const int p = command.Program;
    const int s = command.Step;
    switch (command.Code) {
        case kIdentify: {
            buffer_[0] = kRequestIdentify;
            if (!Exchange(address, 1, 3)) return false;
            device.DeviceType.store(buffer_[1]);
            device.DeviceVersion.store(buffer_[2]);
            // The counts are fixed for this protocol rather than read from the reply.
            device.ProgramCount.store(kDirectProgramCount);
            device.StepCount.store(kDirectStepCount);
            // The type and version are stored even for an unrecognised controller; it then gets a
            // credit of 0 and the command fails.
            if (IsRecognisedDirectController(buffer_[1], buffer_[2])) return true;
            device.SetLinkCredit(0);
            return false;
        }
        case kReadState:
        case kReadStateAfterStartStop:
            buffer_[0] = kRequestState;
            if (!Exchange(address, 1, 10)) return false;
            device.SetState(DecodeDirectState(buffer_));
            return true;
        case kReadStep:
            buffer_[0] = kRequestReadStep;
            buffer_[1] = command.Program;
            buffer_[2] = command.Step;
            if (!Exchange(address, 3, 9)) return false;
            // The reply is the command byte followed by 8 record bytes, which are stored and
            // time-stamped for program p and step s.
            device.SetStepRecordAt(p, s, StepRecord::FromBytes(buffer_ + 1));
            device.StampStep(p, s, counter_.NowMs());
            return true;
        case kWriteStep: {
            const auto record = device.StepRecordAt(p, s).ToBytes();
            buffer_[0] = kRequestWriteStep;
            buffer_[1] = command.Program;
            buffer_[2] = command.Step;
            // Record bytes 2 to 7 follow the program and step, making 3 + 6 = 9 request bytes; the
            // record's first two bytes are not sent.
            std::memcpy(buffer_ + 3, record.data() + 2, 6);
            return Exchange(address, 9, 3);
        }
        case kStart:
            buffer_[0] = kRequestStart;
            buffer_[1] = command.Program;
            buffer_[2] = command.Step;
            return Exchange(address, 3, 3);
        case kStop:
            buffer_[0] = kRequestStop;
            return Exchange(address, 1, 1);
        // Commands this protocol lacks fail without any I/O.
        default:
            return false;
    }
}

}  // namespace thermodesk
