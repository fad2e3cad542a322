#pragma once
// Protocol files as ThermoDesk writes them (header lines, data rows, no-answer row, sleep marker), built
// from the file layout on their own so that the reader is checked against the layout, not against
// itself. Texts in UTF-8 go in; CP1251 bytes with CR LF come out.

#include <string>

namespace trendscope_test {

inline const char* DataDir() {
    return TRENDSCOPE_TEST_DATA_DIR;
}

struct HeaderTexts {
    std::string group = "Печь 1";
    std::string device = "Зона 1";
    std::string detail = "Вал 12";
    std::string operation = "Закалка";
    std::string person = "Иванов";
    std::string note;
    std::string start = "05.03.2013 / 14:07:09";
};

struct Stamp {
    int day = 5, month = 3, year = 2013, hour = 14, minute = 7, second = 9;
};

// Lines 1 to 13: the labelled header, the rule, the column heads.
std::string ThermoDeskHeader(const HeaderTexts& texts);

// One data row. Temperatures are written " ; %04d,%05d" with both parts truncated toward zero.
std::string ThermoDeskRow(const Stamp& at, double temperature, double second, int phase = 0x20,
                          int program = 3, int step = 2, int error = 0);

std::string NoAnswerRow(const Stamp& at);
std::string SleepMarker();

}  // namespace trendscope_test
