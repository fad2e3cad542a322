/*
 * Keeps the controllers in a map keyed by address. Each Station holds its controller, its own
 * fault and its counters, and every public member locks the one mutex. Handle is the entry from
 * the line: it checks the frame, finds the station, counts the request, picks the fault in force,
 * then drops, answers or shapes the reply and marks it late or behind. Configuration members go
 * through Find and ZoneOf, which throw std::invalid_argument and expect the lock already held.
 * Status and Sections walk the map, so they report in address order.
 */
#include "plantsim/model/Plant.h"

#include <stdexcept>

#include "common/frame/LinkFrame.h"
#include "common/text/Numbers.h"
#include "plantsim/model/DirectController.h"
#include "plantsim/model/RegisterController.h"
#include "plantsim/model/RequestStream.h"

namespace plantsim {
namespace {

constexpr double kInitialTemperature = 20.0;
constexpr Identity kRegisterIdentity{0x10, 0x20};

std::string AddressText(std::uint8_t address) {
    return text::Format("0x%02X", address);
}

}  // namespace

Plant::Plant(LineProtocol protocol) : protocol_(protocol) {}

Plant::~Plant() = default;

// The checks before the lock touch only the new controller. An address with the reply bit set
// could not be told apart from a reply frame.
void Plant::Add(std::unique_ptr<Controller> controller) {
    const std::uint8_t address = controller->Address();
    if ((address & frame::kReplyBit) != 0) throw std::invalid_argument("address must be 0x00..0x7F");
    if (controller->Protocol() != protocol_) throw std::invalid_argument("controller of the other protocol");
    std::lock_guard lock(mutex_);
    if (stations_.count(address) != 0)
        throw std::invalid_argument("address " + AddressText(address) + " is taken");
    stations_[address].controller = std::move(controller);
}

void Plant::AddDirectController(std::uint8_t address, std::uint8_t type, std::uint8_t version) {
    Add(std::make_unique<DirectController>(address, Identity{type, version}, kInitialTemperature));
}

void Plant::AddRegisterController(std::uint8_t address, int zones, int sections, int programs, int steps) {
    Add(std::make_unique<RegisterController>(
        address, kRegisterIdentity, RegisterLayout{zones, sections, programs, steps}, kInitialTemperature));
}

// Does not lock: callers already hold mutex_, and std::mutex is not recursive, so locking here
// would deadlock.
Plant::Station& Plant::Find(std::uint8_t address) {
    const auto found = stations_.find(address);
    if (found == stations_.end()) throw std::invalid_argument("no controller at " + AddressText(address));
    return found->second;
}

FurnaceZone& Plant::ZoneOf(std::uint8_t address, int zone) {
    Controller& controller = *Find(address).controller;
    if (!controller.HasZone(zone))
        throw std::invalid_argument(text::Format("no zone %d at %s", zone, AddressText(address).c_str()));
    return controller.Zone(zone);
}

void Plant::SetIdentity(std::uint8_t address, std::uint8_t type, std::uint8_t version) {
    std::lock_guard lock(mutex_);
    Find(address).controller->SetIdentity({type, version});
}

void Plant::SetTemperatureEncoding(std::uint8_t address, TemperatureEncoding encoding) {
    std::lock_guard lock(mutex_);
    auto* controller = dynamic_cast<RegisterController*>(Find(address).controller.get());
    if (!controller) throw std::invalid_argument("temperature words exist on register controllers only");
    controller->SetTemperatureEncoding(encoding);
}

// The whole program is rewritten, and slots past `steps` get ProgramStep{}, which is empty.
// Example: 3 steps in a 16-step program leave steps 4..16 empty. SetStep clamps the values.
void Plant::SetProgram(std::uint8_t address, int zone, int program, const std::vector<StepSpec>& steps) {
    std::lock_guard lock(mutex_);
    FurnaceZone& target = ZoneOf(address, zone);
    if (program < 1 || program > target.ProgramCount())
        throw std::invalid_argument(text::Format("no program %d", program));
    if (steps.size() > static_cast<std::size_t>(target.StepCount())) {
        throw std::invalid_argument(text::Format("more than %d steps", target.StepCount()));
    }
    for (int s = 1; s <= target.StepCount(); ++s) {
        const auto index = static_cast<std::size_t>(s - 1);
        target.SetStep(program, s,
                       index < steps.size() ? ProgramStep{static_cast<double>(steps[index].setpoint),
                                                          static_cast<double>(steps[index].holdMinutes),
                                                          steps[index].ratePerMinute}
                                            : ProgramStep{});
    }
}

void Plant::Start(std::uint8_t address, int zone, int program, int step) {
    std::lock_guard lock(mutex_);
    // Called only so that a bad zone throws before the controller is touched.
    ZoneOf(address, zone);  // validates the zone
    Find(address).controller->Start(zone, program, step);
}

bool Plant::HasProgramStep(std::uint8_t address, int zone, int program, int step) const {
    std::lock_guard lock(mutex_);
    // Find is non-const, so this const member repeats its lookup and throws the same errors.
    const auto found = stations_.find(address);
    if (found == stations_.end()) throw std::invalid_argument("no controller at " + AddressText(address));
    const Controller& controller = *found->second.controller;
    if (!controller.HasZone(zone))
        throw std::invalid_argument(text::Format("no zone %d at %s", zone, AddressText(address).c_str()));
    const FurnaceZone& target = controller.Zone(zone);
    return target.HasStep(program, step) && !target.Step(program, step).Empty();
}

void Plant::Stop(std::uint8_t address, int zone) {
    std::lock_guard lock(mutex_);
    ZoneOf(address, zone).Stop();
}

void Plant::SetErrorCode(std::uint8_t address, int zone, int code) {
    std::lock_guard lock(mutex_);
    ZoneOf(address, zone).SetError(code);
}

void Plant::SetTemperature(std::uint8_t address, int zone, double celsius) {
    std::lock_guard lock(mutex_);
    ZoneOf(address, zone).SetTemperature(celsius);
}

void Plant::SetFault(std::uint8_t address, Fault fault) {
    std::lock_guard lock(mutex_);
    Station& station = Find(address);
    station.fault = fault;
    // The counter restarts so that every:N, late:N and behind:N count from the moment the fault is
    // set.
    station.faultCount = 0;
}

void Plant::SetLineFault(Fault fault) {
    std::lock_guard lock(mutex_);
    lineFault_ = fault;
    // Every station's counter restarts, because the line fault now governs the count for all of
    // them.
    for (auto& [address, station] : stations_) station.faultCount = 0;
}

void Plant::Advance(std::chrono::milliseconds virtualTime) {
    std::lock_guard lock(mutex_);
    for (auto& [address, station] : stations_) station.controller->Advance(virtualTime);
}

Fault Plant::EffectiveFault(const Station& station) const {
    return lineFault_.kind != FaultKind::None ? lineFault_ : station.fault;
}

// The frame is checked before locking. Byte 0 is the address, byte 1 the payload length, and the
// payload starts at byte 2.
Plant::Reply Plant::Handle(std::span<const std::uint8_t> request) {
    if (!IsRequestFrame(request)) return {};
    std::lock_guard lock(mutex_);
    const auto found = stations_.find(request[0]);
    if (found == stations_.end()) return {};
    Station& station = found->second;
    ++station.requests;
    // Both counters rise before the fault is applied, so every:3 answers the 3rd, 6th and so on,
    // and stays silent on the 1st and 2nd.
    ++station.faultCount;
    const Fault fault = EffectiveFault(station);
    if (fault.kind == FaultKind::Silent) return {};
    if (fault.kind == FaultKind::EveryNth && fault.n > 1 &&
        station.faultCount % static_cast<std::uint64_t>(fault.n) != 0) {
        return {};
    }
    Reply reply;
    if (fault.kind == FaultKind::Echo) {
        // The echo sends the request back unchanged, without the reply bit.
        reply.bytes.assign(request.begin(), request.end());
    } else {
        const auto answer = station.controller->Answer(request.subspan(2, request[1]), fault.kind);
        if (!answer) return {};
        reply.bytes = frame::BuildFrame(static_cast<std::uint8_t>(request[0] | frame::kReplyBit), *answer);
        // The CRC follows the address, length and payload bytes, so it sits at payload size + 2.
        const std::size_t crcAt = answer->size() + 2;
        if (fault.kind == FaultKind::BadChecksum) reply.bytes[crcAt] ^= 0x5A;
        if (fault.kind == FaultKind::BadLength) {
            // A consistent frame in itself, only its length byte disagrees with what was asked.
            reply.bytes[1] = static_cast<std::uint8_t>(answer->size() + 1);
            reply.bytes[crcAt] = frame::FrameCrc8(reply.bytes.data(), crcAt);
        }
    }
    // With n equal to 0 or 1, every reply is affected; with late:3, only every third reply is late
    // and the rest come on time. For every:N this is always true here, because the other requests
    // have already returned.
    const bool nth = fault.n <= 1 || station.faultCount % static_cast<std::uint64_t>(fault.n) == 0;
    reply.late = fault.kind == FaultKind::Late && nth;
    reply.withNextRequest = fault.kind == FaultKind::Behind && nth;
    ++station.replies;
    return reply;
}

// One entry per zone. Each controller's request and reply counters repeat on every one of its
// zones, and phase is the raw Phase value (Heating is 0x20, which is 32).
std::vector<Plant::ControllerStatus> Plant::Status() const {
    std::lock_guard lock(mutex_);
    std::vector<ControllerStatus> result;
    for (const auto& [address, station] : stations_) {
        const Controller& controller = *station.controller;
        for (int z = 1; z <= controller.ZoneCount(); ++z) {
            const FurnaceZone& zone = controller.Zone(z);
            result.push_back(ControllerStatus{address, z, zone.Temperature(), zone.Program(),
                                              zone.StepNumber(), static_cast<int>(zone.CurrentPhase()),
                                              zone.Error(), station.requests, station.replies,
                                              zone.PhaseMilliseconds()});
        }
    }
    return result;
}

// Controllers with no sections add nothing; sections are numbered from 1.
std::vector<Plant::SectionStatus> Plant::Sections() const {
    std::lock_guard lock(mutex_);
    std::vector<SectionStatus> result;
    for (const auto& [address, station] : stations_) {
        const std::vector<double> temperatures = station.controller->SectionTemperatures();
        for (std::size_t k = 0; k < temperatures.size(); ++k)
            result.push_back(SectionStatus{address, static_cast<int>(k) + 1, temperatures[k]});
    }
    return result;
}

bool Plant::HasController(std::uint8_t address) const {
    std::lock_guard lock(mutex_);
    return stations_.count(address) != 0;
}

int Plant::ZoneCount(std::uint8_t address) const {
    std::lock_guard lock(mutex_);
    const auto found = stations_.find(address);
    if (found == stations_.end()) throw std::invalid_argument("no controller at " + AddressText(address));
    return found->second.controller->ZoneCount();
}

// Exact names are tried first and return n = 0. A counted form needs an integer from 1 to 1000000:
// "every:5" gives EveryNth with n = 5, while "every:0" or "every" alone give nullopt.
std::optional<Fault> ParseFault(std::string_view text) {
    static constexpr std::pair<std::string_view, FaultKind> kNames[] = {
        {"none", FaultKind::None},
        {"silent", FaultKind::Silent},
        {"badcrc", FaultKind::BadChecksum},
        {"badlength", FaultKind::BadLength},
        {"late", FaultKind::Late},
        {"behind", FaultKind::Behind},
        {"echo", FaultKind::Echo},
        {"wrongtype", FaultKind::WrongType},
        {"wrongversion", FaultKind::WrongVersion},
    };
    for (const auto& [name, kind] : kNames) {
        if (text == name) return Fault{kind, 0};
    }
    static constexpr std::pair<std::string_view, FaultKind> kCounted[] = {
        {"every:", FaultKind::EveryNth}, {"late:", FaultKind::Late}, {"behind:", FaultKind::Behind}};
    for (const auto& [prefix, kind] : kCounted) {
        if (text.substr(0, prefix.size()) != prefix) continue;
        const auto n = text::ParseInteger(text.substr(prefix.size()));
        if (n && *n >= 1 && *n <= 1000000) return Fault{kind, static_cast<int>(*n)};
    }
    return std::nullopt;
}

// Late and Behind with n of 0 or 1 print without a count, so "late:1" comes back as "late", which
// acts the same.
std::string FaultName(const Fault& fault) {
    switch (fault.kind) {
        case FaultKind::None:
            return "none";
        case FaultKind::Silent:
            return "silent";
        case FaultKind::EveryNth:
            return text::Format("every:%d", fault.n);
        case FaultKind::BadChecksum:
            return "badcrc";
        case FaultKind::BadLength:
            return "badlength";
        case FaultKind::Late:
            return fault.n > 1 ? text::Format("late:%d", fault.n) : "late";
        case FaultKind::Behind:
            return fault.n > 1 ? text::Format("behind:%d", fault.n) : "behind";
        case FaultKind::Echo:
            return "echo";
        case FaultKind::WrongType:
            return "wrongtype";
        case FaultKind::WrongVersion:
            return "wrongversion";
    }
    // Reached only for a value outside the enumerators.
    return "none";
}

}  // namespace plantsim
