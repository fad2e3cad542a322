#pragma once
// What the alarm journal window and the status bar's alarm count show.
// Threads: the user-interface thread.

#include <array>
#include <string>
#include <vector>

#include "thermodesk/alarms/AlarmJournal.h"

namespace thermodesk {

inline constexpr char kJournalTitle[] = "Журнал аварий";
inline constexpr char kJournalMenuText[] = "Журнал аварий";
inline constexpr char kAcknowledgeText[] = "Квитировать";
inline constexpr char kAcknowledgeAllText[] = "Квитировать все";
inline constexpr std::array<const char*, 5> kJournalColumns{"Возникла", "Устройство", "Сообщение", "Ушла",
                                                            "Квитирована"};

struct JournalRow {
    int number = 0;
    std::array<std::string, 5> cells;
    bool active = false;          // the condition lasts
    bool unacknowledged = false;  // shown in red until acknowledged
};

// Newest first, so that what just happened is at the top.
std::vector<JournalRow> JournalRows(const std::vector<AlarmEntry>& entries);

// "Аварий: N" for the status bar; empty when every alarm is acknowledged.
std::string AlarmCountText(int unacknowledged);

}  // namespace thermodesk
