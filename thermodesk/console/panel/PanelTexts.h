#pragma once
// Fixed texts of the status panel, the grids and the record panel.

#include <cstdint>
#include <string>

namespace thermodesk {

inline constexpr char kTemperatureCaption[] = "Температура:";
inline constexpr char kValueCaption[] = "Значение:";
inline constexpr char kNoAnswerAlert[] = "ВНИМАНИЕ:  Нет ответа от устройства";
inline constexpr char kGroupErrorAlert[] = "ВНИМАНИЕ:  Ошибка в работе устройства";
inline constexpr char kEmptyStepText[] = "- - - - -";

inline constexpr char kZoneTemperatureHint[] = "Температура рабочей зоны";
inline constexpr char kSetpointHint[] = "Текущая уставка температуры";
inline constexpr char kSectionTemperatureHint[] = "Температура нагревательной секции";
inline constexpr char kProtectiveTemperatureHint[] = "Защитная температура";

// The alert line of the direct protocol for a controller's error code; empty for 0.
std::string DirectErrorText(std::uint8_t error);

// "№ %02i"
std::string RowNumberText(int row);

// The time on phase, "%02i:%02i:%02i" from the controller's count of sixteenths of a second (24 bits).
std::string PhaseTimeText(std::uint32_t sixteenths);

}  // namespace thermodesk
