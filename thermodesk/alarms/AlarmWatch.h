#pragma once
// The alarm rules: a soaking work zone outside its tolerance band around the set point for longer than
// its delay, a running work zone that stops answering, an error code from a controller and a port
// fault each raise one alarm in the journal, which returns when the condition ends.
// The caller looks at the plant on its own timer (the window's refresh, headless mode's watchdog).
// Threads: one caller thread.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/time/Clock.h"
#include "thermodesk/alarms/AlarmJournal.h"
#include "thermodesk/state/CState.h"

namespace thermodesk {

class CDevice;

inline constexpr char kPortAlarmDevice[] = "Порт";
inline constexpr char kNoAnswerAlarmText[] = "Устройство не отвечает";

struct AlarmLimits {
    double band = 0;        // °C either side of the set point; 0: no deviation alarm
    int delaySeconds = 10;  // how long the zone may stay outside before the alarm
};

// One device as the rules see it at one moment.
struct DeviceLook {
    bool workZone = true;
    bool answering = false;
    std::optional<CState> state;  // the known state (none while it is still to be read)
    AlarmLimits limits;
};

std::string DeviationText(const CState& state);
std::string ControllerErrorText(std::uint8_t code);
std::string PortFaultText(const std::string& diagnosis);

class AlarmWatch final {
  public:
    AlarmWatch(AlarmJournal& journal, const timekeeping::MillisecondCounter& counter);

    // `key` tells devices apart (their address in memory while they live).
    void Look(const void* key, const std::string& caption, const DeviceLook& look);
    // Every device of the plant; devices no longer in the plant are forgotten.
    void LookAt(const std::vector<std::shared_ptr<CDevice>>& devices);
    // The port's fault text, empty while the port is well.
    void LookAtPort(const std::string& diagnosis);

  private:
    struct Open {
        int number = 0;  // 0: none open
        std::uint8_t code = 0;
    };
    struct Track {
        bool running = false;  // the last known state had a phase
        std::optional<std::uint32_t> outsideSince;
        Open deviation, noAnswer, error;
    };

    void Raise(Open& open, const std::string& caption, const std::string& text);
    void Return(Open& open);
    void LookForDeviation(Track& track, const std::string& caption, const DeviceLook& look);

    AlarmJournal& journal_;
    const timekeeping::MillisecondCounter& counter_;
    std::map<const void*, Track> tracks_;
    Open port_;
};

}  // namespace thermodesk
