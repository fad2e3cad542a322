/*
 * Builds the variable texts of the status panel: the direct protocol's alert line for an error
 * code, row numbers, and time on phase.
 */
#include "thermodesk/console/panel/PanelTexts.h"

#include "common/text/Numbers.h"

namespace thermodesk {

std::string DirectErrorText(std::uint8_t error) {
    switch (error) {
        case 0:
            return {};
        case 1:
            return "ОШИБКА:  Ошибка загрузки системных парам.";
        case 3:
            return "ОШИБКА:  Ошибка загрузки парам. ступени";
        case 4:
            return "ОШИБКА:  Недопустимые параметры ступени";
        case 5:
            return "ОШИБКА:  Превышение допуст. температуры";
        case 6:
            return "ОШИБКА:  Ошибка в работе силовых цепей";
        case 7:
            return "ВНИМАНИЕ:  Открыта дверца печи";
        default:
            return "ОШИБКА:  Неизвестная ошибка";
    }
}

std::string RowNumberText(int row) {
    return text::Format("№ %02i", row);
}

std::string PhaseTimeText(std::uint32_t sixteenths) {
    // Only the low 24 bits count. There are 16 ticks per second, so 57600 make an hour and 960 a
    // minute: 58576 gives "01:01:01".
    const std::uint32_t count = sixteenths & 0xFFFFFFu;
    return text::Format("%02i:%02i:%02i", static_cast<int>(count / 57600), static_cast<int>(count / 960 % 60),
                        static_cast<int>(count / 16 % 60));
}

}  // namespace thermodesk
