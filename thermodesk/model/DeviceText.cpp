/*
 * Turns a device's caption and live state into display and protocol texts. FormatCaption reads
 * KnownState once and expands every placeholder from that one copy, so the values in one caption
 * agree; ProtocolHeaderOf adds the group's texts to that caption. PlainCaption and the phase names
 * need no device.
 */
#include "thermodesk/model/DeviceText.h"

#include <optional>

#include "common/text/Numbers.h"
#include "thermodesk/model/CDevice.h"
#include "thermodesk/model/CGroup.h"

namespace thermodesk {
namespace {

std::string TemperatureText(float temperature, const std::string& unit) {
    // Example: 25.37 with unit °С formats as "25.4 °С".
    return text::Format(MagnitudeFormat(temperature), static_cast<double>(temperature)) + " " + unit;
}

}  // namespace

const char* MagnitudeFormat(float value) {
    if (value >= 1000.0f) return "%.0f";
    if (value >= 100.0f) return "%.1f";
    if (value >= 10.0f) return "%.1f";
    if (value >= 1.0f) return "%.2f";
    if (value >= 0.1f) return "%.3f";
    // Anything below 0.1, negative values included, gets four decimals: -5 reads "-5.0000".
    return "%.4f";
}

std::string ShortPhaseName(unsigned phase) {
    switch (phase) {
        case kPhaseWaiting:
            return "ОЖИД.";
        case kPhaseHeating:
            return "НАГР.";
        case kPhaseCooling:
            return "ОХЛ.";
        case kPhaseHold:
            return "ВЫД.";
        default:
            return kNoValueText;
    }
}

std::string PhaseName(unsigned phase) {
    switch (phase) {
        case kPhaseWaiting:
            return "ОЖИДАНИЕ";
        case kPhaseHeating:
            return "НАГРЕВ";
        case kPhaseCooling:
            return "ОХЛАЖД.";
        case kPhaseHold:
            return "ВЫДЕРЖКА";
        default:
            return {};
    }
}

std::string PlainCaption(const std::string& caption) {
    // Cut at the first '%', then drop the spaces and opening brackets left before it; a caption
    // starting with '%' leaves nothing and is returned whole.
    std::string name = caption.substr(0, caption.find('%'));
    while (!name.empty() && (name.back() == ' ' || name.back() == '(' || name.back() == '[')) name.pop_back();
    return name.empty() ? caption : name;
}

std::string FormatCaption(CDevice& device) {
    const std::string caption = device.Caption.Get();
    // Set before Unit is read below, so the %T of this same call already shows °С.
    if (device.IsWorkZone() && caption.find("%T") != std::string::npos) device.Unit.Set(kWorkZoneUnit);
    // A device whose state is not known (not answering, or not read since it answers again) shows
    // "- - -" for every value rather than the zeros of an empty state.
    const std::optional<CState> known = device.KnownState();
    const bool alive = known.has_value();
    const CState state = known.value_or(CState{});
    const std::string unit = device.Unit.Get();

    std::string out;
    out.reserve(caption.size() + 16);
    for (std::size_t i = 0; i < caption.size(); ++i) {
        // A '%' at the end, or any other character, gets tag '\0' and is copied as it is; an
        // unknown tag copies only the '%' and examines the next letter on its own pass, so "%%T"
        // gives "%" and then the temperature.
        const char tag = (caption[i] == '%' && i + 1 < caption.size()) ? caption[i + 1] : '\0';
        std::string replacement;
        switch (tag) {
            case 'T':
                replacement = alive ? TemperatureText(state.Temperature, unit) : kNoValueText;
                break;
            case 'P':
                // Program 3, step 2 gives "П03С2".
                replacement = alive ? text::Format("П%02iС%01i", state.Program, state.Step) : kNoValueText;
                break;
            case 'S':
                replacement = alive ? ShortPhaseName(state.Phase) : kNoValueText;
                break;
            case 'E':
                replacement = !alive             ? std::string(kNoValueText)
                              : state.Error != 0 ? text::Format("ERR %02X", state.Error)
                                                 : std::string("НЕТ");
                break;
            default:
                out += caption[i];
                continue;
        }
        out += replacement;
        // Skips the tag letter so it is not copied after its replacement.
        ++i;
    }
    return out;
}

ProtocolHeader ProtocolHeaderOf(CDevice& device) {
    ProtocolHeader header;
    header.deviceCaption = FormatCaption(device);
    // Once the group is released its five texts stay empty.
    if (const auto group = device.Group()) {
        header.groupCaption = group->Caption.Get();
        header.detail = group->Detail.Get();
        header.operation = group->Operation.Get();
        header.person = group->Person.Get();
        header.note = group->Note.Get();
    }
    return header;
}

}  // namespace thermodesk
