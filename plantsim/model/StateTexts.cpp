/*
 * Builds the register controller's display texts. An error code overrides the phase text. Codes 1
 * to 4 have fixed alert texts, and any other nonzero code is formatted with its number.
 * TextRegister turns UTF-8 into a fixed 32-byte CP1251 field.
 */
#include "plantsim/model/StateTexts.h"

#include "common/text/Cp1251.h"
#include "common/text/Numbers.h"

namespace plantsim {

std::string StateText(Phase phase, int error) {
    // The error check comes before the phase, so any nonzero code hides the phase.
    if (error != 0) return "Авария";
    switch (phase) {
        case Phase::Heating:
            return "Нагрев";
        case Phase::Cooling:
            return "Охлаждение";
        case Phase::Hold:
            return "Выдержка";
        case Phase::Waiting:
            break;
    }
    return "Ожидание";
}

std::string AlertText(int error) {
    switch (error) {
        case 0:
            return {};
        case 1:
            return "Обрыв термопары";
        case 2:
            return "Открыта дверь";
        case 3:
            return "Перегрев печи";
        case 4:
            return "Нет питания нагревателей";
        default:
            return text::Format("Авария, код %d", error);
    }
}

std::string TextRegister(const std::string& utf8) {
    std::string bytes = text::Utf8ToCp1251(utf8);
    // CP1251 is one byte per character, so longer text is cut after 32 characters; an empty alert
    // becomes 32 zero bytes.
    bytes.resize(32, '\0');
    return bytes;
}

}  // namespace plantsim
