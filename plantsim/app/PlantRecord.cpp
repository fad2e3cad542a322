/*
 * Formats zone, section and event lines that each begin with a Unix time in milliseconds.
 * PlantRecord opens the file once for the object's lifetime and appends line batches to it.
 */
#include "plantsim/app/PlantRecord.h"

#include <stdexcept>

#include "common/text/Numbers.h"

namespace plantsim {

std::vector<std::string> RecordZoneLines(std::int64_t unixMs,
                                         const std::vector<Plant::ControllerStatus>& zones) {
    std::vector<std::string> lines;
    for (const auto& z : zones) {
        // The temperature has four decimals. phasems is the zone's furnace time in its current
        // phase.
        lines.push_back(text::Format(
            "%lld zone 0x%02X.%d phase=%d program=%d step=%d temperature=%.4f phasems=%lld requests=%llu "
            "replies=%llu",
            static_cast<long long>(unixMs), z.address, z.zone, z.phase, z.program, z.step, z.temperature,
            static_cast<long long>(z.phaseMs), static_cast<unsigned long long>(z.requests),
            static_cast<unsigned long long>(z.replies)));
    }
    return lines;
}

std::vector<std::string> RecordSectionLines(std::int64_t unixMs,
                                            const std::vector<Plant::SectionStatus>& sections) {
    std::vector<std::string> lines;
    for (const auto& s : sections) {
        lines.push_back(text::Format("%lld section 0x%02X.%d temperature=%.4f",
                                     static_cast<long long>(unixMs), s.address, s.section, s.temperature));
    }
    return lines;
}

std::string RecordEventLine(std::int64_t unixMs, std::string_view event) {
    // The event text is written exactly as given, after the time and one space.
    return std::to_string(unixMs) + " " + std::string(event);
}

// "w" creates or empties the file; "e" asks the C library to open it close-on-exec, so child
// processes do not inherit it.
PlantRecord::PlantRecord(const std::filesystem::path& file) : file_(std::fopen(file.c_str(), "we")) {
    if (file_ == nullptr) throw std::runtime_error("cannot write the record " + file.string());
}

// file_ is never null here, because the constructor throws when the open fails.
PlantRecord::~PlantRecord() {
    std::fclose(file_);
}

void PlantRecord::Write(const std::vector<std::string>& lines) {
    for (const auto& line : lines) {
        std::fputs(line.c_str(), file_);
        std::fputc('\n', file_);
    }
    // Flushed after every batch, so the lines reach the operating system even if the process is
    // killed afterwards.
    std::fflush(file_);
}

}  // namespace plantsim
