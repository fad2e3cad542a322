/*
 * Parses the simulator's controller and program specs from text and builds a Plant from them.
 * Every parser checks its ranges and throws std::invalid_argument quoting the bad text. Addresses
 * and integers may be decimal or 0x hex. ControllerSetup keeps optional fields, so BuildPlant can
 * tell a value that was not given from one that was. In the direct protocol, any register-only
 * option is rejected, and an identity part left out falls back to that protocol's default. Starts
 * run only after every controller and program exists.
 */
#include "plantsim/app/PlantSetup.h"

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>

#include "common/text/Numbers.h"

namespace plantsim {
namespace {

// Builds the message as the description followed by the text in single quotes.
std::invalid_argument Bad(const std::string& what, std::string_view text) {
    return std::invalid_argument(what + " '" + std::string(text) + "'");
}

// Hex needs at least one digit after the prefix; a bare "0x" goes to the decimal parser. The
// prefix is removed because from_chars does not accept it. Every remaining character must be a hex
// digit, so "0x1G" is rejected.
std::optional<long long> ParseHexOrDecimal(std::string_view text) {
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        long long value = 0;
        const auto digits = text.substr(2);
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
        if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
        return value;
    }
    return text::ParseInteger(text);
}

// The range is checked before the narrowing cast; every caller passes bounds that fit in an int.
int IntegerIn(std::string_view text, long long low, long long high, const char* what) {
    const auto value = ParseHexOrDecimal(text);
    if (!value || *value < low || *value > high) {
        throw Bad(
            std::string(what) + " must be " + std::to_string(low) + ".." + std::to_string(high) + ", not",
            text);
    }
    return static_cast<int>(*value);
}

// Also rejects infinity and NaN; the message prints the bounds in their shortest form.
double DecimalIn(std::string_view text, double low, double high, const char* what) {
    const auto value = text::ParseDecimal(text);
    if (!value || !std::isfinite(*value) || *value < low || *value > high) {
        throw Bad(std::string(what) + " must be a number from " + text::FormatShortest(low) + " to " +
                      text::FormatShortest(high) + ", not",
                  text);
    }
    return *value;
}

// Splits at the first separator only. With no separator the tail is empty, and a separator at the
// end also gives an empty tail, so callers treat "start=5" and "start=5/" alike as missing a part.
std::pair<std::string_view, std::string_view> SplitAt(std::string_view text, char separator) {
    const auto at = text.find(separator);
    if (at == std::string_view::npos) return {text, {}};
    return {text.substr(0, at), text.substr(at + 1)};
}

// The loop ends only when SplitAt finds no separator. For example, Split("a+b+", '+') gives "a",
// "b" and "", and Split("", '+') gives one empty part.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (;;) {
        const auto [head, tail] = SplitAt(text, separator);
        parts.push_back(head);
        if (head.size() == text.size()) return parts;
        text = tail;
    }
}

std::uint8_t AddressOrThrow(std::string_view text) {
    const auto address = ParseAddress(text);
    if (!address) throw Bad("address must be 0..127 (0x00..0x7F), not", text);
    return *address;
}

TemperatureEncoding EncodingOrThrow(std::string_view text) {
    if (text == "mixed") return TemperatureEncoding::Mixed;
    if (text == "raw") return TemperatureEncoding::Raw;
    if (text == "float") return TemperatureEncoding::Float;
    throw Bad("encoding must be mixed, raw or float, not", text);
}

// Each key overwrites its field, so when a key is repeated the last value wins.
void ApplyKey(ControllerSetup& setup, std::string_view key, std::string_view value) {
    if (key == "type") {
        setup.type = IntegerIn(value, 0, 255, "type");
    } else if (key == "version") {
        setup.version = IntegerIn(value, 0, 255, "version");
    } else if (key == "zones") {
        setup.zones = IntegerIn(value, 1, 4, "zones");
    } else if (key == "sections") {
        setup.sections = IntegerIn(value, 0, 8, "sections");
    } else if (key == "programs") {
        setup.programs = IntegerIn(value, 1, 255, "programs");
    } else if (key == "steps") {
        setup.steps = IntegerIn(value, 1, 255, "steps");
    } else if (key == "temp") {
        setup.temperature = DecimalIn(value, -200.0, 2000.0, "temp");
    } else if (key == "start") {
        // For example, "3/2" gives program 3, step 2.
        const auto [program, step] = SplitAt(value, '/');
        if (step.empty()) throw Bad("start must be PROGRAM/STEP, not", value);
        setup.start =
            std::pair{IntegerIn(program, 1, 255, "start program"), IntegerIn(step, 1, 255, "start step")};
    } else if (key == "error") {
        setup.error = IntegerIn(value, 0, 255, "error");
    } else if (key == "fault") {
        const auto fault = ParseFault(value);
        if (!fault)
            throw Bad(
                "fault must be none, silent, every:N, badcrc, badlength, late, late:N, behind, behind:N, "
                "echo, wrongtype or wrongversion, not",
                value);
        setup.fault = *fault;
    } else if (key == "encoding") {
        setup.encoding = EncodingOrThrow(value);
    } else {
        throw Bad("unknown controller key", key);
    }
}

}  // namespace

std::optional<std::uint8_t> ParseAddress(std::string_view text) {
    const auto value = ParseHexOrDecimal(text);
    if (!value || *value < 0 || *value > 0x7F) return std::nullopt;
    return static_cast<std::uint8_t>(*value);
}

// For example, "0x10.2" gives address 16 in zone 2, and "0x10" gives zone 1.
std::optional<AddressAndZone> ParseAddressAndZone(std::string_view text) {
    const auto [addressText, zoneText] = SplitAt(text, '.');
    const auto address = ParseAddress(addressText);
    if (!address) return std::nullopt;
    if (addressText.size() == text.size()) return AddressAndZone{*address, 1};
    const auto zone = text::ParseInteger(zoneText);
    if (!zone || *zone < 1 || *zone > 4) return std::nullopt;
    return AddressAndZone{*address, static_cast<int>(*zone)};
}

// A bare address such as "0x10" keeps every default. A trailing colon, as in "0x10:", yields one
// empty option, which fails the key=value check.
ControllerSetup ParseControllerSpec(std::string_view spec) {
    const auto [addressText, options] = SplitAt(spec, ':');
    ControllerSetup setup;
    setup.address = AddressOrThrow(addressText);
    if (addressText.size() == spec.size()) return setup;
    for (const std::string_view option : Split(options, ',')) {
        const auto [key, value] = SplitAt(option, '=');
        if (value.empty()) throw Bad("controller option must be key=value, not", option);
        ApplyKey(setup, key, value);
    }
    return setup;
}

// Exactly three colon-separated parts. For example, "0x10.1:3:500/60/10+20/0/5" gives program 3 at
// 0x10 zone 1 with two steps.
ProgramSetup ParseProgramSpec(std::string_view spec) {
    const auto parts = Split(spec, ':');
    if (parts.size() != 3) throw Bad("program must be ADDR[.ZONE]:P:SP/HOLD/RATE[+...], not", spec);
    const auto where = ParseAddressAndZone(parts[0]);
    if (!where) throw Bad("address must be ADDR or ADDR.ZONE (zone 1..4), not", parts[0]);
    ProgramSetup setup{where->address, where->zone, IntegerIn(parts[1], 1, 255, "program"), {}};
    for (const std::string_view step : Split(parts[2], '+')) {
        const auto values = Split(step, '/');
        if (values.size() != 3) throw Bad("step must be SETPOINT/HOLD/RATE, not", step);
        setup.steps.push_back(StepSpec{IntegerIn(values[0], 0, 2000, "set point"),
                                       IntegerIn(values[1], 0, 65535, "hold"),
                                       DecimalIn(values[2], 0.0, 6553.5, "rate")});
    }
    return setup;
}

void BuildPlant(Plant& plant, const std::vector<ControllerSetup>& controllers,
                const std::vector<ProgramSetup>& programs) {
    for (const ControllerSetup& c : controllers) {
        const bool direct = plant.Protocol() == LineProtocol::Direct;
        if (direct && (c.zones || c.sections || c.programs || c.steps || c.encoding)) {
            throw std::invalid_argument(
                "zones, sections, programs, steps and encoding apply to register controllers");
        }
        if (direct) {
            plant.AddDirectController(c.address);
        } else {
            plant.AddRegisterController(c.address, c.zones.value_or(1), c.sections.value_or(0),
                                        c.programs.value_or(16), c.steps.value_or(16));
        }
        // The identity is set only when a type or version was given; the part left out takes the
        // default for the protocol.
        if (c.type || c.version) {
            const Identity defaults = direct ? Identity{0x01, 0x23} : Identity{0x10, 0x20};
            plant.SetIdentity(c.address, static_cast<std::uint8_t>(c.type.value_or(defaults.type)),
                              static_cast<std::uint8_t>(c.version.value_or(defaults.version)));
        }
        if (c.encoding) plant.SetTemperatureEncoding(c.address, *c.encoding);
        // The configured temperature goes to every zone of the controller, while the error code is
        // set on zone 1 only.
        for (int zone = 1; zone <= plant.ZoneCount(c.address); ++zone)
            plant.SetTemperature(c.address, zone, c.temperature);
        plant.SetErrorCode(c.address, 1, c.error);
        plant.SetFault(c.address, c.fault);
    }
    // Programs are added after all controllers, so they may name any controller in the list.
    // Starts come last, so the program step they name already exists.
    for (const ProgramSetup& p : programs) plant.SetProgram(p.address, p.zone, p.program, p.steps);
    for (const ControllerSetup& c : controllers) {
        if (c.start) plant.Start(c.address, 1, c.start->first, c.start->second);
    }
}

}  // namespace plantsim
