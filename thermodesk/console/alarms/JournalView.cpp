/*
 * Turns the alarm journal's entries into display rows and the status bar's count text.
 */
#include "thermodesk/console/alarms/JournalView.h"

namespace thermodesk {

std::vector<JournalRow> JournalRows(const std::vector<AlarmEntry>& entries) {
    std::vector<JournalRow> rows;
    rows.reserve(entries.size());
    // Walks backwards for newest first; an empty return time marks the alarm active, an empty
    // acknowledgement time unacknowledged.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        rows.push_back({entry->number,
                        {entry->raised, entry->device, entry->text, entry->returned, entry->acknowledged},
                        entry->returned.empty(),
                        entry->acknowledged.empty()});
    }
    return rows;
}

std::string AlarmCountText(int unacknowledged) {
    return unacknowledged > 0 ? "Аварий: " + std::to_string(unacknowledged) : std::string();
}

}  // namespace thermodesk
