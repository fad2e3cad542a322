#pragma once
// Beside each open protocol, "<name without .csv>.prog": the running program's steps as read from the
// controller, so that the record says what the furnace was told to do. When a protocol opens, the
// steps of its program from step 1 to the first empty one that are missing from the cache or older than
// Validity are queued for reading (on the work zone, which owns the cache); the file is written once
// they are in, or 30 s after the open with what there is, and written anew (a whole-file replace)
// whenever a step of the program changes its values during the run. CP1251, CR LF, profile sections.
// Threads: Tick on the logging timer's thread only (after the device's protocol tick).

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/time/Clock.h"
#include "thermodesk/log/ErrorLog.h"
#include "thermodesk/model/CDevice.h"
#include "thermodesk/model/StepRecord.h"

namespace thermodesk {

inline constexpr std::uint32_t kSidecarDeadlineMs = 30000;
inline constexpr char kSidecarNotWrittenText[] = "Файл программы протокола не записан";

// The sidecar's text (UTF-8): the [Program] section and one [StepN] per step. `readTimes` holds the
// "dd.mm.yyyy hh:mm:ss" of each step's read, by position.
struct SidecarFacts {
    int program = 0;
    int startStep = 0;
    std::string device;
    int address = 0;
    int workZone = 0;
    int heatSection = 0;
    int holdUnit = 0;
    int speedUnit = 0;
    std::uint32_t prtclPer = 0;
    std::vector<StepRecord> steps;
    std::vector<std::string> readTimes;
};
std::string FormatSidecar(const SidecarFacts& facts);

class ProgramSidecars final {
  public:
    ProgramSidecars(const timekeeping::WallClock& clock, ErrorLog& log) : clock_(clock), log_(log) {}
    ProgramSidecars(const ProgramSidecars&) = delete;
    ProgramSidecars& operator=(const ProgramSidecars&) = delete;

    void Tick(const std::shared_ptr<CDevice>& device, std::uint32_t nowMs, int validitySeconds);

  private:
    struct Run {
        std::filesystem::path protocol;
        std::weak_ptr<CDevice> device;
        int program = 0;
        int startStep = 0;
        std::string caption;
        std::uint32_t openedMs = 0;
        bool written = false;
        bool failed = false;
        std::vector<StepRecord> steps;           // as last written
        std::map<int, std::uint32_t> requested;  // step -> when its read was queued
    };

    const timekeeping::WallClock& clock_;
    ErrorLog& log_;
    std::map<const CDevice*, Run> runs_;
};

}  // namespace thermodesk
