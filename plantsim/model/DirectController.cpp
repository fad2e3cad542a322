/*
 * Answers the direct protocol for a controller with exactly one zone. AnswerCommand accepts a
 * request only when both its opcode and its exact length match, then reads state, reads or writes
 * a step, starts or stops zone 1. Any other request gets no reply. Numbers travel as little-endian
 * unsigned 16-bit fixed-point values.
 */
#include "plantsim/model/DirectController.h"

#include <algorithm>
#include <cmath>

#include "plantsim/model/LittleEndian.h"

namespace plantsim {
namespace {

enum Command : std::uint8_t {
    kReadState = 0x10,
    kStop = 0x20,
    kStart = 0x30,
    kReadStep = 0x40,
    kWriteStep = 0x50
};

// Rounds to the nearest integer and clamps to 0..65535. Example: -3.2 gives 0, and 70000.4 gives
// 65535.
std::uint16_t ToU16(double value) {
    return static_cast<std::uint16_t>(std::clamp(std::lround(value), 0L, 65535L));
}

}  // namespace

DirectController::DirectController(std::uint8_t address, Identity identity, double temperature)
    : Controller(address, identity, {FurnaceZone(kDirectPrograms, kDirectSteps, temperature)}) {}

std::optional<Payload> DirectController::AnswerCommand(std::span<const std::uint8_t> request) {
    if (request.empty()) return std::nullopt;
    switch (request[0]) {
        case kReadState:
            if (request.size() == 1) return State();
            break;
        case kReadStep:
            if (request.size() == 3) return ReadStep(request[1], request[2]);
            break;
        case kWriteStep:
            // Nine bytes: the opcode, the program, the step, then three 16-bit values.
            if (request.size() == 9) {
                WriteStep(request[1], request[2], request.subspan(3));
                return Payload{kWriteStep, request[1], request[2]};
            }
            break;
        case kStart:
            if (request.size() == 3) {
                Start(1, request[1], request[2]);
                return Payload{kStart, request[1], request[2]};
            }
            break;
        case kStop:
            if (request.size() == 1) {
                Zone(1).Stop();
                return Payload{kStop};
            }
            break;
        default:
            break;
    }
    return std::nullopt;
}

Payload DirectController::State() const {
    const FurnaceZone& zone = Zone(1);
    Payload reply{kReadState};
    // The temperature is sent in sixteenths, so 25.5 goes out as 408.
    le::PutU16(reply, ToU16(zone.Temperature() * 16.0));
    const std::int64_t ms = zone.PhaseMilliseconds();
    // The phase time is sent in sixteenths of a second, computed from whole seconds plus the
    // remainder so the multiply stays small. It is cut to 24 bits. Example: 2500 ms gives 32 + 8 =
    // 40.
    const auto sixteenths = static_cast<std::uint32_t>((ms / 1000 * 16 + ms % 1000 * 16 / 1000) & 0xFFFFFF);
    reply.push_back(static_cast<std::uint8_t>(sixteenths & 0xFF));
    reply.push_back(static_cast<std::uint8_t>((sixteenths >> 8) & 0xFF));
    reply.push_back(static_cast<std::uint8_t>(sixteenths >> 16));
    // The program, step, phase and error are each truncated to one byte.
    reply.push_back(static_cast<std::uint8_t>(zone.Program()));
    reply.push_back(static_cast<std::uint8_t>(zone.StepNumber()));
    reply.push_back(static_cast<std::uint8_t>(zone.CurrentPhase()));
    reply.push_back(static_cast<std::uint8_t>(zone.Error()));
    return reply;
}

Payload DirectController::ReadStep(int program, int step) const {
    const ProgramStep stored = Zone(1).Step(program, step);
    // An empty step reads as a blank record: step byte 0 means "never filled" to the PC.
    if (stored.Empty()) return Payload{kReadStep, 0, 0, 0, 0, 0, 0, 0, 0};
    Payload reply{kReadStep, static_cast<std::uint8_t>(program), static_cast<std::uint8_t>(step)};
    le::PutU16(reply, ToU16(stored.setpoint));
    le::PutU16(reply, ToU16(stored.holdMinutes));
    // The rate is sent in tenths, so 2.5 goes out as 25, while the setpoint and hold are rounded
    // to whole units. WriteStep divides the rate by ten to reverse this.
    le::PutU16(reply, ToU16(stored.ratePerMinute * 10.0));
    return reply;
}

void DirectController::WriteStep(int program, int step, std::span<const std::uint8_t> values) {
    // The length check in AnswerCommand guarantees six value bytes: setpoint, hold and rate, two
    // bytes each.
    Zone(1).SetStep(program, step,
                    ProgramStep{static_cast<double>(le::GetU16(values)),
                                static_cast<double>(le::GetU16(values.subspan(2))),
                                le::GetU16(values.subspan(4)) / 10.0});
}

}  // namespace plantsim
