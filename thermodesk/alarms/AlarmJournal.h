#pragma once
// The alarm journal: every alarm with its raise time, device, text, return time and acknowledgement,
// kept in memory for the window and appended to "alarms.csv" (beside Devices.set) one line per raise,
// return and acknowledgement, so that a restart reads the shift's alarms back.
// Line: "dd.mm.yyyy;hh:mm:ss;<number>;<event>;<device>;<text>", CP1251, CR LF; <event> is one of the
// kEvent... words. A line that cannot be read back is skipped.
// Threads: any; every call is serialised.

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "common/time/Clock.h"

namespace thermodesk {

inline constexpr char kAlarmsFileName[] = "alarms.csv";
inline constexpr char kEventRaised[] = "Авария";
inline constexpr char kEventReturned[] = "Норма";
inline constexpr char kEventAcknowledged[] = "Квитировано";

struct AlarmEntry {
    int number = 0;      // unique in the file, counted on from the largest read back
    std::string raised;  // "dd.mm.yyyy hh:mm:ss"
    std::string device;
    std::string text;
    std::string returned;      // empty while the condition lasts
    std::string acknowledged;  // empty until the operator acknowledges
};

class AlarmJournal final {
  public:
    explicit AlarmJournal(std::filesystem::path file,
                          const timekeeping::WallClock& clock = timekeeping::SystemWall());
    AlarmJournal(const AlarmJournal&) = delete;
    AlarmJournal& operator=(const AlarmJournal&) = delete;

    // Reads the file's alarms back (a missing file is an empty journal).
    void Load();
    // Each raise, return and acknowledgement as one UTF-8 line (headless mode prints them on stderr).
    void OnEvent(std::function<void(std::string_view)> sink) { sink_ = std::move(sink); }

    int Raise(std::string_view device, std::string_view text);  // its number
    void Return(int number);
    void Acknowledge(int number);
    void AcknowledgeAll();

    std::vector<AlarmEntry> Entries() const;  // oldest first
    int Unacknowledged() const;
    // Counts every change, so that a view redraws only when something happened.
    unsigned Revision() const;
    // The last line could not be appended to the file (the journal in memory still holds it).
    bool LastWriteFailed() const;

  private:
    std::string Stamp() const;
    void Append(const AlarmEntry& entry, const char* event, const std::string& when);
    AlarmEntry* Find(int number);

    const std::filesystem::path file_;
    const timekeeping::WallClock& clock_;
    std::function<void(std::string_view)> sink_;
    mutable std::mutex mutex_;
    std::vector<AlarmEntry> entries_;
    int lastNumber_ = 0;
    unsigned revision_ = 0;
    bool writeFailed_ = false;
};

}  // namespace thermodesk
