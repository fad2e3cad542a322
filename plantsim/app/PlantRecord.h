#pragma once
// The simulator's own record of what each controller did, against which a client's files are checked
// afterwards. Every line starts with the wall-clock time in milliseconds since 1970:
//   1717000000123 zone 0x10.1 phase=32 program=1 step=2 temperature=512.3750 phasems=95040 requests=120
//   replies=118 1717000000123 section 0x10.1 temperature=513.8750 1717000000456 command fault 0x10 silent ->
//   ok 1717000000789 line unplugged
// Zone lines (one per work zone, its furnace time in the phase in ms) and section lines (one per heating
// section) come at a fixed interval; event lines when a command runs or the cable goes or comes back. Each
// line reaches the file at once, so a killed simulator leaves a complete record. Not thread-safe; the
// simulator's loop writes it.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "plantsim/model/Plant.h"

namespace plantsim {

std::vector<std::string> RecordZoneLines(std::int64_t unixMs,
                                         const std::vector<Plant::ControllerStatus>& zones);
std::vector<std::string> RecordSectionLines(std::int64_t unixMs,
                                            const std::vector<Plant::SectionStatus>& sections);
std::string RecordEventLine(std::int64_t unixMs, std::string_view event);

class PlantRecord final {
  public:
    // Creates or empties the file; throws std::runtime_error when it cannot.
    explicit PlantRecord(const std::filesystem::path& file);
    ~PlantRecord();
    PlantRecord(const PlantRecord&) = delete;
    PlantRecord& operator=(const PlantRecord&) = delete;

    void Write(const std::vector<std::string>& lines);

  private:
    std::FILE* file_ = nullptr;
};

}  // namespace plantsim
