/*
 * Builds the bytes of a protocol file: its name from address, zone, section and start time, the
 * header block, one data row per logged state, the no-answer row and the sleep marker. Each line
 * ends in CR LF, and each block is converted from UTF-8 to CP1251 before it is returned, so
 * callers write it as it comes.
 */
#include "thermodesk/protocol/ProtocolLines.h"

#include <climits>
#include <cmath>
#include <string_view>

#include "common/text/Cp1251.h"
#include "common/text/Numbers.h"

namespace thermodesk {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

// Puts the label and value into one quoted field after four empty ones, as in ;;;;"Label: value".
std::string HeaderLine(std::string_view label, std::string_view value) {
    std::string line = ";;;;\"";
    line += label;
    line += ": ";
    line += value;
    line += '"';
    line += kLineEnd;
    return line;
}

std::string DateAndTime(const timekeeping::LocalDateTime& t) {
    return text::Format("%02i.%02i.%04i %02i:%02i:%02i", t.day, t.month, t.year, t.hour, t.minute, t.second);
}

// " ; iiii,fffff": integer part and five fraction digits, each truncated toward zero on its own, so a
// negative value carries the sign in both. The difference and product are exact in double for any float.
// A wild reading beyond the int range is written as the nearest int without fraction, NaN as 0.
std::string FixedPointField(float temperature) {
    const double value = temperature;
    int whole = 0;
    int fraction = 0;
    if (value >= 2147483648.0) {
        whole = INT_MAX;
    } else if (value <= -2147483649.0) {
        whole = INT_MIN;
    } else if (!std::isnan(value)) {
        whole = static_cast<int>(value);
        // Worked: 23.25 gives whole 23 and fraction 25000, written " ; 0023,25000"; -1.5 gives -1
        // and -50000, written " ; -001,-50000".
        fraction = static_cast<int>((value - whole) * 100000.0);
    }
    return text::Format(" ; %04d,%05d", whole, fraction);
}

// Every word is ten characters wide, so the phase column lines up; an unknown phase shows dashes.
std::string_view PhaseWord(std::uint8_t phase) {
    switch (phase) {
        case kPhaseWaiting:
            return "  ОЖИДАНИЕ";
        case kPhaseHeating:
            return "   НАГРЕВ ";
        case kPhaseCooling:
            return "   ОХЛАЖД.";
        case kPhaseHold:
            return "  ВЫДЕРЖКА";
        default:
            return "  --------";
    }
}

std::string TimeOnPhase(std::uint32_t phaseTime) {
    // Only the low 24 bits are used. For example, v = 57616 gives 57616/57600 = 1, 57616/960 % 60
    // = 0 and 57616/16 % 60 = 1, printed as "  01:00:01".
    const std::uint32_t v = phaseTime & 0xFFFFFFu;
    return text::Format("  %02u:%02u:%02u", v / 57600u, (v / 960u) % 60u, (v / 16u) % 60u);
}

}  // namespace

std::string FormatProtocolFileName(std::uint8_t address, std::uint8_t workZone, std::uint8_t heatSection,
                                   const timekeeping::LocalDateTime& t) {
    // The address takes two hex digits and the zone and section one each, followed by the date and
    // time to the second. Two starts of one device within one second form the same name, which
    // CreateNew then refuses.
    return text::Format("%02X%01X%01X-%04i-%02i-%02i-%02i-%02i-%02i.csv", unsigned{address},
                        unsigned{workZone}, unsigned{heatSection}, t.year, t.month, t.day, t.hour, t.minute,
                        t.second);
}

std::string FormatProtocolHeader(const ProtocolHeader& header, const timekeeping::LocalDateTime& t) {
    // The header opens with an empty line, then the labelled lines, a rule and the column titles,
    // with empty lines between the blocks.
    std::string lines(kLineEnd);
    lines += HeaderLine("Группа", header.groupCaption);
    lines += HeaderLine("Устройство", header.deviceCaption);
    lines += HeaderLine("Деталь", header.detail);
    lines += HeaderLine("Операция", header.operation);
    lines += HeaderLine("Исполнитель", header.person);
    lines += HeaderLine("Примечание", header.note);
    lines += HeaderLine("Время начала процесса", text::Format("%02i.%02i.%04i / %02i:%02i:%02i", t.day,
                                                              t.month, t.year, t.hour, t.minute, t.second));
    lines += kLineEnd;
    lines += ";;;;\"----------------------------------------------------------------\"";
    lines += kLineEnd;
    lines += kLineEnd;
    lines += ";;;;\"ДАТА   ВРЕМЯ       ТЕМП1.        ТЕМП2.   ПР  СТ    ФАЗА    НА ФАЗЕ   ОШИБКА\"";
    lines += kLineEnd;
    lines += kLineEnd;
    return text::Utf8ToCp1251(lines);
}

std::string FormatDataRow(const CState& state, const timekeeping::LocalDateTime& at) {
    const bool running = state.Phase != kPhaseWaiting;
    std::string row = DateAndTime(at);
    row += FixedPointField(state.Temperature);
    row += FixedPointField(state.Temperature2);
    // While the controller waits, the program, step and time on phase show as dashes.
    row += running ? text::Format(";;\" %02u  %02u", unsigned{state.Program}, unsigned{state.Step})
                   : ";;\" --  --";
    row += PhaseWord(state.Phase);
    row += running ? TimeOnPhase(state.PhaseTime) : "  --------";
    // Error 0 shows as dashes, and any other as ERR with its number; either one closes the quoted
    // field opened after the temperatures.
    row += state.Error != 0 ? text::Format("  ERR %02u\"", unsigned{state.Error}) : "  ------\"";
    row += kLineEnd;
    return text::Utf8ToCp1251(row);
}

std::string FormatNoAnswerRow(const timekeeping::LocalDateTime& at) {
    std::string row = DateAndTime(at);
    row += ";;;\"  ------  --  -- НЕТ ОТВЕТА --------  ------\"";
    row += kLineEnd;
    return text::Utf8ToCp1251(row);
}

std::string SleepMarker() {
    // The marker starts on a new line and carries no line end of its own.
    std::string marker(kLineEnd);
    marker += "======== СПЯЩИЙ/ЖДУЩИЙ РЕЖИМ ========";
    return text::Utf8ToCp1251(marker);
}

}  // namespace thermodesk
