#pragma once
// Every text LineProbe shows or prints, UTF-8. The result lines are the tool's output format: service
// engineers compare them across lines and years, so they stay exactly as they are. Any thread.

#include <cstdint>
#include <string>
#include <string_view>

#include "common/frame/SerialChannel.h"

namespace lineprobe {

inline constexpr char kApplicationTitle[] = "ДОРВИ - Тест RS-232/485";
inline constexpr char kMainCaption[] = " ДОРВИ - Тест RS-232/485";

inline constexpr char kOpenPortText[] = "Открыть порт";
inline constexpr char kClosePortText[] = "Закрыть порт";
inline constexpr char kSearchText[] = "Поиск";
inline constexpr char kTestText[] = "Тест";
inline constexpr char kStopText[] = "Стоп";
inline constexpr char kReportText[] = "Отчёт...";
inline constexpr char kReportHint[] = "Сохранить результаты в текстовый файл";
inline constexpr char kReportSaveFailedText[] = "Не удалось сохранить отчёт:";

inline constexpr char kComDialogCaption[] = "COM порт";
inline constexpr char kPortLabel[] = "Порт:";
inline constexpr char kRateLabel[] = "Скорость:";
inline constexpr char kRtsText[] = "RTS";
inline constexpr char kDtrText[] = "DTR";
inline constexpr char kOkText[] = "OK";

inline constexpr char kPortErrorText[] = "Ошибка при инициализации COM-порта";
inline constexpr char kPortErrorCaption[] = "Ошибка !!!";
// kPortErrorText, then why the port could not be opened: its path, the system's reason and a hint for the
// usual causes (the window's message and stderr alike).
std::string PortErrorText(const serial::IoResult& failure);

inline constexpr char kCancelledLine[] = "Прервано оператором";
inline constexpr char kStatisticsHeading[] = "Статистика ответов:";

// The console mode's messages on stderr.
inline constexpr char kNothingFoundText[] =
    "Ничего не найдено: ни один адрес 0x00..0x7F не ответил. Проверьте скорость, RTS/DTR (направление "
    "RS-485) и подключение линии.";
// The port opened and nothing more was asked for.
std::string PortOpenedHint(const std::string& port, std::string_view rate);
// The live progress line of a search (`address` last asked) or of a test (`exchange` 0..99 of 100).
std::string SearchProgressText(int address);
std::string TestProgressText(int exchange);

// "Найдено: 0x%02X"
std::string FoundLine(std::uint8_t address);
// "Проверка 0x%02X: %i%%" with the number of good exchanges out of 100.
std::string TestLine(std::uint8_t address, int goodCount);
// Last line of a run that the port ended.
std::string PortFaultLine(const std::string& systemMessage);

}  // namespace lineprobe
