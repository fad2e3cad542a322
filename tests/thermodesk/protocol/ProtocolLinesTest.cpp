/*
 * Checks the exact bytes of the protocol output: the CSV file name, the thirteen-line header, data
 * rows, and the no-answer and sleep lines. Expected strings are written in UTF-8 and converted by
 * Cp, because the formatters return code page 1251 bytes. Every case uses the fixed moment kAt, so
 * the date and time columns are known in advance.
 */
#include "thermodesk/protocol/ProtocolLines.h"

#include <gtest/gtest.h>

#include <limits>

#include "common/text/Cp1251.h"

namespace thermodesk {
namespace {

const timekeeping::LocalDateTime kAt{2013, 3, 5, 14, 7, 9, 0};

std::string Cp(std::string_view utf8) {
    return text::Utf8ToCp1251(utf8);
}

// Sets program 3 and step 2 so rows show " 03  02". PhaseTime counts sixteenths of a second, so 16
// * 16 prints as 00:00:16.
CState Running(float t1, float t2, std::uint8_t phase = kPhaseHeating, std::uint8_t error = 0) {
    CState s;
    s.Temperature = t1;
    s.Temperature2 = t2;
    s.Program = 3;
    s.Step = 2;
    s.Phase = phase;
    s.Error = error;
    s.PhaseTime = 16 * 16;  // 16 s
    return s;
}

TEST(ProtocolFileName, AddressZoneSectionAndOpeningTime) {
    // The name is the address as two hex digits, then the zone and the section as one hex digit
    // each. For example, 0x10, 1, 0 gives "1010", and 0xAB, 15, 12 gives "ABFC".
    EXPECT_EQ(FormatProtocolFileName(0x10, 1, 0, kAt), "1010-2013-03-05-14-07-09.csv");
    EXPECT_EQ(FormatProtocolFileName(0x7F, 2, 8, kAt), "7F28-2013-03-05-14-07-09.csv");
    EXPECT_EQ(FormatProtocolFileName(0x00, 0, 0, {2024, 12, 31, 0, 0, 0, 0}), "0000-2024-12-31-00-00-00.csv");
    EXPECT_EQ(FormatProtocolFileName(0xAB, 15, 12, kAt), "ABFC-2013-03-05-14-07-09.csv");
}

TEST(ProtocolHeader, ThirteenLinesInCp1251) {
    const ProtocolHeader header{"Печь 1", "Зона 2 (0x10)", "Вал", "Закалка", "Иванов", ""};
    const std::string expected =
        Cp("\r\n"
           ";;;;\"Группа: Печь 1\"\r\n"
           ";;;;\"Устройство: Зона 2 (0x10)\"\r\n"
           ";;;;\"Деталь: Вал\"\r\n"
           ";;;;\"Операция: Закалка\"\r\n"
           ";;;;\"Исполнитель: Иванов\"\r\n"
           ";;;;\"Примечание: \"\r\n"
           ";;;;\"Время начала процесса: 05.03.2013 / 14:07:09\"\r\n"
           "\r\n"
           ";;;;\"----------------------------------------------------------------\"\r\n"
           "\r\n"
           ";;;;\"ДАТА   ВРЕМЯ       ТЕМП1.        ТЕМП2.   ПР  СТ    ФАЗА    НА ФАЗЕ   ОШИБКА\"\r\n"
           "\r\n");
    const std::string bytes = FormatProtocolHeader(header, kAt);
    EXPECT_EQ(bytes, expected);
    // "Группа" in code page 1251, one byte per letter.
    EXPECT_EQ(bytes.substr(7, 6), "\xC3\xF0\xF3\xEF\xEF\xE0");
}

TEST(DataRow, TheDocumentedExample) {
    EXPECT_EQ(
        FormatDataRow(Running(500.0625f, 0.0f), kAt),
        Cp("05.03.2013 14:07:09 ; 0500,06250 ; 0000,00000;;\" 03  02   НАГРЕВ   00:00:16  ------\"\r\n"));
}

TEST(DataRow, FixedPointTemperaturesTruncateTowardZero) {
    struct Case {
        float value;
        const char* field;
    };
    const Case cases[] = {
        {1000.5f, " ; 1000,50000"},
        {12.3f, " ; 0012,30000"},
        {-3.5f, " ; -003,-50000"},
        {0.0f, " ; 0000,00000"},
        {0.7f, " ; 0000,69999"},  // the float lies just below 0.7
        {-0.25f, " ; 0000,-25000"},
        {12345.5f, " ; 12345,50000"},
        {std::numeric_limits<float>::quiet_NaN(), " ; 0000,00000"},
        {std::numeric_limits<float>::infinity(), " ; 2147483647,00000"},
        {-1e20f, " ; -2147483648,00000"},
    };
    for (const Case& c : cases) {
        const std::string row = FormatDataRow(Running(c.value, c.value), kAt);
        // Both temperature columns get the same value, so the field appears twice in the expected
        // prefix.
        const std::string expected = std::string("05.03.2013 14:07:09") + c.field + c.field + ";;\"";
        EXPECT_EQ(row.substr(0, expected.size()), expected) << c.field;
    }
}

TEST(DataRow, ProgramStepPhaseTimeAndErrorColumns) {
    struct Case {
        CState state;
        const char* tail;  // from the quote on, UTF-8
    };
    CState waiting = Running(20.0f, 0.0f, kPhaseWaiting);
    CState hours = Running(1.0f, 0.0f, kPhaseHold);
    // At 16 units per second, an hour is 57600 and a minute is 960. The extra 15 sixteenths are
    // dropped when printed.
    hours.PhaseTime = 2 * 57600 + 3 * 960 + 4 * 16 + 15;  // 02:03:04 and a fraction
    CState wrapped = Running(1.0f, 0.0f, kPhaseCooling);
    wrapped.PhaseTime = 0x01000000 + 16;  // bits above the 24 are not part of the time
    CState big = Running(1.0f, 0.0f, kPhaseHeating);
    // 0xFFFFFF sixteenths is 1048575 whole seconds, or 291 hours 16 minutes 15 seconds, so the
    // hour column grows past two digits.
    big.PhaseTime = 0xFFFFFF;
    big.Program = 100;
    big.Step = 99;
    // A non-zero error prints as "ERR" with at least two digits. An unknown phase code prints
    // dashes for its name. The waiting phase also dashes the program, step and time.
    const Case cases[] = {
        {Running(1.0f, 0.0f, kPhaseHeating, 7), "\" 03  02   НАГРЕВ   00:00:16  ERR 07\"\r\n"},
        {Running(1.0f, 0.0f, kPhaseHeating, 123), "\" 03  02   НАГРЕВ   00:00:16  ERR 123\"\r\n"},
        {Running(1.0f, 0.0f, 0x50), "\" 03  02  --------  00:00:16  ------\"\r\n"},
        {waiting, "\" --  --  ОЖИДАНИЕ  --------  ------\"\r\n"},
        {hours, "\" 03  02  ВЫДЕРЖКА  02:03:04  ------\"\r\n"},
        {wrapped, "\" 03  02   ОХЛАЖД.  00:00:01  ------\"\r\n"},
        {big, "\" 100  99   НАГРЕВ   291:16:15  ------\"\r\n"},
    };
    for (const Case& c : cases) {
        const std::string row = FormatDataRow(c.state, kAt);
        const std::string tail = Cp(c.tail);
        ASSERT_GE(row.size(), tail.size());
        EXPECT_EQ(row.substr(row.size() - tail.size()), tail) << c.tail;
        // The ";;" separator must sit right before the quoted tail and must not occur earlier in
        // the row.
        EXPECT_EQ(row.find(";;\""), row.size() - tail.size() - 2) << c.tail;
    }
}

TEST(EndLines, NoAnswerRowAndSleepMarker) {
    EXPECT_EQ(FormatNoAnswerRow(kAt),
              Cp("05.03.2013 14:07:09;;;\"  ------  --  -- НЕТ ОТВЕТА --------  ------\"\r\n"));
    EXPECT_EQ(SleepMarker(), Cp("\r\n======== СПЯЩИЙ/ЖДУЩИЙ РЕЖИМ ========"));
}

}  // namespace
}  // namespace thermodesk
