/*
 * Answers register-protocol requests for a simulated controller with several work zones and
 * heating sections. AnswerCommand treats a request as a read (access 0x10 and a register) or a
 * write (access 0x20, a register and a 2- or 4-byte value). Read tries the 16-bit, float,
 * temperature-word and text registers in turn, and Write the 16-bit or float ones by value length.
 * Most registers act on the zone chosen through register 0x11. Each zone has its own Selection
 * record with its start and program-access choices, so switching zones keeps each zone's choices.
 * Section temperatures are not simulated on their own but derived from zone temperatures.
 */
#include "plantsim/model/RegisterController.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "plantsim/model/LittleEndian.h"
#include "plantsim/model/StateTexts.h"

namespace plantsim {
namespace {

// The first byte of every request payload; replies echo it together with the register number.
enum Access : std::uint8_t { kRead = 0x10, kWrite = 0x20 };

// Register numbers, dispatched by ReadU16, ReadFloat, ReadText, WriteU16 and WriteFloat; a number
// missing from all of them gets no answer.
enum Register : std::uint8_t {
    kOwnerTag = 0x00,
    kZoneNumber = 0x11,
    kZoneTemperature = 0x13,
    kStateTime = 0x15,
    kStateCode = 0x1C,
    kErrorCode = 0x1D,
    kStateText = 0x1E,
    kAlertText = 0x1F,
    kProgramCount = 0x20,
    kStepCount = 0x21,
    kRunProgram = 0x22,
    kRunStep = 0x23,
    kAccessProgram = 0x52,
    kAccessStep = 0x53,
    kStepSetpoint = 0x56,
    kStepHold = 0x57,
    kStepRate = 0x58,
};

// Zone n: 0x79 + 8n (temperature), 0x7A + 8n (set point). Section k: 0x99 + 8k (A), 0x9A + 8k (B).
constexpr int kZoneBase = 0x79;
// With zones and sections counted from 1, zone 1 is 0x81/0x82 and zone 4 is 0x99/0x9A, while
// section 1 starts at 0xA1 and section 8 ends at 0xDA, so the ranges never overlap.
constexpr int kSectionBase = 0x99;

// Runs inside the constructor's initialiser list, so a bad layout throws before the base
// Controller exists; every zone is a copy of one FurnaceZone built with the same program and step
// counts and start temperature.
std::vector<FurnaceZone> MakeZones(const RegisterLayout& layout, double temperature) {
    if (layout.zones < 1 || layout.zones > kMaxZones) throw std::invalid_argument("zones must be 1..4");
    if (layout.sections < 0 || layout.sections > kMaxSections)
        throw std::invalid_argument("sections must be 0..8");
    if (layout.programs < 1 || layout.programs > 255) throw std::invalid_argument("programs must be 1..255");
    if (layout.steps < 1 || layout.steps > 255) throw std::invalid_argument("steps must be 1..255");
    return std::vector<FurnaceZone>(static_cast<std::size_t>(layout.zones),
                                    FurnaceZone(layout.programs, layout.steps, temperature));
}

// Value of register 0x1C: Heating 1, Cooling 2, Hold 3, and Waiting falls through to 0.
std::uint16_t StateCode(Phase phase) {
    switch (phase) {
        case Phase::Heating:
            return 1;
        case Phase::Cooling:
            return 2;
        case Phase::Hold:
            return 3;
        case Phase::Waiting:
            break;
    }
    return 0;
}

// Which zone register (n >= 1) or section register (k >= 1) a number is, and whether it is the second one.
struct PairRegister {
    // 1-based zone or section number.
    int index = 0;
    // True for the register at base + 1 + 8·index, i.e. the set point of a zone or the protective
    // temperature B of a section.
    bool second = false;
};

// Linear scan over 1..count; for example reg 0x8A with base 0x79 and count 2 misses 0x81/0x82,
// then matches 0x89 + 1 and gives {2, true}. Registers of zones or sections beyond count give
// nullopt, so they do not exist on a smaller controller.
std::optional<PairRegister> PairOf(std::uint8_t reg, int base, int count) {
    for (int i = 1; i <= count; ++i) {
        if (reg == base + 8 * i) return PairRegister{i, false};
        if (reg == base + 1 + 8 * i) return PairRegister{i, true};
    }
    return std::nullopt;
}

}  // namespace

// Every zone gets a Selection that starts at program 1, step 1 for both starting and program
// access.
RegisterController::RegisterController(std::uint8_t address, Identity identity, RegisterLayout layout,
                                       double temperature)
    : Controller(address, identity, MakeZones(layout, temperature)),
      sections_(layout.sections),
      selections_(static_cast<std::size_t>(layout.zones)) {}

// Expects zone in 1..ZoneCount(), because the Selection is indexed by zone - 1. Storing the choice
// first lets 0x22/0x23 read back the same program and step once the zone has stopped again.
void RegisterController::Start(int zone, int program, int step) {
    Selection& choice = selections_[static_cast<std::size_t>(zone - 1)];
    choice.startProgram = program;
    choice.startStep = step;
    Zone(zone).Start(program, step);
}

double RegisterController::SectionTemperature(int section) const {
    // Integer division spreads sections over zones: with 2 zones and 8 sections, sections 1 to 4
    // map to zone 1 and sections 5 to 8 to zone 2 (section 5: 1 + 4·2/8 = 2). For section 5 in
    // zone 2 at 500 °C, A is 507.5 °C. std::max keeps a controller without sections from dividing
    // by zero.
    const int zone = 1 + (section - 1) * ZoneCount() / std::max(sections_, 1);
    return Zone(zone).Temperature() + 1.5 * section;
}

double RegisterController::SectionProtectiveTemperature(int section) const {
    return SectionTemperature(section) + 20.0;
}

// One value per section, in order 1..sections_; empty when the layout has no sections.
std::vector<double> RegisterController::SectionTemperatures() const {
    std::vector<double> temperatures;
    for (int section = 1; section <= sections_; ++section)
        temperatures.push_back(SectionTemperature(section));
    return temperatures;
}

// A read is exactly 2 bytes; a write is 4 bytes (16-bit value) or 6 bytes (float). Any other
// length or access byte gives nullopt.
std::optional<Payload> RegisterController::AnswerCommand(std::span<const std::uint8_t> request) {
    if (request.size() == 2 && request[0] == kRead) return Read(request[1]);
    if ((request.size() == 4 || request.size() == 6) && request[0] == kWrite)
        return Write(request[1], request.subspan(2));
    return std::nullopt;
}

// Each register number belongs to at most one group, so the order of the tries picks no winner.
// Replies are access, register, then the value in little-endian: 4 bytes for 16-bit, 6 for float
// and temperature words, 34 for text.
std::optional<Payload> RegisterController::Read(std::uint8_t reg) const {
    Payload reply{kRead, reg};
    if (const auto value = ReadU16(reg)) {
        le::PutU16(reply, *value);
    } else if (const auto number = ReadFloat(reg)) {
        le::PutFloat(reply, *number);
    } else if (const auto word = ReadTemperatureWord(reg)) {
        le::PutU32(reply, *word);
    } else if (const auto text = ReadText(reg)) {
        reply.insert(reply.end(), text->begin(), text->end());
    } else {
        return std::nullopt;
    }
    return reply;
}

// The value length alone picks the type, so a 4-byte write to a 16-bit register reaches WriteFloat
// and fails there. A successful write echoes only access and register.
std::optional<Payload> RegisterController::Write(std::uint8_t reg, std::span<const std::uint8_t> value) {
    const bool done =
        value.size() == 2 ? WriteU16(reg, le::GetU16(value)) : WriteFloat(reg, le::GetFloat(value));
    if (!done) return std::nullopt;
    return Payload{kWrite, reg};
}

// While the zone runs, 0x22/0x23 report the running program and step; otherwise they report the
// stored start choice that a write of 1 to 0x1C will use.
std::optional<std::uint16_t> RegisterController::ReadU16(std::uint8_t reg) const {
    const FurnaceZone& zone = Selected();
    const bool running = zone.Running();
    switch (reg) {
        case kOwnerTag:
            return ownerTag_;
        case kZoneNumber:
            return static_cast<std::uint16_t>(selectedZone_);
        case kStateCode:
            return StateCode(zone.CurrentPhase());
        case kErrorCode:
            return static_cast<std::uint16_t>(zone.Error());
        case kProgramCount:
            return static_cast<std::uint16_t>(zone.ProgramCount());
        case kStepCount:
            return static_cast<std::uint16_t>(zone.StepCount());
        case kRunProgram:
            return static_cast<std::uint16_t>(running ? zone.Program() : Choice().startProgram);
        case kRunStep:
            return static_cast<std::uint16_t>(running ? zone.StepNumber() : Choice().startStep);
        case kAccessProgram:
            return static_cast<std::uint16_t>(Choice().accessProgram);
        case kAccessStep:
            return static_cast<std::uint16_t>(Choice().accessStep);
        default:
            return std::nullopt;
    }
}

// The access step is fetched for every call, even for 0x15. 0x15 gives the phase time in minutes:
// 90000 ms reads as 1.5. An empty step reads as set point -1.0 with hold and rate 0.
std::optional<float> RegisterController::ReadFloat(std::uint8_t reg) const {
    const FurnaceZone& zone = Selected();
    const ProgramStep step = zone.Step(Choice().accessProgram, Choice().accessStep);
    switch (reg) {
        case kStateTime:
            return static_cast<float>(static_cast<double>(zone.PhaseMilliseconds()) / 60000.0);
        case kStepSetpoint:
            return step.Empty() ? -1.0F : static_cast<float>(step.setpoint);
        case kStepHold:
            return step.Empty() ? 0.0F : static_cast<float>(step.holdMinutes);
        case kStepRate:
            return step.Empty() ? 0.0F : static_cast<float>(step.ratePerMinute);
        default:
            return std::nullopt;
    }
}

// Float encoding, or Mixed for a section, sends the float's bits. Otherwise the value goes in 1/16
// °C, clamped to the int16 range and stored two's-complement in the low half with the high half
// zero. For example, -10.5 °C becomes -168, stored as 0x0000FF58, and anything above 2047.9375 °C
// saturates at 32767.
std::uint32_t RegisterController::TemperatureWord(double celsius, bool section) const {
    const bool asFloat =
        encoding_ == TemperatureEncoding::Float || (encoding_ == TemperatureEncoding::Mixed && section);
    if (asFloat) return std::bit_cast<std::uint32_t>(static_cast<float>(celsius));
    const long sixteenths = std::clamp(std::lround(celsius * 16.0), -32768L, 32767L);
    return static_cast<std::uint16_t>(static_cast<std::int16_t>(sixteenths));
}

// 0x13 follows the selected zone, but the pair registers use their own zone number, so every zone
// is readable without changing 0x11.
std::optional<std::uint32_t> RegisterController::ReadTemperatureWord(std::uint8_t reg) const {
    if (reg == kZoneTemperature) return TemperatureWord(Selected().Temperature(), false);
    if (const auto zone = PairOf(reg, kZoneBase, ZoneCount())) {
        const FurnaceZone& z = Zone(zone->index);
        return TemperatureWord(zone->second ? z.CurrentSetpoint() : z.Temperature(), false);
    }
    if (const auto section = PairOf(reg, kSectionBase, sections_)) {
        return TemperatureWord(section->second ? SectionProtectiveTemperature(section->index)
                                               : SectionTemperature(section->index),
                               true);
    }
    return std::nullopt;
}

// Both texts describe the selected zone and are always padded or cut to 32 bytes by TextRegister.
std::optional<std::string> RegisterController::ReadText(std::uint8_t reg) const {
    const FurnaceZone& zone = Selected();
    if (reg == kStateText) return TextRegister(StateText(zone.CurrentPhase(), zone.Error()));
    if (reg == kAlertText) return TextRegister(AlertText(zone.Error()));
    return std::nullopt;
}

// HasZone guards 0x11, so selectedZone_ stays a valid index for Selected() and Choice(). 0x1C
// accepts only 1 (start with the stored choice) and 0 (stop). The four selection registers take
// any 16-bit value here. Registers not listed, including the read-only ones, are refused.
bool RegisterController::WriteU16(std::uint8_t reg, std::uint16_t value) {
    switch (reg) {
        case kOwnerTag:
            ownerTag_ = value;
            return true;
        case kZoneNumber:
            if (!HasZone(value)) return false;
            selectedZone_ = value;
            return true;
        case kStateCode:
            if (value == 1) {
                Selected().Start(Choice().startProgram, Choice().startStep);
            } else if (value == 0) {
                Selected().Stop();
            } else {
                return false;
            }
            return true;
        case kRunProgram:
            Choice().startProgram = value;
            return true;
        case kRunStep:
            Choice().startStep = value;
            return true;
        case kAccessProgram:
            Choice().accessProgram = value;
            return true;
        case kAccessStep:
            Choice().accessStep = value;
            return true;
        default:
            return false;
    }
}

// Non-finite values are refused. The write is read-modify-write: it fetches the whole access step,
// changes one field and stores the whole step back, so the other two fields keep their values.
bool RegisterController::WriteFloat(std::uint8_t reg, float value) {
    if (!std::isfinite(value)) return false;
    const int program = Choice().accessProgram;
    const int stepNumber = Choice().accessStep;
    ProgramStep step = Selected().Step(program, stepNumber);
    switch (reg) {
        case kStepSetpoint:
            step.setpoint = value;
            break;
        case kStepHold:
            step.holdMinutes = value;
            break;
        case kStepRate:
            step.ratePerMinute = value;
            break;
        default:
            return false;
    }
    Selected().SetStep(program, stepNumber, step);
    return true;
}

}  // namespace plantsim
