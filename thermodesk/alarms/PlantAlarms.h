#pragma once
// The plant's alarms as both the window and headless mode run them: the journal beside Devices.set,
// read back at start, and the rules looked at on the caller's timer.
// Threads: one caller thread (the journal itself may be read from any).

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "thermodesk/alarms/AlarmJournal.h"
#include "thermodesk/alarms/AlarmWatch.h"

namespace thermodesk {

class PlantAlarms final {
  public:
    // `devicesFile`: the plant's Devices.set; the journal is kAlarmsFileName in the same folder.
    PlantAlarms(const std::filesystem::path& devicesFile, const timekeeping::WallClock& clock,
                const timekeeping::MillisecondCounter& counter);

    // Every enabled device and the port's fault text (empty while the port is well).
    void Look(const std::vector<std::shared_ptr<CDevice>>& devices, const std::string& portDiagnosis);

    AlarmJournal& Journal() { return journal_; }
    const AlarmJournal& Journal() const { return journal_; }

  private:
    AlarmJournal journal_;
    AlarmWatch watch_;
};

}  // namespace thermodesk
