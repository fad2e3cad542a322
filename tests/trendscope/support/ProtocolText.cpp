/*
 * Builds protocol bytes piece by piece from the file layout, converting each line from UTF-8 to
 * CP1251 and ending it with CR LF. The header is a blank line, seven labelled lines, a blank, a
 * rule of 64 dashes, a blank, the column heads and a blank. Each row carries the time and two
 * temperatures, then a quoted field with program, step, phase word, time on phase and error.
 */
#include "tests/trendscope/support/ProtocolText.h"

#include "common/text/Cp1251.h"
#include "common/text/Numbers.h"

namespace trendscope_test {
namespace {

std::string Line(const std::string& utf8) {
    return text::Utf8ToCp1251(utf8) + "\r\n";
}

std::string Labelled(const char* label, const std::string& value) {
    return Line(text::Format(";;;;\"%s: %s\"", label, value.c_str()));
}

std::string Temperature(double value) {
    const int whole = static_cast<int>(value);
    const int fraction = static_cast<int>((value - whole) * 100000);
    return text::Format(" ; %04d,%05d", whole, fraction);
}

std::string DateAndTime(const Stamp& at) {
    return text::Format("%02i.%02i.%04i %02i:%02i:%02i", at.day, at.month, at.year, at.hour, at.minute,
                        at.second);
}

// Maps the phase codes to their words; any other code gets dashes.
const char* PhaseWord(int phase) {
    switch (phase) {
        case 0x00:
            return "  ОЖИДАНИЕ";
        case 0x20:
            return "   НАГРЕВ ";
        case 0x30:
            return "   ОХЛАЖД.";
        case 0x40:
            return "  ВЫДЕРЖКА";
        default:
            return "  --------";
    }
}

}  // namespace

std::string ThermoDeskHeader(const HeaderTexts& t) {
    return Line("") + Labelled("Группа", t.group) + Labelled("Устройство", t.device) +
           Labelled("Деталь", t.detail) + Labelled("Операция", t.operation) +
           Labelled("Исполнитель", t.person) + Labelled("Примечание", t.note) +
           Labelled("Время начала процесса", t.start) + Line("") +
           Line(";;;;\"" + std::string(64, '-') + "\"") + Line("") +
           Line(";;;;\"ДАТА   ВРЕМЯ       ТЕМП1.        ТЕМП2.   ПР  СТ    ФАЗА    НА ФАЗЕ   ОШИБКА\"") +
           Line("");
}

std::string ThermoDeskRow(const Stamp& at, double temperature, double second, int phase, int program,
                          int step, int error) {
    std::string row = DateAndTime(at) + Temperature(temperature) + Temperature(second);
    // Phase 0 gets dashes instead of program and step, and dashes for the time on phase.
    row += phase != 0 ? text::Format(";;\" %02i  %02i", program, step) : std::string(";;\" --  --");
    row += PhaseWord(phase);
    // Every row that is not waiting says 00:00:16 on phase.
    row += phase != 0 ? text::Format("  %02i:%02i:%02i", 0, 0, 16) : std::string("  --------");
    row += error != 0 ? text::Format("  ERR %02i\"", error) : std::string("  ------\"");
    return Line(row);
}

std::string NoAnswerRow(const Stamp& at) {
    return Line(DateAndTime(at) + ";;;\"  ------  --  -- НЕТ ОТВЕТА --------  ------\"");
}

std::string SleepMarker() {
    // The marker starts on a fresh line and is not ended by CR LF.
    return "\r\n" + text::Utf8ToCp1251("======== СПЯЩИЙ/ЖДУЩИЙ РЕЖИМ ========");
}

}  // namespace trendscope_test
